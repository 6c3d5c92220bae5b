// The text-line files on any bytes: the reader gives the lines of the
// text-line rule whatever its buffer size, each line's view holding it
// through the next call; the writer puts each line and CR LF, and reading
// back what it wrote gives the same lines.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fuzz_support.h"
#include "textfile.h"

using namespace brevant;
using namespace brevant::fuzz;

namespace {

// A file in memory, opened by its path as any file is.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("brevant-fuzz", MFD_CLOEXEC)) {
    Check(fd_ >= 0, "a file in memory");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  void Put(std::string_view bytes) const {
    Check(::ftruncate(fd_, 0) == 0, "the file in memory is emptied");
    Check(::pwrite(fd_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
          "the file in memory is written");
  }
  std::string Get() const {
    struct stat info {};
    Check(::fstat(fd_, &info) == 0, "the file in memory has a size");
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    Check(::pread(fd_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
          "the file in memory is read");
    return bytes;
  }
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

// The text-line rule, byte by byte: a CR ends a line, an LF right after it
// belongs to that line end, 0x1A ends the text, and text after the last line
// end is one more line.
Lines RuleLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  Lines lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') {
      line += bytes[i];
      continue;
    }
    lines.push_back(std::move(line));
    line.clear();
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

Lines ReadAll(const MemoryFile& file, std::size_t buffer_size) {
  LineReader reader(FileHandle::OpenForReading(file.path()), buffer_size);
  Lines lines;
  std::string_view line, previous;
  while (reader.Next(line)) {
    Check(lines.empty() || previous == lines.back(), "a line's view holds it through the next call", buffer_size);
    lines.emplace_back(line);
    previous = line;
  }
  Check(lines.empty() || previous == lines.back(), "the last line's view holds it through the end", buffer_size);
  reader.Close();
  return lines;
}

void WriteAll(const MemoryFile& file, const Lines& lines, std::size_t buffer_size) {
  LineWriter writer(FileHandle::CreateForWriting(file.path()), buffer_size);
  for (const std::string& line : lines) writer.WriteLine(line);
  writer.Close();
}

MemoryFile& File() {
  static MemoryFile file;
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const MemoryFile& file = File();
  file.Put(bytes);

  const Lines lines = RuleLines(bytes);
  // A small buffer, of 1 to 32 bytes as the input's size gives, cuts lines
  // and line ends at every place over the runs; a large one holds the whole
  // input. (Each buffer is one system call: one small buffer a run, and not
  // always the smallest, keeps the runs fast.)
  const std::size_t small = 1 + size % 32;
  const std::size_t whole = 2 * size + 16;
  for (const std::size_t buffer_size : {small, whole}) {
    Check(ReadAll(file, buffer_size) == lines, "the reader gives the lines of the text-line rule", buffer_size);
  }

  std::string written;
  for (const std::string& line : lines) written.append(line).append("\r\n");
  for (const std::size_t buffer_size : {small, whole}) {
    WriteAll(file, lines, buffer_size);
    Check(file.Get() == written, "the writer puts each line and CR LF", buffer_size);
    Check(ReadAll(file, whole) == lines, "written lines read back the same", buffer_size);
  }
  return 0;
}
