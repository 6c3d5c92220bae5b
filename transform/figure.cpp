#include "figure.h"

#include <algorithm>

namespace brevant {

namespace {

// ---------------------------------------------------------------------------
// The tokens of a "Dur" value.

enum class TokenKind { kEmpty, kMark, kSlur, kNoteValue, kDotted, kDoubleDotted, kTriplet, kGrace };

// A token's kind, and the ticks of a note value. Any other token that is not
// empty is a mark.
TokenKind Classify(std::string_view text, std::uint32_t& ticks) {
  const auto value = [&](std::uint32_t of) {
    ticks = of;
    return TokenKind::kNoteValue;
  };
  switch (text.size()) {
    case 0: return TokenKind::kEmpty;
    case 3:
      if (text == "4th") return value(kWholeNoteTicks / 4);
      if (text == "8th") return value(kWholeNoteTicks / 8);
      break;
    case 4:
      if (text == "Half") return value(kWholeNoteTicks / 2);
      if (text == "16th") return value(kWholeNoteTicks / 16);
      if (text == "32nd") return value(kWholeNoteTicks / 32);
      if (text == "64th") return value(kWholeNoteTicks / 64);
      if (text == "Slur") return TokenKind::kSlur;
      break;
    case 5:
      if (text == "Whole") return value(kWholeNoteTicks);
      if (text == "Grace") return TokenKind::kGrace;
      break;
    case 6:
      if (text == "Dotted") return TokenKind::kDotted;
      break;
    case 9:
      if (text == "DblDotted") return TokenKind::kDoubleDotted;
      break;
    default:
      if (text == "Triplet" || text == "Triplet=First" || text == "Triplet=End") return TokenKind::kTriplet;
      break;
  }
  return TokenKind::kMark;
}

// The duration of a "Dur" value; `object`'s has_mark and slurred tell
// whether it holds a mark and "Slur".
Duration ReadDuration(std::string_view dur, bool& has_mark, bool& slurred) {
  Duration duration;
  int note_values = 0;
  std::uint32_t ticks = 0;
  bool dotted = false, double_dotted = false, triplet = false;
  has_mark = slurred = false;
  ForEachToken(dur, [&](std::string_view text) {
    switch (Classify(text, ticks)) {
      case TokenKind::kNoteValue: ++note_values; break;
      case TokenKind::kDotted: dotted = true; break;
      case TokenKind::kDoubleDotted: double_dotted = true; break;
      case TokenKind::kTriplet: triplet = true; break;
      case TokenKind::kGrace: duration.grace = true; break;
      case TokenKind::kSlur: slurred = true; break;
      case TokenKind::kMark: has_mark = true; break;
      case TokenKind::kEmpty: break;
    }
  });
  duration.readable = note_values == 1 && !(dotted && double_dotted);
  // A 64th is 12 ticks, so each factor leaves a whole number.
  if (dotted) ticks = ticks * 3 / 2;
  if (double_dotted) ticks = ticks * 7 / 4;
  if (triplet) ticks = ticks * 2 / 3;
  duration.ticks = duration.readable && !duration.grace ? ticks : 0;
  return duration;
}

// ---------------------------------------------------------------------------
// Positions.

// A position of a "Pos" or "Pos2" value: its number, and whether it is tied
// onward ("^" in what follows the number).
struct Position {
  int number;
  bool tied;
};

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

// ---------------------------------------------------------------------------
// Texts.

// `text` without the blanks around it.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameLetters(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == y; });
}

// The accents a writer spells as a text, in small letters.
constexpr std::string_view kAccentTexts[] = {"sf", "sfz", "sffz", "fz", "ffz", "rf", "rfz", "sfp", "sfzp"};

bool SpellsAnAccent(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '"') text.remove_prefix(1);
  if (!text.empty() && text.back() == '"') text.remove_suffix(1);
  text = Trimmed(text);
  return std::any_of(std::begin(kAccentTexts), std::end(kAccentTexts),
                     [&](std::string_view accent) { return SameLetters(text, accent); });
}

}  // namespace

bool IsMark(std::string_view token) {
  std::uint32_t ticks = 0;
  return Classify(token, ticks) == TokenKind::kMark;
}

bool IsStaccato(std::string_view token) { return token == "Staccato" || token == "Staccatissimo"; }

std::optional<bool> SamePitches(const TimedObject& one, const TimedObject& other) {
  if (!one.pitches_readable || !other.pitches_readable) return std::nullopt;
  const auto each_in = [](const TimedObject& these, const TimedObject& those) {
    if (these.positions > TimedObject::kFewPositions || those.positions > TimedObject::kFewPositions) {
      bool same = true;
      ForEachPosition(these.pos, [&](const Position& position) {
        same = same && HasNumber(those.pos, position.number);
        return same;
      });
      return same;
    }
    const auto end = those.numbers.begin() + those.positions;
    return std::all_of(these.numbers.begin(), these.numbers.begin() + these.positions,
                       [&](int number) { return std::find(those.numbers.begin(), end, number) != end; });
  };
  return each_in(one, other) && each_in(other, one);
}

