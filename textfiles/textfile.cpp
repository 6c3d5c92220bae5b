#include "textfile.h"

#include <cstring>

namespace brevant {

LineReader::LineReader(FileHandle file, std::size_t buffer_size)
    : file_(std::move(file)), buffer_(buffer_size) {}

bool LineReader::Fill() {
  pos_ = end_ = 0;
  if (at_end_) return false;
  const std::size_t got = file_.Read(buffer_.data(), buffer_.size());
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  end_ = got;
  if (const void* eof = std::memchr(buffer_.data(), 0x1A, got)) {
    end_ = static_cast<std::size_t>(static_cast<const char*>(eof) - buffer_.data());
    at_end_ = true;
  }
  if (skip_lf_ && end_ > 0) {
    skip_lf_ = false;
    if (buffer_[0] == '\n') pos_ = 1;
  }
  return true;
}

bool LineReader::Next(std::string_view& line) {
  bool spans = false;
  for (;;) {
    if (pos_ == end_) {
      if (!Fill()) {
        if (!spans) return false;
        line = long_line_;
        return true;
      }
      continue;
    }
    const char* from = buffer_.data() + pos_;
    const std::size_t left = end_ - pos_;
    const char* cr = static_cast<const char*>(std::memchr(from, '\r', left));
    if (cr == nullptr) {
      if (!spans) long_line_.clear();
      long_line_.append(from, left);
      spans = true;
      pos_ = end_;
      continue;
    }
    const auto size = static_cast<std::size_t>(cr - from);
    if (spans) {
      long_line_.append(from, size);
      line = long_line_;
    } else {
      line = std::string_view(from, size);
    }
    pos_ += size + 1;
    if (pos_ < end_) {
      if (buffer_[pos_] == '\n') ++pos_;
    } else {
      skip_lf_ = true;
    }
    return true;
  }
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

LineWriter::LineWriter(FileHandle file, std::size_t buffer_size)
    : file_(std::move(file)), buffer_(buffer_size) {}

void LineWriter::Write(std::string_view bytes) {
  if (bytes.size() > buffer_.size() - used_) {
    Flush();
    if (bytes.size() >= buffer_.size()) {
      file_.Write(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void LineWriter::WriteLine(std::string_view line) {
  if (line.size() + 2 <= buffer_.size() - used_) {
    char* to = buffer_.data() + used_;
    std::memcpy(to, line.data(), line.size());
    to[line.size()] = '\r';
    to[line.size() + 1] = '\n';
    used_ += line.size() + 2;
    return;
  }
  Write(line);
  Write("\r\n");
}

void LineWriter::Flush() {
  if (used_ == 0) return;
  const std::size_t size = used_;
  used_ = 0;
  file_.Write(buffer_.data(), size);
}

void LineWriter::Close() {
  Flush();
  file_.Close();
}

}  // namespace brevant
