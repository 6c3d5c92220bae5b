#include "marks.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>

namespace brevant {

using marks::FirstBar;
using marks::LaterBar;
using marks::Sound;
using marks::TimedObject;

// ---------------------------------------------------------------------------
// Reading a line: its fields, the tokens of its "Dur" value, its positions.

namespace {

std::string_view ValueOf(std::string_view line, const FieldSpan& field) {
  return line.substr(field.begin, field.end - field.begin);
}

// Calls `take` with each comma-separated token of `value`, empty ones too.
// Values are a few short tokens: a plain loop finds the commas sooner than
// a library search.
template <class Take>
void ForEachToken(std::string_view value, Take&& take) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != ',') continue;
    take(value.substr(start, i - start));
    start = i + 1;
  }
  take(value.substr(start));
}

// What a token of a "Dur" value stands for.
enum class TokenKind { kEmpty, kMark, kSlur, kNoteValue, kDotted, kDoubleDotted, kTriplet, kGrace };

struct Token {
  TokenKind kind;
  std::uint32_t ticks = 0;  // of a note value
};

// Every "Dur" token of every note passes here: telling the tokens apart by
// their length first spares most comparisons.
Token Classify(std::string_view token) {
  constexpr std::uint32_t kWhole = kWholeNoteTicks;
  switch (token.size()) {
    case 0: return {TokenKind::kEmpty};
    case 3:
      if (token == "4th") return {TokenKind::kNoteValue, kWhole / 4};
      if (token == "8th") return {TokenKind::kNoteValue, kWhole / 8};
      break;
    case 4:
      if (token == "Half") return {TokenKind::kNoteValue, kWhole / 2};
      if (token == "16th") return {TokenKind::kNoteValue, kWhole / 16};
      if (token == "32nd") return {TokenKind::kNoteValue, kWhole / 32};
      if (token == "64th") return {TokenKind::kNoteValue, kWhole / 64};
      if (token == "Slur") return {TokenKind::kSlur};
      break;
    case 5:
      if (token == "Whole") return {TokenKind::kNoteValue, kWhole};
      if (token == "Grace") return {TokenKind::kGrace};
      break;
    case 6:
      if (token == "Dotted") return {TokenKind::kDotted};
      break;
    case 7:
      if (token == "Triplet") return {TokenKind::kTriplet};
      break;
    case 9:
      if (token == "DblDotted") return {TokenKind::kDoubleDotted};
      break;
    case 11:
      if (token == "Triplet=End") return {TokenKind::kTriplet};
      break;
    case 13:
      if (token == "Triplet=First") return {TokenKind::kTriplet};
      break;
    default: break;
  }
  return {TokenKind::kMark};
}

bool IsStaccato(std::string_view token) { return token == "Staccato" || token == "Staccatissimo"; }

// What a "Dur" value holds besides its duration.
struct DurTokens {
  bool marks = false;
  bool slur = false;
};

// Reads a "Dur" value: its duration into `duration`, its marks and slur into
// `tokens`. Every timed object passes here. Both are written member by
// member, and their readers read them so too: a copy of a whole one just
// after would make the processor wait for the pieces to come together.
void ScanDur(std::string_view value, Duration& duration, DurTokens& tokens) {
  tokens.marks = tokens.slur = false;
  int note_values = 0;
  std::uint32_t ticks = 0;
  bool dotted = false, double_dotted = false, triplet = false, grace = false;
  ForEachToken(value, [&](std::string_view text) {
    const Token token = Classify(text);
    switch (token.kind) {
      case TokenKind::kNoteValue: ++note_values; ticks = token.ticks; break;
      case TokenKind::kDotted: dotted = true; break;
      case TokenKind::kDoubleDotted: double_dotted = true; break;
      case TokenKind::kTriplet: triplet = true; break;
      case TokenKind::kGrace: grace = true; break;
      case TokenKind::kSlur: tokens.slur = true; break;
      case TokenKind::kMark: tokens.marks = true; break;
      case TokenKind::kEmpty: break;
    }
  });
  duration.grace = grace;
  duration.readable = note_values == 1 && !(dotted && double_dotted);
  // A 64th is 12 ticks, so each factor leaves a whole number.
  if (dotted) ticks = ticks * 3 / 2;
  if (double_dotted) ticks = ticks * 7 / 4;
  if (triplet) ticks = ticks * 2 / 3;
  duration.ticks = duration.readable && !grace ? ticks : 0;
}