std::optional<int> HighestPosition(const TimedObject& object) { return object.highest; }

bool SameRhythm(const TimedObject& first, const TimedObject& later) {
  return first.place == later.place && first.duration.Matches(later.duration) && first.rest() == later.rest();
}

bool SameTies(const TimedObject& first, const TimedObject& later) {
  return first.tied_onward_anywhere() == later.tied_onward_anywhere() && first.tied_into == later.tied_into;
}

bool SameSecondVoice(const TimedObject& first, const TimedObject& later) {
  return first.second_voice == later.second_voice && (!first.second_voice || first.second.Matches(later.second));
}

OtherLine ReadOther(const ClipLine& line) {
  OtherLine other;
  const auto field = [&](std::string_view name) {
    std::string_view found;
    ForEachField(line.text, line.fields(), [&](std::string_view field_name, std::string_view value) {
      if (field_name == name) found = value;
      return field_name != name;
    });
    return found;
  };
  if (line.type() == "SustainPedal") {
    other.pedal_mark = true;
    other.pedal_down = field("Status") != "Released";
  } else if (line.type() == "DynamicVariance") {
    const std::string_view style = field("Style");
    other.writers_accent = style == "Sforzando" || style == "Rinforzando";
  } else if (line.type() == "Text") {
    other.accent_text = SpellsAnAccent(field("Text"));
  }
  return other;
}

void ClipReader::StartBar() {
  onset_ = 0;
  graces_ = 0;
  readable_ = true;
}

void ClipReader::Peek(const ClipLine& line, TimedObject& object) const {
  // The first "Dur" and "Pos" field, and of a chord or rest chord (which has
  // a second voice) also the first "Dur2" and "Pos2": each field's name runs
  // to the first ":" before the next "|".
  const std::string_view text = line.text;
  const bool two_voices = line.kind == ObjectKind::kChord || line.kind == ObjectKind::kRestChord;
  bool has_dur = false, has_pos = false, has_dur2 = false, has_pos2 = false;
  object = TimedObject{};
  object.kind = line.kind;
  Duration first_voice;
  for (std::size_t at = line.fields(); at < text.size() && (two_voices || !has_dur || !has_pos);) {
    std::size_t colon = at + 1;
    while (colon < text.size() && text[colon] != ':' && text[colon] != '|') ++colon;
    if (colon == text.size() || text[colon] == '|') {
      at = colon;
      continue;
    }
    const std::string_view name = text.substr(at + 1, colon - at - 1);
    at = FindOrEnd(text, '|', colon + 1);
    const std::string_view value = text.substr(colon + 1, at - colon - 1);
    if (!has_dur && name == "Dur") {
      has_dur = true;
      object.dur = value;
      first_voice = ReadDuration(value, object.has_mark, object.slurred);
    } else if (!has_pos && name == "Pos") {
      has_pos = true;
      object.pos = value;
    } else if (two_voices && !has_dur2 && name == "Dur2") {
      has_dur2 = true;
      bool unused = false;
      object.second_voice = true;
      object.second = ReadDuration(value, unused, unused);
    } else if (two_voices && !has_pos2 && name == "Pos2") {
      has_pos2 = true;
      object.pos2 = value;
    }
  }
  // Two voices last as long as the shorter one, and cannot be read when
  // either cannot.
  object.duration = first_voice;
  if (has_dur && has_dur2 && first_voice.readable) {
    object.duration = !object.second.readable ? Duration{}
                      : object.second.ticks < first_voice.ticks ? object.second
                                                                : first_voice;
  }
  object.place = {onset_, object.duration.grace ? graces_ : UINT32_MAX};
  // The positions, read once; ties by a position's number whatever its
  // accidental.
  object.pitches_readable = ForEachPosition(object.pos, [&](const Position& position) {
    if (object.positions < TimedObject::kFewPositions) object.numbers[object.positions] = position.number;
    if (object.positions <= TimedObject::kFewPositions) ++object.positions;
    object.highest = std::max(object.highest.value_or(position.number), position.number);
    object.tied_into = object.tied_into || std::find(tied_.begin(), tied_.end(), position.number) != tied_.end();
    object.tied_onward = object.tied_onward || position.tied;
    return true;
  });
  if (!object.pitches_readable) object.highest.reset();
  object.tied_onward = HasTie(object.pos);
  object.tied_on_in_pos2 = HasTie(object.pos2);
}

void ClipReader::Advance(const TimedObject& object) {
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
  slur_ = object.slurred;
}

}  // namespace brevant
