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

// The value after the first "|Pos2:" of a line, up to the next "|" or the end
// of the line: where it starts, and its length. npos when there is none.
std::pair<std::size_t, std::size_t> Pos2Span(std::string_view line) {
  const std::size_t key = line.find(kPos2Key);
  if (key == std::string_view::npos) return {key, 0};
  const std::size_t begin = key + kPos2Key.size();
  std::size_t end = begin;
  while (end < line.size() && line[end] != '|') ++end;
  return {begin, end - begin};
}

}  // namespace

bool PatternLine::Splice(std::string_view target, std::string& out) const {
  const std::string_view own = GetFieldValue("Pos", target, true);
  if (splice_at == std::string_view::npos || own.empty()) return false;
  // A chord with a second voice faces one without: the second voice's notes
  // would be lost or gained, so the target stays as it is.
  const auto [own2_at, own2_size] = Pos2Span(target);
  if ((own2_at != std::string_view::npos) != has_pos2) return false;
  const std::size_t tail = text.size() - resume_at;
  out.resize(splice_at + own.size() + tail);
  char* to = out.data();
  text.copy(to, splice_at);
  own.copy(to + splice_at, own.size());
  text.copy(to + splice_at + own.size(), tail, resume_at);
  // The splice of a plain "Pos" field leaves every "|Pos2:" as it was. Where
  // the pattern's first "Pos" is another one (that of a "Pos2", say), the
  // splice may cut a "|Pos2:" or make one: then too the target stays.
  if (has_pos2 || !plain_pos) {
    const auto [at, size] = Pos2Span(out);
    if ((at != std::string_view::npos) != has_pos2) return false;
    if (has_pos2) out.replace(at, size, target.substr(own2_at, own2_size));
  }
  return true;
}

bool CopyArticulation(ClipLineList& list) {
  return detail::WalkInPlace(list, [](auto&& next, auto&& emit) { return ArticulationWalk(next, emit); });
}

}  // namespace brevant