// True when `key` stands in `line` at `at`, which leaves room for it.
template <std::size_t N>
bool HasKey(std::string_view line, std::size_t at, const char (&key)[N]) {
  for (std::size_t k = 0; k + 1 < N; ++k) {
    if (line[at + k] != key[k]) return false;
  }
  return true;
}

// The fields the variants read of a timed object's line.
struct Fields {
  FieldSpan dur, pos, dur2, pos2;
};

// The "Dur" and "Pos" fields, of a chord or rest chord (which has a second
// voice) also "Dur2" and "Pos2": the first field of each name after the
// object type.
void FindFields(std::string_view line, std::size_t type_end, ObjectKind kind, Fields& fields) {
  const bool two_voices = kind == ObjectKind::kChord || kind == ObjectKind::kRestChord;
  const auto take = [](FieldSpan& field, std::size_t begin, std::size_t end) {
    if (!field.found) field = {true, begin, end};
  };
  // The first "|" after the object type opens a field. One pass over the
  // line: a field's name is looked at where its "|" is, by its first letter
  // first.
  const std::size_t size = line.size();
  std::size_t i = type_end;
  while (i < size) {
    const std::size_t begin = i + 1;
    std::size_t end = begin;
    while (end < size && line[end] != '|') ++end;
    if (end - begin >= 4 && line[begin + 3] == ':') {
      if (HasKey(line, begin, "Dur:")) {
        take(fields.dur, begin + 4, end);
      } else if (HasKey(line, begin, "Pos:")) {
        take(fields.pos, begin + 4, end);
      }
      // One voice has no more fields to look for.
      if (!two_voices && fields.dur.found && fields.pos.found) break;
    } else if (two_voices && end - begin >= 5 && line[begin + 4] == ':') {
      if (HasKey(line, begin, "Dur2:")) {
        take(fields.dur2, begin + 5, end);
      } else if (HasKey(line, begin, "Pos2:")) {
        take(fields.pos2, begin + 5, end);
      }
    }
    i = end;
  }
}

// How long the object of a line with those fields lasts, into `duration`;
// `tokens` gets what else its "Dur" value holds.
void DurationOf(std::string_view line, const Fields& fields, Duration& duration, DurTokens& tokens) {
  if (!fields.dur.found) {
    duration = {};
    tokens = {};
    return;
  }
  ScanDur(ValueOf(line, fields.dur), duration, tokens);
  if (fields.dur2.found && duration.readable) {
    // Two voices: the object lasts as long as the shorter one.
    const Duration second = ReadDuration(ValueOf(line, fields.dur2));
    if (!second.readable) {
      duration.readable = false;
    } else if (second.ticks < duration.ticks) {
      duration = second;
    }
  }
}

bool IsAccidental(char c) { return c == '#' || c == 'b' || c == 'n' || c == 'x' || c == 'v'; }

// Reads the start of a position from `c` on: an optional accidental, an
// optional minus and the digits, and moves `c` past them. Returns whether
// they make a number a position can have, which goes into `number`.
inline bool ReadPositionNumber(const char*& c, const char* end, int& number) {
  if (c != end && IsAccidental(*c)) ++c;
  const bool negative = c != end && *c == '-';
  if (negative) ++c;
  const char* const digits = c;
  int value = 0;
  // Positions on a staff are small: a longer number is no position.
  for (; c != end && *c >= '0' && *c <= '9'; ++c) {
    if (c - digits < 6) value = value * 10 + (*c - '0');
  }
  number = negative ? -value : value;
  return c != digits && c - digits <= 6;
}

