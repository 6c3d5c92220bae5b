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

// The positions of a note or chord that a splice keeps: its own "Pos" value,
// the one GetFieldValue("Pos", line, true) gives, after the first "Pos:",
// and where its "Pos2" value lies (Pos2Span). One pass finds both: each key
// holds one "P", and a line holds few of them. Once the "Pos" value is
// found, only "|Pos2:" is left to find, and no value holds a "|": the pass
// goes on after the value, and a value that runs to the end of the line
// ends it.
struct OwnPositions {
  std::string_view pos;
  std::size_t pos2_at = kNone;
  std::size_t pos2_size = 0;
};

OwnPositions ReadOwnPositions(std::string_view line) {
  constexpr std::string_view kPosKey = "Pos:";
  OwnPositions own;
  bool pos_found = false;
  for (std::size_t p = line.find('P'); p != kNone; p = line.find('P', p + 1)) {
    if (!pos_found && line.substr(p).starts_with(kPosKey)) {
      pos_found = true;
      own.pos = ValueFrom(line, p + kPosKey.size());
      p = own.pos.data() + own.pos.size() - line.data();
    } else if (own.pos2_at == kNone && p > 0 && line.substr(p - 1).starts_with(kPos2Key)) {
      own.pos2_at = p - 1 + kPos2Key.size();
      own.pos2_size = ValueFrom(line, own.pos2_at).size();
    }
    if (pos_found && own.pos2_at != kNone) break;
  }
  return own;
}

}  // namespace

std::optional<std::string_view> PatternLine::Splice(std::string_view target, std::string& room) const {
  if (splice_at == kNone) return std::nullopt;
  const OwnPositions own = ReadOwnPositions(target);
  if (own.pos.empty()) return std::nullopt;
  // A chord with a second voice faces one without: the second voice's notes
  // would be lost or gained, so the target stays as it is.
  if ((own.pos2_at != kNone) != has_pos2) return std::nullopt;
  const std::size_t tail = text.size() - resume_at;
  const std::size_t length = splice_at + own.pos.size() + tail;
  if (room.size() < length) room.resize(length);
  char* to = room.data();
  text.copy(to, splice_at);
  own.pos.copy(to + splice_at, own.pos.size());
  text.copy(to + splice_at + own.pos.size(), tail, resume_at);
  std::string_view line(to, length);
  // The splice of a plain "Pos" field leaves every "|Pos2:" as it was. Where
  // the pattern's first "Pos" is another one (that of a "Pos2", say), the
  // splice may cut a "|Pos2:" or make one: then too the target stays.
  if (has_pos2 || !plain_pos) {
    const auto [at, size] = Pos2Span(line);
    if ((at != kNone) != has_pos2) return std::nullopt;
    if (has_pos2) {
      room.resize(length);
      room.replace(at, size, target.substr(own.pos2_at, own.pos2_size));
      line = room;
    }
  }
  return line;
}

bool CopyArticulation(ClipLineList& list) {
  return detail::WalkInPlace(list, [](auto&& next, auto&& emit) { return ArticulationWalk(next, emit); });
}

}  // namespace brevant
