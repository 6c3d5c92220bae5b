// Input/output errors of the text-line files.
//
// Every failed open, read, write or close of a file or standard stream is
// raised as an IoError carrying a numeric code. Codes below 100 are the
// system's own error codes; 100 to 106 belong to the text-file layer.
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
