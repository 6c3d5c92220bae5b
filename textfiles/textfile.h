// Text-line files: files and standard streams read and written as lines.
//
// Reading follows the text-line rule: a CR ends a line and an LF right after
// it belongs to that line end; any other LF is an ordinary character; the byte
// 0x1A or the physical end ends the text; text after the last line end is one
// more line; lines have no length limit. Writing puts CR LF after every line.
//
// TextLines reads the lines of a text already in memory by the same rule, up
// to its end (a 0x1A there is an ordinary character).
//
// Both sides of a file go through fixed blocks, each read or written with one
// call into the system, so a stream of any size is handled in constant memory
// (apart from one line that is longer than a block). A line read is a view
// into its block; only a line that spans two blocks is copied, once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ioerror.h"

#ifdef _WIN32
#include "handle.h"
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace brevant {

#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

// Virus scanners, indexers and backup tools open a file for a moment once it
// has been written. On Windows an operation that meets such a hold (a sharing
// violation, a lock violation, or access denied because the file's deletion
// is still pending until the other handle closes) is tried again in short
// steps, for up to this long in all, before its failure counts.
inline constexpr unsigned kHoldWaitMs = 2000;

// Deletes the file and sees it gone; a missing file is gone already. 0 once
// it is gone, else the system's error code, after waiting out another
// process's hold as above (a deletion still pending then is "access denied").
int RemoveFile(const NativePath& path);

// What a file handle owns: on Windows a HANDLE, in the one owner of one.
#ifdef _WIN32
using OwnedHandle = winsys::Handle;
#else
// The owner of a file descriptor, as winsys::Handle is of a HANDLE: it
// closes the descriptor it holds when destroyed or reset.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(int fd) noexcept : fd_(fd) {}
  OwnedHandle(OwnedHandle&& other) noexcept : fd_(other.release()) {}
  OwnedHandle& operator=(OwnedHandle&&) = delete;
  ~OwnedHandle() { reset(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() noexcept { return std::exchange(fd_, -1); }
  // Closes the descriptor held, if any.
  void reset() noexcept;
  // Closes it: 0, or the error code when that fails; it holds none after.
  int Close() noexcept;

 private:
  int fd_ = -1;
};
#endif

// One open file or standard stream. Owns the handle of a file it opened and
// closes it when destroyed; a standard stream is borrowed and left open.
// Opening, reading and writing a file wait out holds as RemoveFile does.
class FileHandle {
 public:
  static FileHandle OpenForReading(const NativePath& path);
  // Creates the file, or empties it when it exists.
  static FileHandle CreateForWriting(const NativePath& path);
  static FileHandle StandardInput();
  static FileHandle StandardOutput();
  static FileHandle StandardError();

  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&&) = delete;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  // Reads up to `size` bytes; 0 at the end. A broken pipe counts as the end.
  std::size_t Read(char* data, std::size_t size);
  // Writes all `size` bytes; a short write is "Disk full".
  void Write(const char* data, std::size_t size);
  // Closes an owned handle, reporting a failure; a borrowed one is let go.
  void Close();
  bool is_open() const { return handle_.valid(); }

 private:
  FileHandle(OwnedHandle handle, bool owned) : handle_(std::move(handle)), owned_(owned) {}

  OwnedHandle handle_;
  bool owned_;
};

// What ends every line written: CR LF.
inline constexpr std::string_view kLineEnd = "\r\n";

// Appends `line` and its line end to a text being built in memory.
inline void AppendLine(std::string& text, std::string_view line) { text.append(line).append(kLineEnd); }

// Writes one line that tells why a program fails, followed by CR LF, to
// standard error, which the host shows the user; `parts` are its pieces, in
// order. It needs no memory, so it still speaks when memory has run out, and
// when standard error cannot be written the line is lost: the exit code
// still tells.
void WriteErrorLine(std::initializer_list<std::string_view> parts) noexcept;

class LineReader {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

  explicit LineReader(FileHandle file, std::size_t buffer_size = kBufferSize);

  // The next line, without its line end. Returns false at the end of the
  // text. The view stays valid until the second call after this one, so a
  // reader of lines can hold one line while it looks at the next.
  bool Next(std::string_view& line) {
    const std::size_t size = FindCr();
    if (size == std::string_view::npos) return NextAcrossBlocks(line);
    line = CutLine(size);
    last_ = current_;
    return true;
  }
  void Close() { file_.Close(); }

 private:
  // Where a line handed out lies: in one of the two blocks, in one of the two
  // joined lines, or nowhere yet.
  enum Place : unsigned char { kBlock0, kBlock1, kJoined0, kJoined1, kNowhere };

  bool NextAcrossBlocks(std::string_view& line);
  // Reads the next block; false at the end of the text.
  bool Fill();
  // The offset of the next CR from pos_, npos when the block holds none. A
  // line is some tens of bytes long: sixteen of them are compared at once,
  // inline, where the machine can, over the slack after a block's end, up
  // to the CR that stands first in the slack and so ends every search.
  std::size_t FindCr() const {
    const char* from = block_ + pos_;
    const std::size_t rest = end_ - pos_;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    for (std::size_t at = 0;; at += kSlack) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
      if (const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))) {
        at += static_cast<std::size_t>(std::countr_zero(found));
        return at < rest ? at : std::string_view::npos;
      }
    }
