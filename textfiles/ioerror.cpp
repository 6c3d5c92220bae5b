/*
 * Turns an error code into a short message, naming a few known codes and giving any other by its
 * number, and makes a message end as a sentence.
 */
#include "ioerror.h"

namespace brevant {

std::string IoErrorMessage(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: {
      std::string message = "I/O error ";
      message += std::to_string(code);
      return message;
    }
  }
}

std::string AsSentence(std::string_view message) {
  std::string sentence(message);
  // The byte is compared unsigned, so the final l of "Disk full" gains a full stop, a closing ")"
  // does not, and any byte above 0x7F does.
  if (!sentence.empty() && static_cast<unsigned char>(sentence.back()) > '.') sentence += '.';
  return sentence;
}

}  // namespace brevant