// Calls `take(position)` with each position of a comma-separated value that
// can be read, while it returns true. Returns false when some position
// cannot be read, or `take` returned false.
template <class Take>
bool ForEachPosition(std::string_view value, Take&& take) {
  bool all = true;
  const char* c = value.data();
  const char* const end = c + value.size();
  for (;;) {
    int number = 0;
    const bool readable = ReadPositionNumber(c, end, number);
    bool tied = false;
    for (; c != end && *c != ','; ++c) tied = tied || *c == '^';
    if (!readable) {
      all = false;
    } else if (!take(Position{number, tied})) {
      return false;
    }
    if (c == end) return all;
    ++c;
  }
}

// Position values are a few characters: a plain loop is quicker than a
// library search.
bool HasTie(std::string_view value) {
  return std::any_of(value.begin(), value.end(), [](char c) { return c == '^'; });
}

// The pitches of a note or chord: the position numbers of its "Pos" value,
// accidentals left out. A chord has a few; more than fit in place are kept
// on the heap.
class Pitches {
 public:
  // False when a position cannot be read.
  bool Read(std::string_view pos) {
    return ForEachPosition(pos, [&](const Position& position) {
      if (count_ < few_.size()) {
        few_[count_] = position.number;
      } else {
        more_.push_back(position.number);
      }
      ++count_;
      return true;
    });
  }
  bool Has(int number) const {
    const auto end = few_.begin() + static_cast<std::ptrdiff_t>(std::min(count_, few_.size()));
    return std::find(few_.begin(), end, number) != end ||
           std::find(more_.begin(), more_.end(), number) != more_.end();
  }
  // Each number of this one is one of `other`'s.
  bool In(const Pitches& other) const {
    const auto end = few_.begin() + static_cast<std::ptrdiff_t>(std::min(count_, few_.size()));
    return std::all_of(few_.begin(), end, [&](int n) { return other.Has(n); }) &&
           std::all_of(more_.begin(), more_.end(), [&](int n) { return other.Has(n); });
  }

 private:
  std::array<int, 8> few_{};
  std::size_t count_ = 0;
  std::vector<int> more_;
};

// Whether two notes or chords sound the same pitches; none when a position
// of either cannot be read.
std::optional<bool> SamePitches(const TimedObject& one, const TimedObject& other) {
  if (one.one_pitch && other.one_pitch) return one.pitch == other.pitch;
  Pitches these, those;
  if (!these.Read(one.pos) || !those.Read(other.pos)) return std::nullopt;
  return these.In(those) && those.In(these);
}

// What ties and pitches need of a "Pos" value, in one pass: whether a
// position is tied onward, and whether it is one position that can be read,
// and its number.
void ScanPos(std::string_view pos, TimedObject& object) {
  const char* c = pos.data();
  const char* const end = c + pos.size();
  int number = 0;
  bool one = ReadPositionNumber(c, end, number), tied = false;
  for (; c != end; ++c) {
    tied = tied || *c == '^';
    one = one && *c != ',';
  }
  object.tied_onward = tied;
  object.one_pitch = one;
  object.pitch = number;
}

}  // namespace

bool IsRhythmToken(std::string_view token) {
  const TokenKind kind = Classify(token).kind;
  return kind != TokenKind::kMark && kind != TokenKind::kSlur && kind != TokenKind::kEmpty;
}

Duration ReadDuration(std::string_view value) {
  Duration duration;
  DurTokens tokens;
  ScanDur(value, duration, tokens);
  return duration;
}

Timing ReadTiming(std::string_view line) {
  const std::string_view type = GetObjectType(line);
  Fields fields;
  FindFields(line, 1 + type.size(), KindOf(type), fields);
  Timing timing{fields.dur, {}, fields.pos, fields.pos2};
  DurTokens tokens;
  DurationOf(line, fields, timing.duration, tokens);
  return timing;
}

