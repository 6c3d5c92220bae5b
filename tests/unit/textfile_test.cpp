/*
 * Checks the text-file layer from outside. LineReader and TextLines get bytes from a temporary
 * file or a string, and both must split them by one line rule at every buffer size. LineWriter
 * must end each line with CR LF and write only on Close. IoError and FileHandle must carry the
 * expected codes and messages. TempFile owns the scratch file that each test writes and reads
 * back. ReadAll drains any reader that has Next(string_view&), and keeps each line's view one call
 * longer to see that the reader left it intact.
 */
#include "textfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace brevant {
namespace {

using Lines = std::vector<std::string>;

// Makes an empty, uniquely named file under /tmp, fills it with the given bytes and removes it
// when the test's scope ends. Copying is deleted, so no two owners remove the same path.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes = {}) {
    char name[] = "/tmp/brevant-test-XXXXXX";
    // mkstemp replaces the six X's in place, so afterwards name holds the real path. Only the path
    // is kept and the descriptor is dropped.
    const int fd = mkstemp(name);
    ::close(fd);
    path_ = name;
    Put(bytes);
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // An ofstream opened this way truncates, so Put replaces the whole content rather than
  // appending. Binary mode keeps CR LF bytes as given.
  void Put(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Get() const {
    std::ifstream in(path_, std::ios::binary);
    // The default-built iterator is the end, so this reads every byte of the file.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The lines a reader gave, and what each line's view held after the call
// that followed it (the last one's after the call that found the end).
struct Read {
  Lines lines;
  Lines held;
};

// Copies each line at once but copies the previous view only after the next call to Next, so held
// differs from lines exactly when a reader reused memory behind an earlier view. For "a\r\nb":
// Next gives a; Next gives b, then a goes to held; Next fails, then b goes to held.
template <class Reader>
Read ReadAll(Reader& reader) {
  Read read;
  std::string_view line, previous;
  bool any = false;
  while (reader.Next(line)) {
    if (any) read.held.emplace_back(previous);
    read.lines.emplace_back(line);
    previous = line;
    any = true;
  }
  if (any) read.held.emplace_back(previous);
  return read;
}

// Close is called while the temporary file still exists.
Read ReadWithBuffer(const std::string& bytes, std::size_t buffer_size) {
  TempFile file(bytes);
  LineReader reader(FileHandle::OpenForReading(file.path()), buffer_size);
  Read read = ReadAll(reader);
  reader.Close();
  return read;
}

// The text-line rule, for LineReader at every buffer size and for TextLines.
// A line's view still holds it after the next call. Where TextLines reads a
// text otherwise (a 0x1A is an ordinary character there), the row gives its
// lines too. Blocks of 1, 2, 3 and 7 bytes all end at the 42nd byte.
TEST(TextLineRule, BothReaders) {
  // Far longer than any tested buffer, so the line is built over many reads.
  const std::string long_line(100000, 'x');
  // With x41 the CR is the 42nd byte, which ends a block for buffers of 1, 2, 3 and 7 (42 = 42·1 =
  // 21·2 = 14·3 = 6·7), and its LF opens the next block. x42 likewise puts the 0x1A first in a
  // block. The kBufferSize strings do the same for the full buffer.
  const std::string x41(41, 'x'), x42(42, 'x'), block_less_one(LineReader::kBufferSize - 1, 'x'),
      block(LineReader::kBufferSize, 'x');
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
    std::optional<Lines> text_lines;  // TextLines's, where they differ
  } cases[] = {
      {"empty input", "", {}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone CR ends a line", "a\rb\r", {"a", "b"}},
      {"lone LF stays in the line", "a\nb\r\nc", {"a\nb", "c"}},
      {"lone CR, then a lone LF in the next line", "a\rb\nc\r\n", {"a", "b\nc"}},
      {"LF first in the text", "\na\r\n", {"\na"}},
      {"no final line end", "a\r\nb", {"a", "b"}},
      {"one empty line", "\r\n", {""}},
      {"an empty last line", "a\r\n\r\n", {"a", ""}},
      {"empty lines", "\r\n\r\n\r\r\n", {"", "", "", ""}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"0x1A ends the text", "a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}, Lines{"a", "b\x1A" "c", "d"}},
      {"0x1A right after a line end", "a\r\n\x1A\r\nb", {"a"}, Lines{"a", "\x1A", "b"}},
      {"0x1A first", "\x1A" "a\r\n", {}, Lines{"\x1A" "a"}},
      {"NUL and high bytes pass", std::string("a\0b\xff\x80\r\n", 7), {std::string("a\0b\xff\x80", 5)}},
      {"a 100,000-character line", long_line + "\r\n" + long_line, {long_line, long_line}},
      {"CR at a block's end, LF at the next one's start", x41 + "\r\ny", {x41, "y"}},
      {"CR at a 64K block's end, LF at the next one's start", block_less_one + "\r\ny", {block_less_one, "y"}},
      {"0x1A a block's first byte", x42 + "\x1A" "z\r\n", {x42}, Lines{x42 + "\x1A" "z"}},
      {"0x1A a 64K block's first byte", block + "\x1A" "z", {block}, Lines{block + "\x1A" "z"}},
  };
  // Each case runs at five buffer sizes, so line ends, CR LF pairs and 0x1A fall both inside and
  // across block edges.
  for (const auto& c : cases) {
    for (std::size_t buffer : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                               LineReader::kBufferSize}) {
      const Read read = ReadWithBuffer(c.bytes, buffer);
      EXPECT_EQ(read.lines, c.lines) << c.name << ", buffer " << buffer;
      EXPECT_EQ(read.held, c.lines) << c.name << ", buffer " << buffer << ": a view changed on the next call";
    }
    TextLines text(c.bytes);
    // TextLines has no buffer size, so it runs once per case. A row without text_lines expects the
    // same lines as LineReader.
    EXPECT_EQ(ReadAll(text).lines, c.text_lines.value_or(c.lines)) << c.name << ", TextLines";
  }
}

TEST(LineWriter, EveryLineEndsWithCrLf) {
  const std::string long_line(100000, 'y');
  // Buffers of 1 and 5 bytes are much smaller than most lines written, so lines cross buffer
  // edges.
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

// A line of every length up to beyond the inline copy's longest, whole and
// in three pieces, each landing at many places in a block and across one.
TEST(LineWriter, LinesOfEveryLengthWholeAndInPieces) {
  for (std::size_t buffer : {std::size_t{7}, std::size_t{64}, LineWriter::kBufferSize}) {
    TempFile file;
    LineWriter writer(FileHandle::CreateForWriting(file.path()), buffer);
    std::string expected;
    // Lengths run from 0 to kCopiedInline + 8, so lines both within and past that length are
    // written.
    for (std::size_t size = 0; size <= kCopiedInline + 8; ++size) {
      std::string line;
      for (std::size_t i = 0; i < size; ++i) line += static_cast<char>('a' + i % 26);
      const std::string_view view = line;
      writer.WriteLine(line);
      // Splits at size/3 and size/3 + size/2. For size 10 the pieces are 3, 5 and 2 bytes; for
      // sizes 0 and 1 the first pieces are empty. Either way the pieced line must equal the whole
      // one.
      writer.WriteLine({view.substr(0, size / 3), view.substr(size / 3, size / 2), view.substr(size / 3 + size / 2)});
      expected += line + "\r\n" + line + "\r\n";
    }
    writer.Close();
    EXPECT_EQ(file.Get(), expected) << "buffer " << buffer;
  }
}

// CreateForWriting truncates, so the old bytes are gone even when no line is written.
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

// Codes with a known message map to it. Others, such as 103 and 32, fall back to "I/O error" and
// the number.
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
  // A text that already ends in a full stop is left as it is.
  EXPECT_EQ(AsSentence("File not found"), "File not found.");
  EXPECT_EQ(AsSentence("Done."), "Done.");
}

// The codes come from CodeOf's errno mapping. For example, writing a folder fails with EISDIR,
// which gives 5.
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
      // Each attempt must throw. Reaching this line means the call returned normally.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), c.code) << c.name;
    }
  }
}

}  // namespace
}  // namespace brevant
