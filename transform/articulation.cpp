#include "articulation.h"

#include <algorithm>
#include <utility>

namespace brevant {

PatternLine::PatternLine(std::string_view line)
    : text(line),
      kind(KindOf(GetObjectType(line))),
      splice_at(line.find("Pos")),
      resume_at(0),
      has_pos2(line.find(kPos2Key) != std::string_view::npos),
      plain_pos(false) {
  if (splice_at == std::string_view::npos) return;
  plain_pos = splice_at + 3 < line.size() && line[splice_at + 3] == ':';
  // The cut starts just past "Pos" and its colon, and reaches as far as the
  // pattern's own value, or the end of the line.
  splice_at = std::min(splice_at + 4, line.size());
  resume_at = std::min(splice_at + GetFieldValue("Pos", line, true).size(), line.size());
}

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The value that starts at `begin` of a line: up to the next "|" or the end
// of the line.
std::string_view ValueFrom(std::string_view line, std::size_t begin) {
  std::size_t end = begin;
  while (end < line.size() && line[end] != '|') ++end;
  return line.substr(begin, end - begin);
}

// The value after the first "|Pos2:" of a line, up to the next "|" or the end
// of the line: where it starts, and its length. npos when there is none.
std::pair<std::size_t, std::size_t> Pos2Span(std::string_view line) {
  const std::size_t key = line.find(kPos2Key);
  if (key == kNone) return {kNone, 0};
  const std::size_t begin = key + kPos2Key.size();
  return {begin, ValueFrom(line, begin).size()};
}

}  // namespace

std::optional<std::string_view> PatternLine::Splice(std::string_view target, std::string& room) const {
  if (splice_at == kNone) return std::nullopt;
  const std::string_view own = GetFieldValue("Pos", target, true);
  if (own.empty()) return std::nullopt;
  // A chord with a second voice faces one without: the second voice's notes
  // would be lost or gained, so the target stays as it is.
  const auto [own2_at, own2_size] = Pos2Span(target);
  if ((own2_at != kNone) != has_pos2) return std::nullopt;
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
    const auto [at, size] = Pos2Span(line);
    if ((at != kNone) != has_pos2) return std::nullopt;
    if (has_pos2) {
      room.resize(length);
      room.replace(at, size, target.substr(own2_at, own2_size));
      line = room;
    }
  }
  return line;
}

bool CopyArticulation(ClipLineList& list) {
  return detail::WalkInPlace(list, [](auto&& next, auto&& emit) { return ArticulationWalk(next, emit); });
}

}  // namespace brevant
