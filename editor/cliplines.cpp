#include "cliplines.h"

#include <algorithm>

namespace brevant {

// Clip lines are short, so the scans below are plain loops: a library search
// call per field costs more than the few characters it looks at.

std::string_view GetObjectType(std::string_view line) {
  if (line.size() < 2 || line[0] != '|') return {};
  // The first character after the leading "|" is taken whatever it is.
  std::size_t end = 2;
  while (end < line.size() && line[end] != '|') ++end;
  return line.substr(1, end - 1);
}

std::string_view GetFieldValue(std::string_view name, std::string_view line, bool WholeValue) {
  // The first occurrence of "name:", which may lie inside a longer field
  // name or inside another field's value.
  const std::size_t size = line.size();
  const std::size_t key = name.size() + 1;
  std::size_t at = 0;
  for (;; ++at) {
    if (at + key > size) return {};
    std::size_t i = 0;
    while (i < name.size() && line[at + i] == name[i]) ++i;
    if (i == name.size() && line[at + i] == ':') break;
  }
  std::size_t end = at + key;
  while (end < size && line[end] != '|' && (WholeValue || line[end] != ',')) ++end;
  return line.substr(at + key, end - at - key);
}

ObjectKind KindOf(std::string_view type) {
  if (type.empty()) return ObjectKind::kEmpty;
  if (type == "Bar") return ObjectKind::kBar;
  if (type == "Note") return ObjectKind::kNote;
  if (type == "Chord") return ObjectKind::kChord;
  if (type == "Rest") return ObjectKind::kRest;
  return ObjectKind::kOther;
}

PatternLine::PatternLine(std::string_view line)
    : text(line), kind(KindOf(GetObjectType(line))), splice_at(line.find("Pos")), resume_at(0) {
  if (splice_at == std::string_view::npos) return;
  // The cut starts just past "Pos" and its colon, and reaches as far as the
  // pattern's own value, or the end of the line.
  splice_at = std::min(splice_at + 4, line.size());
  resume_at = std::min(splice_at + GetFieldValue("Pos", line, true).size(), line.size());
}

bool PatternLine::Splice(std::string_view target, std::string& out) const {
  const std::string_view own = GetFieldValue("Pos", target, true);
  if (splice_at == std::string_view::npos || own.empty()) return false;
  const std::string_view line = text;
  out.assign(line.data(), splice_at);
  out.append(own);
  out.append(line.substr(resume_at));
  return true;
}

bool CopyArticulation(ClipLineList& list) {
  ClipLineList result;
  result.reserve(list.size());
  std::size_t i = 0;
  const bool walked = ArticulationWalk(
      [&](std::string_view& line) {
        if (i == list.size()) return false;
        line = list[i++];
        return true;
      },
      [&](std::string_view line) { result.emplace_back(line); });
  if (walked) list.swap(result);
  return walked;
}

}  // namespace brevant
