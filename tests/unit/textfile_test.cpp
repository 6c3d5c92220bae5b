#include "textfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace brevant {
namespace {

using Lines = std::vector<std::string>;

class TempFile {
 public:
  explicit TempFile(const std::string& bytes = {}) {
    char name[] = "/tmp/brevant-test-XXXXXX";
    const int fd = mkstemp(name);
    ::close(fd);
    path_ = name;
    Put(bytes);
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void Put(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Get() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

Lines ReadWithBuffer(const std::string& bytes, std::size_t buffer_size) {
  TempFile file(bytes);
  LineReader reader(FileHandle::OpenForReading(file.path()), buffer_size);
  Lines lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  reader.Close();
  return lines;
}

TEST(LineReader, TextLineRule) {
  const std::string long_line(100000, 'x');
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"empty input", "", {}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone CR ends a line", "a\rb\r", {"a", "b"}},
      {"lone LF stays in the line", "a\nb\r\nc", {"a\nb", "c"}},
      {"LF first in the text", "\na\r\n", {"\na"}},
      {"no final line end", "a\r\nb", {"a", "b"}},
      {"empty lines", "\r\n\r\n\r\r\n", {"", "", "", ""}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"0x1A ends the text", "a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}},
      {"0x1A right after a line end", "a\r\n\x1A\r\nb", {"a"}},
      {"0x1A first", "\x1A" "a\r\n", {}},
      {"NUL and high bytes pass", std::string("a\0b\xff\x80\r\n", 7), {std::string("a\0b\xff\x80", 5)}},
      {"a 100,000-character line", long_line + "\r\n" + long_line, {long_line, long_line}},
  };
  for (const auto& c : cases) {
    for (std::size_t buffer : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                               LineReader::kBufferSize}) {
      EXPECT_EQ(ReadWithBuffer(c.bytes, buffer), c.lines) << c.name << ", buffer " << buffer;
    }
  }
}

TEST(LineWriter, EveryLineEndsWithCrLf) {
  const std::string long_line(100000, 'y');
  for (std::size_t buffer : {std::size_t{1}, std::size_t{5}, LineWriter::kBufferSize}) {
    TempFile file;
    LineWriter writer(FileHandle::CreateForWriting(file.path()), buffer);
    writer.WriteLine("");
    writer.WriteLine("a\nb");
    writer.WriteLine(long_line);
    writer.WriteLine("last");
    writer.Close();
    EXPECT_EQ(file.Get(), "\r\na\nb\r\n" + long_line + "\r\nlast\r\n") << "buffer " << buffer;
  }
}

TEST(LineWriter, CreateEmptiesAnExistingFileAndWritesNothingForNoLines) {
  TempFile file("old content that must go");
  LineWriter writer(FileHandle::CreateForWriting(file.path()));
  writer.Close();
  EXPECT_EQ(file.Get(), "");
}

TEST(LineWriter, DroppedWithoutCloseWritesNothing) {
  TempFile file;
  { LineWriter(FileHandle::CreateForWriting(file.path())).WriteLine("held"); }
  EXPECT_EQ(file.Get(), "");
}

TEST(IoError, MessagesByCode) {
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {2, "File not found"},       {3, "Invalid filename"},   {4, "Too many open files"},
      {5, "File access denied"},   {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {103, "I/O error 103"},  {32, "I/O error 32"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IoError(c.code).what(), std::string(c.message));
    EXPECT_EQ(IoError(c.code).code(), c.code);
  }
  EXPECT_EQ(AsSentence("File not found"), "File not found.");
  EXPECT_EQ(AsSentence("Done."), "Done.");
}

TEST(FileHandle, FailuresCarryTheirCodes) {
  const struct {
    const char* name;
    int code;
    bool (*attempt)();
  } cases[] = {
      {"missing file", 2, [] { FileHandle::OpenForReading("/nonexistent-brevant/x"); return true; }},
      {"missing file in folder", 2, [] { FileHandle::OpenForReading("/tmp/no-such-brevant-file"); return true; }},
      {"path through a file", 3, [] { FileHandle::OpenForReading("/etc/hostname/x"); return true; }},
      {"write a folder", 5, [] { FileHandle::CreateForWriting("/tmp"); return true; }},
  };
  for (const auto& c : cases) {
    try {
      c.attempt();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), c.code) << c.name;
    }
  }
}

// A text already in memory splits into lines by the text-line rule too.
TEST(TextLines, FollowTheTextLineRule) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\rb\nc\r\n", {"a", "b\nc"}},
      {"\r\n", {""}},
      {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
  };
  for (const auto& c : cases) {
    TextLines lines(c.text);
    std::vector<std::string> got;
    std::string_view line;
    while (lines.Next(line)) got.emplace_back(line);
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

}  // namespace
}  // namespace brevant
