#include "cliplines.h"

#include <algorithm>
#include <utility>

namespace brevant {

std::string_view GetObjectType(std::string_view line) {
  if (line.size() < 2 || line[0] != '|') return {};
  // The first character after the leading "|" is taken whatever it is.
  return line.substr(1, FindOrEnd(line, '|', 2) - 1);
}

std::string_view GetFieldValue(std::string_view name, std::string_view line, bool WholeValue) {
  // The first occurrence of "name:", which may lie inside a longer field
  // name or inside another field's value: the first occurrence of the name
  // that a colon follows.
  std::size_t at = line.find(name);
  while (at != std::string_view::npos && (at + name.size() >= line.size() || line[at + name.size()] != ':')) {
    at = line.find(name, at + 1);
  }
  if (at == std::string_view::npos) return {};
  const std::size_t begin = at + name.size() + 1;
  std::size_t end = begin;
  while (end < line.size() && line[end] != '|' && (WholeValue || line[end] != ',')) ++end;
  return line.substr(begin, end - begin);
}

ObjectKind KindOf(std::string_view type) {
  if (type.empty()) return ObjectKind::kEmpty;
  if (type == "Bar") return ObjectKind::kBar;
  if (type == "Note") return ObjectKind::kNote;
  if (type == "Chord") return ObjectKind::kChord;
  if (type == "Rest") return ObjectKind::kRest;
  if (type == "RestChord") return ObjectKind::kRestChord;
  return ObjectKind::kOther;
}

}  // namespace brevant
