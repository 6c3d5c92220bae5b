// The text of a multi-line text area as 8-bit clip text, and back.
//
// The text area shows wide characters; the clip is bytes. The bytes are shown
// in the first of three readings that gives them back unchanged:
//   UTF-8           when the bytes are valid UTF-8 (the host writes UTF-8);
//   the ANSI code page, when it reads and writes them back unchanged;
//   byte for byte   each byte as the character of the same value (Latin-1).
// A NUL byte would end the text of a Win32 control, so it is shown as the
// private-use character U+E000 and written back as NUL. A reading is only
// taken when it round-trips, so a clip that holds U+E000 itself never maps it
// to NUL.
#pragma once

#include <string>
#include <string_view>

namespace winlayer {

enum class TextEncoding { kUtf8, kAnsi, kBytes };

inline constexpr wchar_t kNulStandIn = 0xE000;

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) to
// UTF-16, NUL shown as U+E000. Returns false on invalid input.
bool DecodeUtf8(std::string_view bytes, std::wstring& text);
// UTF-16 to UTF-8, U+E000 written as NUL, an unpaired surrogate as U+FFFD.
std::string EncodeUtf8(std::wstring_view text);

// Each byte as the character of the same value, NUL shown as U+E000.
std::wstring DecodeBytes(std::string_view bytes);
// Characters up to U+00FF as one byte each, U+E000 as NUL; a character the
// bytes could not have given (typed by the user) is written in UTF-8.
std::string EncodeBytes(std::wstring_view text);

#ifdef _WIN32
// The code page `code_page` (an ANSI code page, single- or multi-byte).
bool DecodeCodePage(unsigned code_page, std::string_view bytes, std::wstring& text);
std::string EncodeCodePage(unsigned code_page, std::wstring_view text);
#endif

struct DecodedText {
  std::wstring text;
  TextEncoding encoding;
};

// Chooses the reading of `bytes` as above. `ansi_code_page` 0 means the
// system's ANSI code page (on other systems there is none).
DecodedText DecodeClipText(std::string_view bytes, unsigned ansi_code_page = 0);
std::string EncodeClipText(std::wstring_view text, TextEncoding encoding, unsigned ansi_code_page = 0);

}  // namespace winlayer