bool ReadPositions(std::string_view value, std::vector<Position>& positions) {
  return ForEachPosition(value, [&](const Position& position) {
    positions.push_back(position);
    return true;
  });
}

// ---------------------------------------------------------------------------
// Timed objects in the order of the clip.

namespace marks {

void TimedReader::StartBar() {
  onset_ = 0;
  graces_ = 0;
  readable_ = true;
}

void TimedReader::Read(std::string_view line, std::size_t type_end, ObjectKind kind, TimedObject& object) {
  Fields fields;
  FindFields(line, type_end, kind, fields);
  DurTokens dur;
  DurationOf(line, fields, object.duration, dur);
  object.sound = kind == ObjectKind::kRest ? Sound::kRest : kind == ObjectKind::kRestChord ? Sound::kRestChord : Sound::kNote;
  object.marks = object.sound == Sound::kNote && dur.marks;
  object.slur = dur.slur;
  object.dur = ValueOf(line, fields.dur);
  object.pos = ValueOf(line, fields.pos);

  // Its place, and the onset after it.
  object.place = {onset_, object.duration.grace ? graces_ : UINT32_MAX};
  if (!object.duration.readable) {
    readable_ = false;
  } else if (object.duration.grace) {
    ++graces_;
  } else {
    onset_ += object.duration.ticks;
    graces_ = 0;
  }

  // Ties: a position tied in the object before is tied into here, by its
  // number whatever its accidental.
  const std::string_view pos = object.pos;
  ScanPos(pos, object);
  object.tied_into = false;
  if (object.one_pitch) {
    object.tied_into = std::find(tied_.begin(), tied_.end(), object.pitch) != tied_.end();
  } else if (!tied_.empty()) {
    ForEachPosition(pos, [&](const Position& position) {
      object.tied_into = std::find(tied_.begin(), tied_.end(), position.number) != tied_.end();
      return !object.tied_into;
    });
  }
  tied_.clear();
  const auto onward = [&](const Position& position) {
    if (position.tied) tied_.push_back(position.number);
    return true;
  };
  if (object.tied_onward) {
    if (object.one_pitch) {
      tied_.push_back(object.pitch);
    } else {
      ForEachPosition(pos, onward);
    }
  }
  const std::string_view pos2 = ValueOf(line, fields.pos2);
  if (HasTie(pos2)) ForEachPosition(pos2, onward);
  slur_ = dur.slur;
}

}  // namespace marks

// ---------------------------------------------------------------------------
// The rules: pure functions of the first bar and one later bar.

