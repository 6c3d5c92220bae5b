// Input/output errors of the text-line files.
//
// Every failed open, read, write or close of a file or standard stream is
// raised as an IoError carrying a Windows system error code: on Windows the
// one the system gives, on POSIX systems the one Windows gives for the same
// failure (2, 3, 4, 5, 6, 109 a broken pipe, 112 a full disk, else 1117 a
// device error). The text-file layer raises two of its own: kDiskFull, a
// write that puts nothing, and kFileNotOpen, a read or write of a handle that
// is not open. IoErrorMessage also names 100 and 106, which nothing here
// raises.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace brevant {

inline constexpr int kDiskFull = 101;
inline constexpr int kFileNotOpen = 103;

// What every program says when memory runs out.
inline constexpr std::string_view kOutOfMemory = "Out of memory.";

// "File not found", "File access denied", ..., "I/O error <code>".
std::string IoErrorMessage(int code);

// The message as a sentence: a full stop is added when its last character
// comes after "." (a letter, a digit), not after ".", "!" or ")".
std::string AsSentence(std::string_view message);

class IoError : public std::runtime_error {
 public:
  explicit IoError(int code) : std::runtime_error(IoErrorMessage(code)), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace brevant
