// Clip text lines, as every tool reads them. A clip is an ordered list of
// 8-bit text lines; an object line starts with "|", its object type runs up
// to the next "|", and fields follow, each "Name:value", separated by "|".
// Every tool is a walk: it reads the head of the clip (ReadHead), then takes
// the later lines one at a time from a LineSource and puts the lines of its
// result, each with its fate, into a LineSink, a stream never held whole
// (BrevantApply, the editor's text) or a line list (WalkInPlace).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevant {

using ClipLineList = std::vector<std::string>;

// Where `c` first stands in `text` from `from` on, or the end of `text`, by
// a plain loop: on a type or a token, a few characters long, sooner than a
// library search, whose call costs more than the search itself.
inline std::size_t FindOrEnd(std::string_view text, char c, std::size_t from = 0) {
  while (from < text.size() && text[from] != c) ++from;
  return from;
}

// The same by one call, which looks at many bytes at once: sooner where
// what is sought may lie some bytes away, as the end of a field does.
inline std::size_t SkipTo(std::string_view text, char c, std::size_t from) {
  if (from >= text.size()) return text.size();
  const void* found = std::memchr(text.data() + from, c, text.size() - from);
  return found == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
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
// field, its name running up to its first ":" and its value from there up
// to the next "|"; a field without a colon has no value. `from` is where the
// fields begin, just past the object type, or the "|" of a field. Calls
// `take(name, value)` with each field in turn while it returns true.
template <class Take>
void ForEachField(std::string_view line, std::size_t from, Take&& take) {
  for (std::size_t at = from; at < line.size();) {
    const std::size_t end = SkipTo(line, '|', at + 1);
    const std::size_t colon = FindOrEnd(line.substr(0, end), ':', at + 1);
    if (colon != end && !take(line.substr(at + 1, colon - at - 1), line.substr(colon + 1, end - colon - 1))) return;
    at = end;
  }
}

// The value of the first field of that name, none when the line has no such
// field, as ForEachField would find it.
std::optional<std::string_view> FieldOf(std::string_view line, std::string_view name);

// Whether two texts have the same letters, a capital and its small letter
// being the same.
bool SameInAnyCase(std::string_view a, std::string_view b);

// The four bytes from `at` as one word, to compare four letters at once.
inline std::uint32_t Word(const char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The object types the walks tell apart. A rest chord is a rest with a
// second voice ("|RestChord|Dur:4th|Dur2:4th|Pos2:-3").
enum class ObjectKind { kEmpty, kBar, kNote, kChord, kRest, kRestChord, kOther };

// True for the kinds a pattern is laid over, which stand together above:
// notes, chords, rests and rest chords.
inline bool IsNoteLike(ObjectKind kind) { return kind >= ObjectKind::kNote && kind <= ObjectKind::kRestChord; }

// A line as the walks read it first: its text and its kind, told by its
// first bytes, the letters of a bar line's, a note's, a chord's or a rest's
// type and the end of that type after them; its object type when asked for.
struct ClipLine {
  explicit ClipLine(std::string_view line) : text(line) {
    const std::size_t n = line.size();
    if (n < 2 || line[0] != '|') {
      kind = ObjectKind::kEmpty;
      return;
    }
    // `type`: "|" and the type, 4 to 12 bytes, compared a word at a time.
    const auto is = [&](std::string_view type, ObjectKind of) {
      const std::size_t size = type.size();
      const auto same = [&](std::size_t at) { return Word(&line[at]) == Word(&type[at]); };
      if (n < size || (n > size && line[size] != '|') || !same(0) || !same(size - 4) || (size > 8 && !same(4))) return;
      kind = of;
      type_size_ = size - 1;
    };
    switch (line[1]) {
      case 'B': is("|Bar", ObjectKind::kBar); break;
      case 'N': is("|Note", ObjectKind::kNote); break;
      case 'C': is("|Chord", ObjectKind::kChord); break;
      case 'R':
        is("|Rest", ObjectKind::kRest);
        if (kind == ObjectKind::kOther) is("|RestChord", ObjectKind::kRestChord);
        break;
      default: break;
    }
  }
  std::string_view text;
  ObjectKind kind = ObjectKind::kOther;
  std::string_view type() const { return type_size_ != 0 ? text.substr(1, type_size_) : GetObjectType(text); }
  // Where its fields begin, for ForEachField.
  std::size_t fields() const { return 1 + (type_size_ != 0 ? type_size_ : GetObjectType(text).size()); }

 private:
  std::size_t type_size_ = 0;  // of a bar line, note, chord, rest or rest chord
};

// What became of a line in a walk: kept as it was, changed, or inserted
// (a copy of a line of the first bar).
enum class LineFate { kKept, kChanged, kInserted };

// Where a walk takes its lines from.
class LineSource {
 public:
  // The next line; false after the last one. The view stays valid until the
  // second call after this one, so that a walk can hold one line while it
  // reads the next.
  virtual bool Next(std::string_view& line) = 0;

 protected:
  ~LineSource() = default;
};

// Where a walk puts the lines of its result, in order, each with its fate:
// every line read is put once, kept or changed, and inserted lines come in
// between. The view is valid only during the call.
class LineSink {
 public:
  virtual void Put(std::string_view line, LineFate fate) = 0;
  // A changed line in pieces: Put of them joined, or each copied where the
  // sink copies a line to.
  virtual void PutChanged(std::initializer_list<std::string_view> pieces);

 protected:
  ~LineSink() = default;
};

// What every tool says when it refuses: the first bar has no closing bar
// line (ReadHead returns false).
inline constexpr std::string_view kNotEnoughBars = "Not enough bars.";

// The head of a clip: lines 0 up to and including the closing bar line of
// the first bar, and the first-bar start (1, or 2 when line 1 is a bar line).
struct Head {
  ClipLineList lines;
  std::size_t start = 0;
};

// Reads the head of a clip. Returns false when the first bar has no closing
// bar line ("Not enough bars."). The scan stops at a bar line, at a line of
// the empty type, or at the last line of the clip (i >= count - 1); whether
// line i is the last one is known from whether line i + 1 exists, so exactly
// the lines up to the closing bar line are read.
bool ReadHead(LineSource& in, Head& head);

// Puts the head's lines into `out`, each kept.
void PutHead(const Head& head, LineSink& out);

// Runs a walk over a line list and puts its result in place of the list.
// Kept lines move into the result; only changed and inserted lines are made
// anew. `walk` is a walk such as CopyArticulation's; when it returns false
// the list stays as it was.
bool WalkInPlace(ClipLineList& list, const std::function<bool(LineSource&, LineSink&)>& walk);

}  // namespace brevant