namespace {

// The marks of a "Dur" value, joined by commas; without staccato and
// staccatissimo for a note tied onward.
std::string MarksOf(std::string_view dur, bool tied_onward = false) {
  std::string marks;
  ForEachToken(dur, [&](std::string_view token) {
    if (Classify(token).kind != TokenKind::kMark || (tied_onward && IsStaccato(token))) return;
    if (!marks.empty()) marks += ',';
    marks.append(token);
  });
  return marks;
}

// The first bar: its objects and their marks, its length, the marked span
// and the slurs that lie inside it.
FirstBar ReadFirst(const std::vector<std::string>& head, std::size_t start, MarksVariant variant,
                   marks::TimedReader& reader) {
  FirstBar first;
  first.variant = variant;
  for (std::size_t i = start; i + 1 < head.size(); ++i) {
    const std::string_view line = head[i];
    const std::string_view type = GetObjectType(line);
    const ObjectKind kind = KindOf(type);
    if (!IsNoteLike(kind)) continue;
    TimedObject& object = first.objects.emplace_back();
    reader.Read(line, 1 + type.size(), kind, object);
    first.marks.push_back(object.marks ? MarksOf(object.dur) : std::string());
    first.marks_tied_onward.push_back(object.marks ? MarksOf(object.dur, true) : std::string());
  }
  first.readable = reader.readable();
  first.length = reader.onset();
  std::vector<TimedObject>& objects = first.objects;
  const std::size_t n = objects.size();

  const auto marked = [](const TimedObject& object) { return object.marks; };
  const auto span_first = std::find_if(objects.begin(), objects.end(), marked);
  const bool any_marks = span_first != objects.end();
  if (any_marks) {
    first.span_first = static_cast<std::size_t>(span_first - objects.begin());
    first.span_last = n - 1 - static_cast<std::size_t>(std::find_if(objects.rbegin(), objects.rend(), marked) -
                                                        objects.rbegin());
  }
  // Copy Marks and Slurs: a run of objects holding "Slur" ends on the object
  // after it, which must lie inside the bar.
  if (variant == MarksVariant::kMarksAndSlurs) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!objects[i].slur) continue;
      std::size_t end = i;
      while (end < n && objects[end].slur) ++end;
      if (end < n) first.slurs.push_back({i, end});
      i = end;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
      first.same_pitches_as_next.push_back(SamePitches(objects[i], objects[i + 1]).value_or(false));
    }
  }
  for (TimedObject& object : objects) object.dur = object.pos = {};  // the head's lines are not kept

  first.idle = !first.readable || (!any_marks && first.slurs.empty());
  return first;
}

bool SameShape(const TimedObject& first, const TimedObject& later) {
  return first.place == later.place && first.duration.Matches(later.duration) && first.sound == later.sound;
}

}  // namespace

namespace marks {

bool MarksItsBar(const TimedObject& object) { return object.sound == Sound::kNote && (object.marks || object.slur); }

bool TakesNothing(const FirstBar& first, const LaterBar& bar, const TimedReader& reader) {
  return bar.slur_into || !reader.readable() || reader.onset() > first.length ||
         (!bar.objects.empty() && MarksItsBar(bar.objects.back()));
}

}  // namespace marks

namespace {

using marks::MarksItsBar;

// Where a later bar repeats the first bar: objects[first_begin] on of the
// first bar face bar.objects[later_begin] on, `count` of them.
struct Repeat {
  std::size_t first_begin, later_begin, count;
};

// Whether `bar` takes marks, and where it faces the first bar:
// - the writer has marked none of its notes and chords, and no slur comes
//   into it;
// - it has the first bar's length, and over the marked span (with slurs:
//   from its first timed object to its last) its timed objects are the
//   first bar's.
std::optional<Repeat> TakesMarks(const FirstBar& first, const LaterBar& bar) {
  if (!bar.readable || bar.length != first.length || bar.slur_into) return std::nullopt;
  if (std::any_of(bar.objects.begin(), bar.objects.end(), MarksItsBar)) return std::nullopt;

  Repeat repeat{0, 0, first.objects.size()};
  if (first.variant == MarksVariant::kMarks) {
    const marks::Place begin = first.objects[first.span_first].place, last = first.objects[first.span_last].place;
    const auto at = [](const TimedObject& object, const marks::Place& place) { return object.place < place; };
    const auto from = std::lower_bound(bar.objects.begin(), bar.objects.end(), begin, at);
    const auto to = std::find_if(from, bar.objects.end(), [&](const TimedObject& o) { return last < o.place; });
    repeat = {first.span_first, static_cast<std::size_t>(from - bar.objects.begin()),
              first.span_last - first.span_first + 1};
    if (static_cast<std::size_t>(to - from) != repeat.count) return std::nullopt;
  } else if (bar.objects.size() != first.objects.size()) {
    return std::nullopt;
  }
  for (std::size_t k = 0; k < repeat.count; ++k) {
    if (!SameShape(first.objects[repeat.first_begin + k], bar.objects[repeat.later_begin + k])) return std::nullopt;
  }
  return repeat;
}

// Whether `slur` of the first bar goes into `bar`, which repeats the whole
// first bar: every object it covers faces a note or chord not tied into,
// none of its run is tied onward (its end may be), and two neighbours it
// joins sound the same pitches only where the first bar's two do.
bool SlurFits(const FirstBar& first, const FirstBar::Slur& slur, const LaterBar& bar) {
  for (std::size_t i = slur.first; i <= slur.end; ++i) {
    const TimedObject& object = bar.objects[i];
    if (object.sound != Sound::kNote || object.tied_into) return false;
    if (i < slur.end && object.tied_onward) return false;
  }
  for (std::size_t i = slur.first; i < slur.end; ++i) {
    const std::optional<bool> same = SamePitches(bar.objects[i], bar.objects[i + 1]);
    if (!same || (*same && !first.same_pitches_as_next[i])) return false;
  }
  return true;
}

}  // namespace

