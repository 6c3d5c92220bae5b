#include "figure.h"

#include <algorithm>
#include <array>

namespace brevant {

namespace {

// Where `c` stands in `text` from `from` on, or the end of `text`. Fields and
// tokens are a few characters long: a plain loop finds their ends sooner
// than a library search, whose call costs more than the search itself.
std::size_t FindOrEnd(std::string_view text, char c, std::size_t from = 0) {
  while (from < text.size() && text[from] != c) ++from;
  return from;
}

// ---------------------------------------------------------------------------
// Fields.

std::string_view ValueOf(std::string_view line, const FieldSpan& field) {
  return line.substr(field.begin, field.end - field.begin);
}

// Calls `take(name, begin, end)` with each field of `line` after its object
// type, which ends at `type_end`, and where its value lies: each "|" there
// opens a field, its name running up to the first ":" in it. A field without
// a colon has no value.
template <class Take>
void ForEachField(std::string_view line, std::size_t type_end, Take&& take) {
  std::size_t at = type_end;
  while (at < line.size()) {
    const std::size_t begin = at + 1;
    std::size_t colon = begin;
    while (colon < line.size() && line[colon] != ':' && line[colon] != '|') ++colon;
    const std::size_t end = FindOrEnd(line, '|', colon);
    if (colon != end && !take(line.substr(begin, colon - begin), colon + 1, end)) return;
    at = end;
  }
}

// A field's span is set member by member: a whole one built and copied just
// after would make the processor wait for its pieces to come together.
void SetSpan(FieldSpan& field, std::size_t begin, std::size_t end) {
  field.found = true;
  field.begin = begin;
  field.end = end;
}

// The first field of that name after the object type.
FieldSpan FieldOf(std::string_view line, std::size_t type_end, std::string_view name) {
  FieldSpan found;
  ForEachField(line, type_end, [&](std::string_view field, std::size_t begin, std::size_t end) {
    if (field != name) return true;
    SetSpan(found, begin, end);
    return false;
  });
  return found;
}

std::string_view FieldValue(std::string_view line, std::size_t type_end, std::string_view name) {
  const FieldSpan field = FieldOf(line, type_end, name);
  return field.found ? ValueOf(line, field) : std::string_view();
}

// The fields a timed object's line is read by: "Dur" and "Pos", and of a
// chord or rest chord (which has a second voice) also "Dur2" and "Pos2"; the
// first of each name.
struct TimedFields {
  FieldSpan dur, pos, dur2, pos2;
};

TimedFields FindTimedFields(std::string_view line, std::size_t type_end, ObjectKind kind) {
  const bool two_voices = kind == ObjectKind::kChord || kind == ObjectKind::kRestChord;
  TimedFields fields;
  ForEachField(line, type_end, [&](std::string_view name, std::size_t begin, std::size_t end) {
    FieldSpan* field = nullptr;
    if (name == "Dur") {
      field = &fields.dur;
    } else if (name == "Pos") {
      field = &fields.pos;
    } else if (two_voices && name == "Dur2") {
      field = &fields.dur2;
    } else if (two_voices && name == "Pos2") {
      field = &fields.pos2;
    }
    if (field != nullptr && !field->found) SetSpan(*field, begin, end);
    // A note or rest has no second voice to look for.
    return two_voices || !fields.dur.found || !fields.pos.found;
  });
  return fields;
}

// ---------------------------------------------------------------------------
// The tokens of a "Dur" value.

enum class TokenKind { kEmpty, kMark, kSlur, kNoteValue, kDotted, kDoubleDotted, kTriplet, kGrace };

struct Token {
  std::string_view text;
  TokenKind kind;
  std::uint32_t ticks = 0;  // of a note value
};

constexpr std::array kTokens = {
    Token{"Whole", TokenKind::kNoteValue, kWholeNoteTicks},
    Token{"Half", TokenKind::kNoteValue, kWholeNoteTicks / 2},
    Token{"4th", TokenKind::kNoteValue, kWholeNoteTicks / 4},
    Token{"8th", TokenKind::kNoteValue, kWholeNoteTicks / 8},
    Token{"16th", TokenKind::kNoteValue, kWholeNoteTicks / 16},
    Token{"32nd", TokenKind::kNoteValue, kWholeNoteTicks / 32},
    Token{"64th", TokenKind::kNoteValue, kWholeNoteTicks / 64},
    Token{"Dotted", TokenKind::kDotted},
    Token{"DblDotted", TokenKind::kDoubleDotted},
    Token{"Triplet", TokenKind::kTriplet},
    Token{"Triplet=First", TokenKind::kTriplet},
    Token{"Triplet=End", TokenKind::kTriplet},
    Token{"Grace", TokenKind::kGrace},
    Token{"Slur", TokenKind::kSlur},
};

// Whether two tokens are the same. They are a few characters long: a plain
// loop compares them sooner than a library call.
bool SameToken(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Any other token that is not empty is a mark.
Token Classify(std::string_view text) {
  if (text.empty()) return {text, TokenKind::kEmpty};
  const auto known =
      std::find_if(kTokens.begin(), kTokens.end(), [&](const Token& t) { return SameToken(t.text, text); });
  return known != kTokens.end() ? *known : Token{text, TokenKind::kMark};
}

// What a "Dur" value holds.
struct DurValue {
  Duration duration;
  bool marks = false;
  bool slur = false;
};

DurValue ReadDur(std::string_view value) {
  DurValue read;
  int note_values = 0;
  std::uint32_t ticks = 0;
  bool dotted = false, double_dotted = false, triplet = false;
  ForEachToken(value, [&](std::string_view text) {
    const Token token = Classify(text);
    switch (token.kind) {
      case TokenKind::kNoteValue: ++note_values; ticks = token.ticks; break;
      case TokenKind::kDotted: dotted = true; break;
      case TokenKind::kDoubleDotted: double_dotted = true; break;
      case TokenKind::kTriplet: triplet = true; break;
      case TokenKind::kGrace: read.duration.grace = true; break;
      case TokenKind::kSlur: read.slur = true; break;
      case TokenKind::kMark: read.marks = true; break;
      case TokenKind::kEmpty: break;
    }
  });
  Duration& duration = read.duration;
  duration.readable = note_values == 1 && !(dotted && double_dotted);
  // A 64th is 12 ticks, so each factor leaves a whole number.
  if (dotted) ticks = ticks * 3 / 2;
  if (double_dotted) ticks = ticks * 7 / 4;
  if (triplet) ticks = ticks * 2 / 3;
  duration.ticks = duration.readable && !duration.grace ? ticks : 0;
  return read;
}

// How long the object of a line with those fields lasts: two voices last
// as long as the shorter one, and cannot be read when either cannot.
Duration Lasting(const DurValue& dur, const FieldSpan& dur2, const Duration& second) {
  if (!dur2.found || !dur.duration.readable) return dur.duration;
  if (!second.readable) return {};
  return second.ticks < dur.duration.ticks ? second : dur.duration;
}

// ---------------------------------------------------------------------------
// Positions.

bool IsAccidental(char c) { return c == '#' || c == 'b' || c == 'n' || c == 'x' || c == 'v'; }

// Positions on a staff are small: a longer number is no position.
constexpr std::size_t kMostDigits = 6;

// Reads one position: an optional accidental, an optional minus and the
// digits, then what follows up to the next comma. Returns whether it is a
// position, with its number and whether it is tied onward.
bool ReadPosition(std::string_view text, Position& position) {
  std::size_t i = 0;
  if (i < text.size() && IsAccidental(text[i])) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  const std::size_t digits = i;
  int value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (i - digits < kMostDigits) value = value * 10 + (text[i] - '0');
  }
  position = {negative ? -value : value, FindOrEnd(text, '^', i) != text.size()};
  return i != digits && i - digits <= kMostDigits;
}

// Calls `take(position)` with each position of a comma-separated value that
// can be read, while it returns true. Returns false when some position
// cannot be read, or `take` returned false.
template <class Take>
bool ForEachPosition(std::string_view value, Take&& take) {
  bool all = true;
  bool more = true;
  ForEachToken(value, [&](std::string_view text) {
    if (!more) return;
    Position position{};
    if (!ReadPosition(text, position)) {
      all = false;
    } else if (!take(position)) {
      more = false;
    }
  });
  return all && more;
}

// Whether `test` holds for a position of `value` that can be read.
template <class Test>
bool AnyPosition(std::string_view value, Test&& test) {
  bool any = false;
  ForEachPosition(value, [&](const Position& position) {
    any = test(position);
    return !any;
  });
  return any;
}

bool HasNumber(std::string_view pos, int number) {
  return AnyPosition(pos, [&](const Position& position) { return position.number == number; });
}

bool HasTie(std::string_view value) { return FindOrEnd(value, '^') != value.size(); }

}  // namespace

bool IsMark(std::string_view token) { return Classify(token).kind == TokenKind::kMark; }

bool IsStaccato(std::string_view token) { return token == "Staccato" || token == "Staccatissimo"; }

Duration ReadDuration(std::string_view value) { return ReadDur(value).duration; }

Timing ReadTiming(std::string_view line) {
  const std::string_view type = GetObjectType(line);
  const TimedFields fields = FindTimedFields(line, 1 + type.size(), KindOf(type));
  Timing timing{fields.dur, {}, fields.pos, fields.pos2};
  if (fields.dur.found) {
    timing.duration = Lasting(ReadDur(ValueOf(line, fields.dur)), fields.dur2,
                              fields.dur2.found ? ReadDuration(ValueOf(line, fields.dur2)) : Duration{});
  }
  return timing;
}

bool ReadPositions(std::string_view value, std::vector<Position>& positions) {
  return ForEachPosition(value, [&](const Position& position) {
    positions.push_back(position);
    return true;
  });
}

std::optional<bool> SamePitches(const TimedObject& one, const TimedObject& other) {
  const std::string_view pos = one.pos, other_pos = other.pos;
  // Two notes: their numbers.
  if (FindOrEnd(pos, ',') == pos.size() && FindOrEnd(other_pos, ',') == other_pos.size()) {
    Position position{}, other_position{};
    if (!ReadPosition(pos, position) || !ReadPosition(other_pos, other_position)) return std::nullopt;
    return position.number == other_position.number;
  }
  bool same = true;
  const auto each_in = [&](std::string_view these, std::string_view those) {
    return ForEachPosition(these, [&](const Position& position) {
      same = same && HasNumber(those, position.number);
      return true;
    });
  };
  const bool readable = each_in(pos, other_pos);
  if (!each_in(other_pos, pos) || !readable) return std::nullopt;
  return same;
}

std::optional<int> HighestPosition(const TimedObject& object) {
  // A note: its number.
  if (FindOrEnd(object.pos, ',') == object.pos.size()) {
    Position position{};
    return ReadPosition(object.pos, position) ? std::optional<int>(position.number) : std::nullopt;
  }
  std::optional<int> highest;
  if (!ForEachPosition(object.pos, [&](const Position& position) {
        highest = std::max(highest.value_or(position.number), position.number);
        return true;
      })) {
    return std::nullopt;
  }
  return highest;
}

FigureDifference CompareFigure(const TimedObject& first, const TimedObject& later) {
  if (first.place != later.place || !first.duration.Matches(later.duration) || first.rest() != later.rest()) {
    return FigureDifference::kRhythm;
  }
  if (first.tied_onward_anywhere() != later.tied_onward_anywhere() || first.tied_into != later.tied_into) {
    return FigureDifference::kTie;
  }
  if (first.second_voice != later.second_voice || (first.second_voice && !first.second.Matches(later.second))) {
    return FigureDifference::kSecondVoice;
  }
  return FigureDifference::kNone;
}

bool IsSustainPedal(std::string_view type) { return type == "SustainPedal"; }

bool PutsPedalDown(std::string_view line, std::size_t type_end) {
  return FieldValue(line, type_end, "Status") != "Released";
}

bool IsWritersAccent(std::string_view line, std::string_view type) {
  if (type != "DynamicVariance") return false;
  const std::string_view style = FieldValue(line, 1 + type.size(), "Style");
  return style == "Sforzando" || style == "Rinforzando";
}

void ClipReader::StartBar() {
  onset_ = 0;
  graces_ = 0;
  readable_ = true;
}

bool ClipReader::TiedInto(std::string_view pos) const {
  if (tied_.empty()) return false;
  return AnyPosition(pos, [&](const Position& position) {
    return std::find(tied_.begin(), tied_.end(), position.number) != tied_.end();
  });
}

void ClipReader::Peek(std::string_view line, std::size_t type_end, ObjectKind kind, TimedObject& object) const {
  const TimedFields fields = FindTimedFields(line, type_end, kind);
  const DurValue dur = fields.dur.found ? ReadDur(ValueOf(line, fields.dur)) : DurValue{};
  object.kind = kind;
  object.second_voice = fields.dur2.found;
  object.second = fields.dur2.found ? ReadDuration(ValueOf(line, fields.dur2)) : Duration{};
  object.duration = fields.dur.found ? Lasting(dur, fields.dur2, object.second) : Duration{};
  object.marks = !object.rest() && dur.marks;
  object.slur = dur.slur;
  object.dur = fields.dur.found ? ValueOf(line, fields.dur) : std::string_view();
  object.pos = fields.pos.found ? ValueOf(line, fields.pos) : std::string_view();
  object.pos2 = fields.pos2.found ? ValueOf(line, fields.pos2) : std::string_view();
  object.place = {onset_, object.duration.grace ? graces_ : UINT32_MAX};
  // Ties, by a position's number whatever its accidental.
  object.tied_into = TiedInto(object.pos);
  object.tied_onward = HasTie(object.pos);
  object.tied_on_in_pos2 = HasTie(object.pos2);
}

void ClipReader::ReadTimed(std::string_view line, std::size_t type_end, ObjectKind kind, TimedObject& object) {
  Peek(line, type_end, kind, object);
  // The onset after it.
  if (!object.duration.readable) {
    readable_ = false;
  } else if (object.duration.grace) {
    ++graces_;
  } else {
    onset_ += object.duration.ticks;
    graces_ = 0;
  }
  // What it ties onward.
  tied_.clear();
  const auto onward = [&](const Position& position) {
    if (position.tied) tied_.push_back(position.number);
    return true;
  };
  if (object.tied_onward) ForEachPosition(object.pos, onward);
  if (object.tied_on_in_pos2) ForEachPosition(object.pos2, onward);
  slur_ = object.slur;
}

}  // namespace brevant
