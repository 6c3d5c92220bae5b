// Window descriptions: the declarative text that says what a form holds.
//
// A description is a tree of objects, each with a name, a class and its
// properties in the order written, kept apart from the code of the handlers:
//
//   object Main: TMain
//     ClientWidth = 400
//     OnCreate = FormCreate
//     object OkButton: TButton
//       Caption = '&OK'
//       OnClick = OkButtonClick
//     end
//   end
//
// A value is a number, a word (True, ssBoth, a handler's name) or a text in
// single quotes, where two quotes stand for one. Blank lines and lines that
// begin with "//" are skipped. The text is UTF-8.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace winlayer {

class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(int line, const std::string& what);
  int line() const { return line_; }

 private:
  int line_;
};

struct ObjectDescription {
  std::string name;
  std::string class_name;
  std::vector<std::pair<std::string, std::string>> properties;  // name, value (quotes removed)
  std::vector<ObjectDescription> children;

  // The value of property `key`, or nullptr when the object does not set it.
  const std::string* Find(std::string_view key) const;
};

// Parses one description: exactly one top-level object.
ObjectDescription ParseDescription(std::string_view text);

// Typed reading of values; a malformed value raises DescriptionError (line 0).
int IntegerValue(std::string_view key, const std::string& value);
bool BooleanValue(std::string_view key, const std::string& value);

}  // namespace winlayer