namespace marks {

// The new "Dur" value: the note's own rhythm tokens as they stand, then the
// marks it is given, then "Slur" when a slur goes on from it. A note of a bar
// that takes marks has no marks or slur of its own: its tokens, but empty
// ones, are its rhythm.
char* Given::WriteDur(std::string_view own, char* out) const {
  bool first = true;
  const auto put = [&](std::string_view token) {
    if (token.empty()) return;
    if (!first) *out++ = ',';
    out = std::copy(token.begin(), token.end(), out);
    first = false;
  };
  ForEachToken(own, put);
  put(marks);
  if (slur) put("Slur");
  return out;
}

}  // namespace marks

namespace {

// Calls `put(i, given)` with each object i of `bar` that takes something,
// and what: the marks of the first bar's object at its place (a note tied
// onward takes no staccato or staccatissimo, one tied into nothing), and
// with slurs "Slur" where a slur of the first bar that fits goes on from it.
// `fits` is scratch.
template <class Put>
void DecideBar(const FirstBar& first, const LaterBar& bar, std::vector<char>& fits, Put&& put) {
  const std::optional<Repeat> repeat = TakesMarks(first, bar);
  if (!repeat) return;
  fits.resize(first.slurs.size());
  for (std::size_t s = 0; s < first.slurs.size(); ++s) fits[s] = SlurFits(first, first.slurs[s], bar) ? 1 : 0;
  for (std::size_t k = 0; k < repeat->count; ++k) {
    const std::size_t i = repeat->later_begin + k, at = repeat->first_begin + k;
    const TimedObject& note = bar.objects[i];
    if (note.sound != Sound::kNote || note.tied_into) continue;
    bool slur = false;
    for (std::size_t s = 0; s < first.slurs.size(); ++s) {
      slur = slur || (fits[s] != 0 && first.slurs[s].first <= at && at < first.slurs[s].end);
    }
    const marks::Given given{note.tied_onward ? first.marks_tied_onward[at] : first.marks[at], slur};
    if (!given.marks.empty() || given.slur) put(i, given);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The walk: one later bar at a time.

MarksCopier::MarksCopier(const std::vector<std::string>& head, std::size_t start, MarksVariant variant) {
  reader_.StartBar();
  first_ = ReadFirst(head, start, variant, reader_);
  if (!first_.idle) held_text_.reserve(kMaxBarBytes);
  StartBar();
}

void MarksCopier::StartBar() {
  reader_.StartBar();
  bar_.slur_into = reader_.slur_before();
  bar_.objects = {};
  as_is_ = marks::TakesNothing(first_, bar_, reader_);
}

void MarksCopier::Begin() {
  ready_.clear();
  if (released_) {
    held_.clear();
    held_text_.clear();
    released_ = false;
  }
}

bool MarksCopier::Take(std::string_view line) {
  Begin();
  const std::string_view type = GetObjectType(line);
  const ObjectKind kind = KindOf(type);
  if (kind == ObjectKind::kBar || kind == ObjectKind::kEmpty) {
    EndBar();
    StartBar();
    if (ready_.empty()) return true;
    ready_.push_back({line, LineFate::kKept});
    return false;
  }
  const bool timed = IsNoteLike(kind);
  if (as_is_) {
    if (timed) reader_.Read(line, 1 + type.size(), kind, passing_);
    return true;
  }
  HeldLine held{held_text_.size(), line.size()};
  if (timed) {
    TimedObject& object = NextObject();
    reader_.Read(line, 1 + type.size(), kind, object);
    if (marks::TakesNothing(first_, bar_, reader_)) return GoesAsItIs(line);
    if (!Holds(line)) return GoesAsItIs(line);
    // Its views go with its line into the held text.
    const char* const moved = held_text_.data() + held.begin;
    object.dur = {moved + (object.dur.data() - line.data()), object.dur.size()};
    object.pos = {moved + (object.pos.data() - line.data()), object.pos.size()};
    held.object = bar_.objects.size() - 1;
  } else if (!Holds(line)) {
    return GoesAsItIs(line);
  }
  held_text_.append(line);
  held_.push_back(held);
  return false;
}

TimedObject& MarksCopier::NextObject() {
  const std::size_t count = bar_.objects.size();
  if (count == objects_.size()) objects_.emplace_back();
  bar_.objects = {objects_.data(), count + 1};
  return objects_[count];
}

bool MarksCopier::Holds(std::string_view line) const {
  return held_.size() < kMaxBarLines && held_text_.size() + line.size() <= kMaxBarBytes;
}

// The bar takes nothing, or is too long to hold: what is held of it goes
// out now, and the rest of it as it comes.
bool MarksCopier::GoesAsItIs(std::string_view line) {
  as_is_ = true;
  Release();
  if (ready_.empty()) return true;
  ready_.push_back({line, LineFate::kKept});
  return false;
}

void MarksCopier::Finish() {
  Begin();
  EndBar();
}

// The held bar, decided: each note that takes marks gets its new "Dur"
// value.
void MarksCopier::EndBar() {
  changes_.clear();
  if (!as_is_ && !bar_.objects.empty()) {
    bar_.readable = reader_.readable();
    bar_.length = reader_.onset();
    DecideBar(first_, bar_, fits_,
              [&](std::size_t object, const marks::Given& given) { changes_.push_back({object, given}); });
  }
  Release();
}

void MarksCopier::Release() {
  if (held_.empty()) return;
  // A changed line is at most its old line and the room its new "Dur" value
  // may take: room for all of them is made at once, so that the views of
  // ready_ stay valid.
  const std::size_t room =
      std::accumulate(changes_.begin(), changes_.end(), held_text_.size(), [&](std::size_t sum, const Change& change) {
        return sum + change.given.MostSize(bar_.objects[change.object].dur);
      });
  new_text_.resize(room);
  char* out = new_text_.data();
  const std::string_view text = held_text_;
  auto change = changes_.begin();
  for (const HeldLine& held : held_) {
    const std::string_view line = text.substr(held.begin, held.size);
    if (change == changes_.end() || held.object != change->object) {
      ready_.push_back({line, LineFate::kKept});
      continue;
    }
    const std::string_view dur = bar_.objects[change->object].dur;
    const auto dur_begin = static_cast<std::size_t>(dur.data() - line.data());
    char* const begin = out;
    out = std::copy_n(line.data(), dur_begin, out);
    out = change->given.WriteDur(dur, out);
    out = std::copy(line.begin() + static_cast<std::ptrdiff_t>(dur_begin + dur.size()), line.end(), out);
    ready_.push_back({{begin, static_cast<std::size_t>(out - begin)}, LineFate::kChanged});
    ++change;
  }
  changes_.clear();
  released_ = true;
}

bool CopyMarks(ClipLineList& list, MarksVariant variant) {
  return detail::WalkInPlace(list, [&](auto&& next, auto&& emit) { return MarksWalk(variant, next, emit); });
}

}  // namespace brevant
