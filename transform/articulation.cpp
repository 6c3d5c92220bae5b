#include "articulation.h"

#include <algorithm>
#include <utility>

namespace brevant {

namespace {

// The second voice's positions in a chord line: the value of its first
// "Pos2" field.
std::optional<std::string_view> Pos2Of(std::string_view line) { return FieldOf(line, "Pos2"); }

}  // namespace

PatternLine::PatternLine(std::string_view line)
    : text(line),
      kind(KindOf(GetObjectType(line))),
      splice_at(line.find("Pos")),
      resume_at(0),
      has_pos2(Pos2Of(line).has_value()),
      plain_pos(false) {
  if (splice_at == std::string_view::npos) return;
  plain_pos = splice_at + 3 < line.size() && line[splice_at + 3] == ':';
  // The cut starts just past "Pos" and its colon, and reaches as far as the
  // pattern's own value, or the end of the line.
  splice_at = std::min(splice_at + 4, line.size());
  resume_at = std::min(splice_at + GetFieldValue("Pos", line, true).size(), line.size());
}

std::optional<std::string_view> PatternLine::Splice(std::string_view target, std::string& room) const {
  if (splice_at == std::string_view::npos) return std::nullopt;
  const std::string_view own = GetFieldValue("Pos", target, true);
  if (own.empty()) return std::nullopt;
  // A chord with a second voice faces one without: the second voice's notes
  // would be lost or gained, so the target stays as it is.
  const std::optional<std::string_view> own2 = Pos2Of(target);
  if (own2.has_value() != has_pos2) return std::nullopt;
  const std::size_t tail = text.size() - resume_at;
  const std::size_t length = splice_at + own.size() + tail;
  if (room.size() < length) room.resize(length);
  char* to = room.data();
  text.copy(to, splice_at);
  own.copy(to + splice_at, own.size());
  text.copy(to + splice_at + own.size(), tail, resume_at);
  std::string_view line(to, length);
  // The splice of a plain "Pos" field leaves every "|Pos2:" as it was. Where
  // the pattern's first "Pos" is another one (that of a "Pos2", say), the
  // splice may cut a "|Pos2:" or make one: then too the target stays.
  if (has_pos2 || !plain_pos) {
    const std::optional<std::string_view> pos2 = Pos2Of(line);
    if (pos2.has_value() != has_pos2) return std::nullopt;
    if (has_pos2) {
      const auto at = static_cast<std::size_t>(pos2->data() - line.data());
      room.resize(length);
      room.replace(at, pos2->size(), *own2);
      line = room;
    }
  }
  return line;
}

bool CopyArticulation(ClipLineList& list) {
  return detail::WalkInPlace(list, [](auto&& next, auto&& emit) { return ArticulationWalk(next, emit); });
}

}  // namespace brevant