#else
    const void* cr = std::memchr(from, '\r', rest);
    return cr == nullptr ? std::string_view::npos : static_cast<std::size_t>(static_cast<const char*>(cr) - from);
#endif
  }
  // The line from pos_ to the CR `size` bytes further; pos_ moves past its
  // line end.
  std::string_view CutLine(std::size_t size) {
    const char* block = block_;
    const std::string_view line(block + pos_, size);
    pos_ += size + 1;
    if (block[pos_] == '\n') {
      ++pos_;
    } else if (pos_ == end_) {
      skip_lf_ = true;  // the byte there is the slack's CR
    }
    return line;
  }

  FileHandle file_;
  // Blocks are read in turn into the one that does not hold the line handed
  // out last, and a line that spans blocks is joined in the one of joined_
  // that does not hold it, so that line stays where it is.
  // Bytes read past a block's end by FindCr, which it then ignores; the
  // first of them is a CR.
  static constexpr std::size_t kSlack = 16;
  std::vector<char> blocks_[2];
  std::string joined_[2];
  Place current_ = kBlock0;  // the block being cut into lines
  char* block_;              // its bytes
  Place last_ = kNowhere;    // where the line handed out last lies
  std::size_t pos_ = 0;      // the rest of the current block: [pos_, end_)
  std::size_t end_ = 0;
  bool at_end_ = false;   // physical end or 0x1A reached: read no further
  bool skip_lf_ = false;  // the last block ended with the CR of a line end
};

// The lines of a text, read in place.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  // The next line without its line end; false after the last one.
  bool Next(std::string_view& line);

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The longest piece that CopyShort moves inline.
inline constexpr std::size_t kCopiedInline = 64;

// Copies `bytes` to `to` and returns where they end there. The few bytes of
// a line's piece, up to kCopiedInline, are moved inline, in two or four moves
// that may overlap, sooner than by a library call, whose call costs more than
// the copy itself.
inline char* CopyShort(char* to, std::string_view bytes) {
  const std::size_t n = bytes.size();
  const char* from = bytes.data();
  // The first and the last word of the `size` bytes from `at`.
  const auto two = [&](auto word, std::size_t at, std::size_t size) {
    std::memcpy(&word, from + at, sizeof word);
    std::memcpy(to + at, &word, sizeof word);
    std::memcpy(&word, from + at + size - sizeof word, sizeof word);
    std::memcpy(to + at + size - sizeof word, &word, sizeof word);
  };
  if (n >= 16) {
    struct Block { std::uint64_t half[2]; };
    if (n > kCopiedInline) {
      std::memcpy(to, from, n);
    } else {
      two(Block{}, 0, n);
      if (n > 32) two(Block{}, 16, n - 32);
    }
  } else if (n < 4) {
    if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  } else if (n >= 8) {
    two(std::uint64_t{}, 0, n);
  } else {
    two(std::uint32_t{}, 0, n);
  }
  return to + n;
}

class LineWriter {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

  explicit LineWriter(FileHandle file, std::size_t buffer_size = kBufferSize);

  // Writes the line's bytes, then CR LF.
  void WriteLine(std::string_view line) {
    if (line.size() > kCopiedInline || line.size() + kLineEnd.size() > static_cast<std::size_t>(end_ - free_)) {
      return WriteLineAcross(line);
    }
    char* to = CopyShort(free_, line);
    std::memcpy(to, kLineEnd.data(), kLineEnd.size());
    free_ = to + kLineEnd.size();
  }
  // Writes the pieces of one line, one after another, then CR LF. Each
  // piece is copied as it comes, once it is seen to fit with the line end;
  // a piece that does not goes on by WriteLineAcross from there.
  void WriteLine(std::initializer_list<std::string_view> pieces) {
    char* to = free_;
    for (const std::string_view* piece = pieces.begin(); piece != pieces.end(); ++piece) {
      if (piece->size() + kLineEnd.size() > static_cast<std::size_t>(end_ - to)) {
        free_ = to;
        return WriteLineAcross({piece, pieces.end()});
      }
      to = CopyShort(to, *piece);
    }
    std::memcpy(to, kLineEnd.data(), kLineEnd.size());
    free_ = to + kLineEnd.size();
  }
  // Writes bytes as they are.
  void Write(std::string_view bytes);
  void Flush();
  // Flushes and closes. A writer destroyed without Close drops what it holds.
  void Close();

 private:
  // A line and its line end that do not fit in what is left of the buffer,
  // or a line longer than CopyShort moves inline: apart, so that a line
  // copied inline makes no call and saves no register.
  [[gnu::noinline]] void WriteLineAcross(std::string_view line);
  [[gnu::noinline]] void WriteLineAcross(std::span<const std::string_view> pieces);

  FileHandle file_;
  std::vector<char> buffer_;
  char* free_;       // where the next byte goes
  char* const end_;  // of buffer_
};

}  // namespace brevant
