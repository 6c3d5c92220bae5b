// Clip text lines, as every tool reads them.
//
// A clip is an ordered list of 8-bit text lines. An object line starts with
// "|"; its object type runs up to the next "|". Fields follow, each
// "Name:value", separated by "|". Every byte a tool does not change is
// carried through unchanged.
//
// Every tool is a walk over the lines: it reads the head of the clip up to
// the first bar's closing bar line (ReadFirstBar), then takes the later lines
// one at a time and hands out the lines of its result with their fates. The
// same walk serves a line list held in memory (WalkInPlace) and a stream that
// is never held whole (BrevantApply, the editor's text).
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevant {

using ClipLineList = std::vector<std::string>;

// Where `c` first stands in `text` from `from` on, or the end of `text`.
// Object types, fields and tokens are a few characters long, and on them a
// plain loop finds the end sooner than a library search, whose call costs
// more than the search itself; every walk reads every line this way.
inline std::size_t FindOrEnd(std::string_view text, char c, std::size_t from = 0) {
  while (from < text.size() && text[from] != c) ++from;
  return from;
}

// The object type of a line: the text after its leading "|" up to the next
// "|" (the first character after the leading "|" is always taken, even a
// "|"). Empty for a line that does not begin with "|".
std::string_view GetObjectType(std::string_view line);

// The value of field `name` in `line`: the text after the first occurrence of
// "name:" anywhere in the line, up to the next "|" (WholeValue true) or the
// next "," or "|" (WholeValue false), or the end of the line. Empty when the
// key does not occur.
std::string_view GetFieldValue(std::string_view name, std::string_view line, bool WholeValue);

// The fields of an object line: after its object type every "|" opens a
// field, its name running up to the first ":" in it and its value from that
// colon up to the next "|" or the end of the line; a field without a colon
// has no value. A line without an object type has no fields. So a field is
// a name and its value between two "|", never a piece of another field.
// Calls `take(name, value)` with each field in turn while it returns true.
template <class Take>
void ForEachField(std::string_view line, Take&& take) {
  const std::string_view type = GetObjectType(line);
  if (type.empty()) return;
  for (std::size_t at = 1 + type.size(); at < line.size();) {
    const std::size_t end = FindOrEnd(line, '|', at + 1);
    const std::size_t colon = FindOrEnd(line.substr(0, end), ':', at + 1);
    if (colon != end && !take(line.substr(at + 1, colon - at - 1), line.substr(colon + 1, end - colon - 1))) return;
    at = end;
  }
}

// The value of the first field of that name, none when the line has no such
// field: the first "|" after the object type that the name and a colon
// follow, as ForEachField would find it, without reading the other fields.
inline std::optional<std::string_view> FieldOf(std::string_view line, std::string_view name) {
  const std::string_view type = GetObjectType(line);
  if (type.empty()) return std::nullopt;
  for (std::size_t at = 1 + type.size(); at < line.size(); at = FindOrEnd(line, '|', at + 1)) {
    const std::string_view field = line.substr(at + 1);
    if (field.size() > name.size() && field[name.size()] == ':' && field.substr(0, name.size()) == name) {
      const std::string_view value = field.substr(name.size() + 1);
      return value.substr(0, FindOrEnd(value, '|'));
    }
  }
  return std::nullopt;
}

// The object types the walk tells apart. A rest chord is a rest with a
// second voice ("|RestChord|Dur:4th|Dur2:4th|Pos2:-3").
enum class ObjectKind { kEmpty, kBar, kNote, kChord, kRest, kRestChord, kOther };
ObjectKind KindOf(std::string_view type);

// True for the kinds a pattern is laid over: notes, chords, rests and rest
// chords.
inline bool IsNoteLike(ObjectKind kind) {
  return kind == ObjectKind::kNote || kind == ObjectKind::kChord || kind == ObjectKind::kRest ||
         kind == ObjectKind::kRestChord;
}

// What became of a line in a walk: kept as it was, changed, or inserted
// (a copy of a line of the first bar).
enum class LineFate { kKept, kChanged, kInserted };

// What every tool says when it refuses: the first bar has no closing bar
// line (detail::ReadFirstBar returns false).
inline constexpr std::string_view kNotEnoughBars = "Not enough bars.";

// ---------------------------------------------------------------------------

namespace detail {

// Reads the head of a clip: lines 0 up to and including the closing bar line
// of the first bar, into `head`, and sets `start` to the first-bar start
// (1, or 2 when line 1 is a bar line). Returns false when the first bar has
// no closing bar line ("Not enough bars."). The scan stops at a bar line, at
// a line of the empty type, or at the last line of the clip (i >= count - 1);
// whether line i is the last one is known from whether line i + 1 exists, so
// exactly the lines up to the closing bar line are read.
template <class Next>
bool ReadFirstBar(Next& next, std::vector<std::string>& head, std::size_t& start) {
  // A read beyond the end yields the empty type.
  std::string_view view;
  auto kind_at = [&](std::size_t i) {
    while (head.size() <= i) {
      if (!next(view)) return ObjectKind::kEmpty;
      head.emplace_back(view);
    }
    return KindOf(GetObjectType(head[i]));
  };
  start = kind_at(1) == ObjectKind::kBar ? 2 : 1;
  std::size_t closing = start;
  ObjectKind closing_kind;
  for (;;) {
    ++closing;
    closing_kind = kind_at(closing);
    if (closing_kind == ObjectKind::kBar || closing_kind == ObjectKind::kEmpty) break;
    kind_at(closing + 1);
    if (head.size() <= closing + 1) break;
  }
  return closing_kind != ObjectKind::kEmpty;
}

// Runs a walk over a line list and puts its result in place of the list.
// Kept lines move into the result; only changed and inserted lines are made
// anew. `walk(next, emit)` is a walk such as ArticulationWalk.
template <class Walk>
bool WalkInPlace(ClipLineList& list, Walk&& walk) {
  ClipLineList result;
  result.reserve(list.size() + list.size() / 4);
  std::size_t read = 0, moved = 0;
  const bool walked = walk(
      [&](std::string_view& line) {
        if (read == list.size()) return false;
        line = list[read++];
        return true;
      },
      [&](std::string_view line, LineFate fate) {
        switch (fate) {
          case LineFate::kKept: result.push_back(std::move(list[moved++])); break;
          case LineFate::kChanged: result.emplace_back(line); ++moved; break;
          case LineFate::kInserted: result.emplace_back(line); break;
        }
      });
  if (walked) list.swap(result);
  return walked;
}

}  // namespace detail

}  // namespace brevant
