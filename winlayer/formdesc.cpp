#include "formdesc.h"

#include <algorithm>

#include <charconv>

namespace winlayer {
namespace {

// The newline is not blank because NextLine splits on it; '\r' is, so CRLF text trims cleanly.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// '-' and '.' let numbers such as -5 pass as words; IntegerValue checks them.
bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '-';
}

bool IsWord(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), IsWordChar);
}

// 'text' with '' for a quote inside it.
bool Unquote(std::string_view s, std::string& out) {
  if (s.size() < 2 || s.front() != '\'' || s.back() != '\'') return false;
  out.clear();
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == '\'') {
      // A quote inside must be doubled and cannot be the closing one: 'it''s' gives it's, while
      // 'a'' is refused because its last quote has nothing to pair with.
      if (i + 2 >= s.size() || s[i + 1] != '\'') return false;
      ++i;
    }
    out += s[i];
  }
  return true;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  ObjectDescription Parse() {
    std::string_view line;
    if (!NextLine(line)) throw DescriptionError(line_no_, "the description is empty");
    ObjectDescription root = ParseObject(line);
    // Only one top-level object; anything that is not blank or a comment after its end is refused.
    if (NextLine(line)) throw DescriptionError(line_no_, "text after the end of the top-level object");
    return root;
  }

 private:
  // The next line that is neither blank nor a comment, trimmed.
  bool NextLine(std::string_view& line) {
    while (pos_ < text_.size()) {
      std::size_t end = text_.find('\n', pos_);
      if (end == std::string_view::npos) end = text_.size();
      line = Trim(text_.substr(pos_, end - pos_));
      // Moving past the newline, or past the end on the last line, ends the loop on the next call.
      pos_ = end + 1;
      ++line_no_;
      // Comments are checked after trimming, so indented ones are skipped too.
      if (!line.empty() && line.substr(0, 2) != "//") return true;
    }
    return false;
  }

  // `header` is "object Name: TClass".
  ObjectDescription ParseObject(std::string_view header) {
    constexpr std::string_view kObject = "object ";
    if (header.substr(0, kObject.size()) != kObject) throw DescriptionError(line_no_, "expected \"object Name: TClass\"");
    header.remove_prefix(kObject.size());
    const std::size_t colon = header.find(':');
    if (colon == std::string_view::npos) throw DescriptionError(line_no_, "expected \"object Name: TClass\"");
    ObjectDescription object;
    object.name = std::string(Trim(header.substr(0, colon)));
    object.class_name = std::string(Trim(header.substr(colon + 1)));
    if (!IsWord(object.name) || !IsWord(object.class_name)) {
      throw DescriptionError(line_no_, "expected \"object Name: TClass\"");
    }
    std::string_view line;
    for (;;) {
      if (!NextLine(line)) throw DescriptionError(line_no_, "object " + object.name + " has no \"end\"");
      if (line == "end") return object;
      // Tested before the '=' split, so nested objects are recognised anywhere among the
      // properties.
      if (line.substr(0, 7) == "object ") {
        object.children.push_back(ParseObject(line));
        continue;
      }
      const std::size_t eq = line.find('=');
      if (eq == std::string_view::npos) throw DescriptionError(line_no_, "expected \"Property = value\"");
      const std::string_view key = Trim(line.substr(0, eq));
      const std::string_view raw = Trim(line.substr(eq + 1));
      if (!IsWord(key)) throw DescriptionError(line_no_, "bad property name");
      // Find returns the first match, so a second setting would never be read; it is refused.
      if (object.Find(key) != nullptr) throw DescriptionError(line_no_, "property " + std::string(key) + " set twice");
      std::string value;
      if (!raw.empty() && raw.front() == '\'') {
        if (!Unquote(raw, value)) throw DescriptionError(line_no_, "bad text value");
      } else if (IsWord(raw)) {
        value = std::string(raw);
      } else {
        throw DescriptionError(line_no_, "bad value of " + std::string(key));
      }
      object.properties.emplace_back(std::string(key), std::move(value));
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  // Counts every line read, skipped ones included, so messages name the real line in the text.
  int line_no_ = 0;
};

}  // namespace

DescriptionError::DescriptionError(int line, const std::string& what)
    : std::runtime_error(line > 0 ? "Window description, line " + std::to_string(line) + ": " + what
                                  : "Window description: " + what),
      line_(line) {}

const std::string* ObjectDescription::Find(std::string_view key) const {
  for (const auto& [property, value] : properties) {
    if (property == key) return &value;
  }
  return nullptr;
}

ObjectDescription ParseDescription(std::string_view text) { return Parser(text).Parse(); }

int IntegerValue(std::string_view key, const std::string& value) {
  int result = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, result);
  // from_chars takes a leading '-' but not '+' or spaces; leftover text such as 12px, or a value
  // out of int's range, raises.
  if (ec != std::errc() || ptr != end) throw DescriptionError(0, std::string(key) + " is not a number");
  return result;
}

bool BooleanValue(std::string_view key, const std::string& value) {
  // Case matters: true is refused.
  if (value == "True") return true;
  if (value == "False") return false;
  throw DescriptionError(0, std::string(key) + " must be True or False");
}

}  // namespace winlayer
