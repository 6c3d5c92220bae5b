/*
 * Reads lines from two alternating blocks, each followed by a CR that stops every CR search, and
 * joins a line spanning blocks in one of two strings. It also splits an in-memory text by the same
 * rule, moves and closes file handles, and buffers written bytes in one block that goes to the
 * file when full.
 */
#include "textfile.h"

#include <cstring>

namespace brevant {

LineReader::LineReader(FileHandle file, std::size_t buffer_size)
    : file_(std::move(file)),
      blocks_{std::vector<char>(buffer_size + kSlack), std::vector<char>(buffer_size + kSlack)},
      block_(blocks_[0].data()) {
  // With pos_ and end_ both 0, FindCr meets this CR at offset 0, which is not below the empty
  // rest, so the first Next goes to NextAcrossBlocks, which fills.
  block_[0] = '\r';  // after the empty block before the first
}

bool LineReader::Fill() {
  // At the end, the current block, which may hold the line handed out last,
  // stays as it is, its rest empty.
  if (at_end_) {
    pos_ = end_;
    return false;
  }
  pos_ = end_ = 0;
  // Filling the block that does not hold the line handed out last keeps that view valid.
  current_ = last_ == kBlock0 ? kBlock1 : kBlock0;
  char* block = block_ = blocks_[current_].data();
  const std::size_t got = file_.Read(block, blocks_[current_].size() - kSlack);
  if (got == 0) {
    at_end_ = true;
    block[0] = '\r';
    return false;
  }
  end_ = got;
  // The byte 0x1A ends the text, and the bytes after it are dropped.
  if (const void* eof = std::memchr(block, 0x1A, got)) {
    end_ = static_cast<std::size_t>(static_cast<const char*>(eof) - block);
    at_end_ = true;
  }
  block[end_] = '\r';
  // The previous block ended with a CR, so an LF at offset 0 here belongs to that line end and is
  // skipped.
  if (skip_lf_ && end_ > 0) {
    skip_lf_ = false;
    if (block[0] == '\n') pos_ = 1;
  }
  return true;
}

// No CR in the rest of the current block: the line goes on in the blocks
// after it, or ends with the text.
bool LineReader::NextAcrossBlocks(std::string_view& line) {
  const Place joined_at = last_ == kJoined0 ? kJoined1 : kJoined0;
  std::string& joined = joined_[joined_at - kJoined0];
  joined.assign(block_ + pos_, end_ - pos_);
  while (Fill()) {
    const std::size_t size = FindCr();
    if (size == std::string_view::npos) {
      joined.append(block_ + pos_, end_ - pos_);
      continue;
    }
    // The previous block ended right at a line end, so this line lies wholly in the new block and
    // is handed out as a view, not copied.
    if (joined.empty()) {
      line = CutLine(size);
      last_ = current_;
    } else {
      joined.append(CutLine(size));
      line = joined;
      last_ = joined_at;
    }
    return true;
  }
  // An empty rest after the last line end is no further line.
  if (joined.empty()) return false;
  line = joined;
  last_ = joined_at;
  return true;
}

bool TextLines::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  const std::size_t end = text_.find('\r', pos_);
  if (end == std::string_view::npos) {
    line = text_.substr(pos_);
    pos_ = text_.size();
    return true;
  }
  line = text_.substr(pos_, end - pos_);
  pos_ = end + 1;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return true;
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : handle_(std::move(other.handle_)), owned_(std::exchange(other.owned_, false)) {}

// A borrowed handle is let go; the owner closes an owned one.
FileHandle::~FileHandle() {
  if (!owned_) handle_.release();
}

void FileHandle::Close() {
  // Clearing owned_ first makes the destructor release whatever remains instead of closing it
  // again.
  if (!std::exchange(owned_, false)) {
    handle_.release();
    return;
  }
  if (const int error = handle_.Close(); error != 0) throw IoError(error);
}

void WriteErrorLine(std::initializer_list<std::string_view> parts) noexcept {
  try {
    FileHandle error = FileHandle::StandardError();
    for (const std::string_view part : parts) error.Write(part.data(), part.size());
    error.Write(kLineEnd.data(), kLineEnd.size());
  } catch (...) {
    // Nowhere left to report to.
  }
}

LineWriter::LineWriter(FileHandle file, std::size_t buffer_size)
    : file_(std::move(file)), buffer_(buffer_size), free_(buffer_.data()), end_(free_ + buffer_size) {}

void LineWriter::Write(std::string_view bytes) {
  // With 10 bytes free in a 64 KiB buffer, 100 bytes flush the buffer and are then copied in,
  // while 64 KiB or more go straight to the file.
  if (bytes.size() > static_cast<std::size_t>(end_ - free_)) {
    Flush();
    if (bytes.size() >= buffer_.size()) {
      file_.Write(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(free_, bytes.data(), bytes.size());
  free_ += bytes.size();
}

void LineWriter::WriteLineAcross(std::string_view line) {
  Write(line);
  Write(kLineEnd);
}

void LineWriter::WriteLineAcross(std::span<const std::string_view> pieces) {
  for (const std::string_view piece : pieces) Write(piece);
  Write(kLineEnd);
}

void LineWriter::Flush() {
  if (free_ == buffer_.data()) return;
  const auto size = static_cast<std::size_t>(free_ - buffer_.data());
  // Resetting before the write leaves the buffer empty even when Write throws, so a later Flush or
  // Close does not send these bytes again.
  free_ = buffer_.data();
  file_.Write(buffer_.data(), size);
}

void LineWriter::Close() {
  Flush();
  file_.Close();
}

}  // namespace brevant
