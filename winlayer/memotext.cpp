/*
 * Converts between the byte clip and the wide text a Win32 text area shows. DecodeClipText tries
 * strict UTF-8, then the ANSI code page, then one character per byte, and keeps the first reading
 * whose bytes come back unchanged. It returns the chosen TextEncoding so that EncodeClipText can
 * write the edited text back in the same reading. Every reading carries NUL as kNulStandIn.
 */
#include "memotext.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

namespace winlayer {
namespace {

// Encodes one code point as 1 to 4 bytes, chosen by its range; U+00E9 gives 0xC3 (0xC0 | 0xE9 >>
// 6) then 0xA9 (0x80 | 0x29). Its callers pass only values from NextChar, which stay at or below
// U+10FFFF.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Reads the character at text[i] (a surrogate pair as one), moving i past it.
char32_t NextChar(std::wstring_view text, std::size_t& i) {
  // A pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
  const auto c = static_cast<char32_t>(text[i++]);
  if (IsHighSurrogate(c)) {
    if (i < text.size() && IsLowSurrogate(static_cast<char32_t>(text[i]))) {
      const auto low = static_cast<char32_t>(text[i++]);
      return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    // A high surrogate with no low one after it reads as U+FFFD, and i moves past the high
    // surrogate only.
    return 0xFFFD;
  }
  if (IsLowSurrogate(c)) return 0xFFFD;
  return c;
}

// U+1F600 less 0x10000 is 0xF600, which gives 0xD800 + 0x3D and 0xDC00 + 0x200.
void AppendUtf16(char32_t c, std::wstring& out) {
  if (c < 0x10000) {
    out += static_cast<wchar_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  }
}

#ifdef _WIN32
// A code page of 0 means the system's ANSI code page.
unsigned SystemCodePage(unsigned code_page) { return code_page != 0 ? code_page : GetACP(); }
#endif

}  // namespace

bool DecodeUtf8(std::string_view bytes, std::wstring& text) {
  text.clear();
  // A valid sequence never yields more UTF-16 units than it has bytes, so this reserve is enough.
  text.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      text += b == 0 ? kNulStandIn : static_cast<wchar_t>(b);
      ++i;
      continue;
    }
    std::size_t length;
    char32_t c;
    char32_t least;
    // Only these lead bytes can start a sequence. 0xC0 and 0xC1 could only start overlong forms,
    // 0xF5 and above go past U+10FFFF, and 0x80 to 0xBF are continuation bytes.
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2, c = b & 0x1Fu, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, c = b & 0x0Fu, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, c = b & 0x07u, least = 0x10000;
    } else {
      return false;
    }
    // A sequence cut off by the end of the input is invalid.
    if (n - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char t = p[i + k];
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3Fu);
    }
    // E0 80 80 builds 0, below 0x800, so it is overlong. ED A0 80 builds 0xD800, which is a
    // surrogate. Both are rejected.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    AppendUtf16(c, text);
    i += length;
  }
  return true;
}

std::string EncodeUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextChar(text, i);
    if (c == kNulStandIn) {
      out += '\0';
    } else {
      AppendUtf8(c, out);
    }
  }
  return out;
}

std::wstring DecodeBytes(std::string_view bytes) {
  std::wstring text(bytes.size(), L'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    text[i] = b == 0 ? kNulStandIn : static_cast<wchar_t>(b);
  }
  return text;
}

std::string EncodeBytes(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextChar(text, i);
    if (c <= 0xFF) {
      out += static_cast<char>(c);
    } else if (c == kNulStandIn) {
      out += '\0';
    } else {
      AppendUtf8(c, out);
    }
  }
  return out;
}

#ifdef _WIN32
bool DecodeCodePage(unsigned code_page, std::string_view bytes, std::wstring& text) {
  text.clear();
  // Empty bytes read as empty text, before any conversion call is made with a zero length.
  if (bytes.empty()) return true;
  // The conversion calls take int lengths.
  if (bytes.size() > 0x7FFFFFFF) return false;
  const int size = static_cast<int>(bytes.size());
  // The first call only measures the output. MB_ERR_INVALID_CHARS makes an invalid sequence fail
  // with 0, so the caller can try the next reading.
  const int wide = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (wide <= 0) return false;
  text.resize(static_cast<std::size_t>(wide));
  if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), wide) != wide) return false;
  std::replace(text.begin(), text.end(), L'\0', kNulStandIn);
  return true;
}

std::string EncodeCodePage(unsigned code_page, std::wstring_view text) {
  if (text.empty() || text.size() > 0x7FFFFFFF) return {};
  std::wstring copy(text);
  std::replace(copy.begin(), copy.end(), kNulStandIn, L'\0');
  const int size = static_cast<int>(copy.size());
  const int narrow = WideCharToMultiByte(code_page, 0, copy.data(), size, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) return {};
  std::string out(static_cast<std::size_t>(narrow), '\0');
  WideCharToMultiByte(code_page, 0, copy.data(), size, out.data(), narrow, nullptr, nullptr);
  return out;
}
#endif

DecodedText DecodeClipText(std::string_view bytes, unsigned ansi_code_page) {
  DecodedText decoded;
  // Valid UTF-8 reads back unchanged, unless it holds U+E000 itself, which
  // would come back as NUL.
  if (DecodeUtf8(bytes, decoded.text) && bytes.find("\xEE\x80\x80") == std::string_view::npos) {
    decoded.encoding = TextEncoding::kUtf8;
    return decoded;
  }
#ifdef _WIN32
  const unsigned code_page = SystemCodePage(ansi_code_page);
  // This reading is kept only when decoding succeeds and encoding the text again gives exactly the
  // same bytes.
  if (DecodeCodePage(code_page, bytes, decoded.text) && EncodeCodePage(code_page, decoded.text) == bytes) {
    decoded.encoding = TextEncoding::kAnsi;
    return decoded;
  }
#else
  (void)ansi_code_page;
#endif
  // This reading cannot fail, so it is the last resort.
  decoded.text = DecodeBytes(bytes);
  decoded.encoding = TextEncoding::kBytes;
  return decoded;
}

std::string EncodeClipText(std::wstring_view text, TextEncoding encoding, unsigned ansi_code_page) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return EncodeUtf8(text);
    case TextEncoding::kAnsi:
#ifdef _WIN32
      return EncodeCodePage(SystemCodePage(ansi_code_page), text);
#else
      (void)ansi_code_page;
      // Off Windows there is no ANSI reading, so it falls to EncodeBytes like kBytes.
      break;
#endif
    case TextEncoding::kBytes:
      break;
  }
  return EncodeBytes(text);
}

}  // namespace winlayer
