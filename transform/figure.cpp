#include "figure.h"

#include <algorithm>
#include <cstring>

namespace brevant {

namespace {

// ---------------------------------------------------------------------------
// The tokens of a "Dur" value.

enum class TokenKind { kEmpty, kMark, kSlur, kNoteValue, kDotted, kDoubleDotted, kTriplet, kGrace };

// Whether `word` stands in `line` at `at`, followed by what ends a token of
// a value: a comma, a "|" or the end of the line.
template <std::size_t N>
bool TokenAt(std::string_view line, std::size_t at, const char (&word)[N]) {
  constexpr std::size_t n = N - 1;
  return line.size() - at >= n && std::memcmp(line.data() + at, word, n) == 0 &&
         (line.size() == at + n || line[at + n] == ',' || line[at + n] == '|');
}

// The kind of the token at `at` in `line`, the ticks of a note value, and
// where it ends; rhythm is told by its letters without a search.
TokenKind TokenFrom(std::string_view line, std::size_t& at, std::uint32_t& ticks) {
  const auto is = [&](const auto& word, TokenKind kind, std::uint32_t of = 0) {
    if (!TokenAt(line, at, word)) return false;
    at += sizeof(word) - 1;
    ticks = kind == TokenKind::kNoteValue ? of : ticks;
    return true;
  };
  if (at < line.size()) {
    switch (line[at]) {
      case '4': if (is("4th", TokenKind::kNoteValue, kWholeNoteTicks / 4)) return TokenKind::kNoteValue; break;
      case '8': if (is("8th", TokenKind::kNoteValue, kWholeNoteTicks / 8)) return TokenKind::kNoteValue; break;
      case '1': if (is("16th", TokenKind::kNoteValue, kWholeNoteTicks / 16)) return TokenKind::kNoteValue; break;
      case '3': if (is("32nd", TokenKind::kNoteValue, kWholeNoteTicks / 32)) return TokenKind::kNoteValue; break;
      case '6': if (is("64th", TokenKind::kNoteValue, kWholeNoteTicks / 64)) return TokenKind::kNoteValue; break;
      case 'H': if (is("Half", TokenKind::kNoteValue, kWholeNoteTicks / 2)) return TokenKind::kNoteValue; break;
      case 'W': if (is("Whole", TokenKind::kNoteValue, kWholeNoteTicks)) return TokenKind::kNoteValue; break;
      case 'S': if (is("Slur", TokenKind::kSlur)) return TokenKind::kSlur; break;
      case 'G': if (is("Grace", TokenKind::kGrace)) return TokenKind::kGrace; break;
      case 'D':
        if (is("Dotted", TokenKind::kDotted)) return TokenKind::kDotted;
        if (is("DblDotted", TokenKind::kDoubleDotted)) return TokenKind::kDoubleDotted;
        break;
      case 'T':
        if (is("Triplet", TokenKind::kTriplet) || is("Triplet=First", TokenKind::kTriplet) ||
            is("Triplet=End", TokenKind::kTriplet)) {
          return TokenKind::kTriplet;
        }
        break;
      default: break;
    }
  }
  const std::size_t begin = at;
  while (at < line.size() && line[at] != ',' && line[at] != '|') ++at;
  return at == begin ? TokenKind::kEmpty : TokenKind::kMark;
}

// Reads the "Dur" value that begins at `from` in `line` and ends at the next
// "|": its duration, and whether it holds a mark and "Slur". Returns where
// it ends.
std::size_t ReadDuration(std::string_view line, std::size_t from, Duration& duration, bool& has_mark,
                         bool& slurred) {
  duration = {};
  int note_values = 0;
  std::uint32_t ticks = 0;
  bool dotted = false, double_dotted = false, triplet = false;
  has_mark = slurred = false;
  std::size_t at = from;
  for (;;) {
    switch (TokenFrom(line, at, ticks)) {
      case TokenKind::kNoteValue: ++note_values; break;
      case TokenKind::kDotted: dotted = true; break;
      case TokenKind::kDoubleDotted: double_dotted = true; break;
      case TokenKind::kTriplet: triplet = true; break;
      case TokenKind::kGrace: duration.grace = true; break;
      case TokenKind::kSlur: slurred = true; break;
      case TokenKind::kMark: has_mark = true; break;
      case TokenKind::kEmpty: break;
    }
    if (at == line.size() || line[at] == '|') break;
    ++at;
  }
  duration.readable = note_values == 1 && !(dotted && double_dotted);
  // A 64th is 12 ticks, so each factor leaves a whole number.
  if (dotted) ticks = ticks * 3 / 2;
  if (double_dotted) ticks = ticks * 7 / 4;
  if (triplet) ticks = ticks * 2 / 3;
  duration.ticks = duration.readable && !duration.grace ? ticks : 0;
  return at;
}

// ---------------------------------------------------------------------------
// Positions.

bool IsAccidental(char c) { return c == '#' || c == 'b' || c == 'n' || c == 'x' || c == 'v'; }

// Positions on a staff are small: a longer number is no position.
constexpr std::size_t kMostDigits = 6;

// Of a "Pos" or "Pos2" value: where it ends (the next "|" or the line's
// end), whether every position can be read, one is tied onward ("^").
struct PositionsRead {
  std::size_t end;
  bool readable = true, tied = false;
};

// Reads the positions of the value that begins at `from` in `line`: each an
// optional accidental, an optional minus and the digits, then what follows
// up to the next comma. Calls `take(number, tied)` with each that can be
// read, `tied` when what follows its number holds "^".
template <class Take>
PositionsRead ReadPositions(std::string_view line, std::size_t from, Take&& take) {
  PositionsRead read{from};
  std::size_t& at = read.end;
  for (;;) {
    if (at < line.size() && IsAccidental(line[at])) ++at;
    const bool negative = at < line.size() && line[at] == '-';
    if (negative) ++at;
    const std::size_t digits = at;
    int number = 0;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
      if (at - digits < kMostDigits) number = number * 10 + (line[at] - '0');
    }
    const bool position = at != digits && at - digits <= kMostDigits;
    bool tied = false;
    for (; at < line.size() && line[at] != ',' && line[at] != '|'; ++at) tied = tied || line[at] == '^';
    read.tied = read.tied || tied;
    read.readable = read.readable && position;
    if (position) take(negative ? -number : number, tied);
    if (at == line.size() || line[at] == '|') return read;
    ++at;
  }
}

bool HasNumber(std::string_view pos, int number) {
  bool found = false;
  ReadPositions(pos, 0, [&](int other, bool) { found = found || other == number; });
  return found;
}

// ---------------------------------------------------------------------------
// Texts.

// `text` without the blanks around it.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The accents a writer spells as a text, in small letters.
constexpr std::string_view kAccentTexts[] = {"sf", "sfz", "sffz", "fz", "ffz", "rf", "rfz", "sfp", "sfzp"};

bool SpellsAnAccent(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '"') text.remove_prefix(1);
  if (!text.empty() && text.back() == '"') text.remove_suffix(1);
  text = Trimmed(text);
  return std::any_of(std::begin(kAccentTexts), std::end(kAccentTexts),
                     [&](std::string_view accent) { return SameInAnyCase(text, accent); });
}

}  // namespace

bool IsMark(std::string_view token) {
  std::uint32_t ticks = 0;
  std::size_t at = 0;
  return TokenFrom(token, at, ticks) == TokenKind::kMark && at == token.size();
}

bool IsStaccato(std::string_view token) { return token == "Staccato" || token == "Staccatissimo"; }

std::optional<bool> SamePitches(const TimedObject& one, const TimedObject& other) {
  if (!one.highest || !other.highest) return std::nullopt;
  bool same = true;
  ReadPositions(one.pos, 0, [&](int number, bool) { same = same && HasNumber(other.pos, number); });
  ReadPositions(other.pos, 0, [&](int number, bool) { same = same && HasNumber(one.pos, number); });
  return same;
}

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
  const auto field = [&](std::string_view name) { return FieldOf(line.text, name).value_or(std::string_view()); };
  const std::string_view type = line.type();
  if (type == "SustainPedal") {
    other.pedal_mark = true;
    other.pedal_down = field("Status") != "Released";
  } else if (type == "DynamicVariance") {
    const std::string_view style = field("Style");
    other.writers_accent = style == "Sforzando" || style == "Rinforzando";
  } else if (type == "Text") {
    other.accent_text = SpellsAnAccent(field("Text"));
  }
  return other;
}

void ClipReader::StartBar() {
  onset_ = 0;
  graces_ = 0;
  readable_ = true;
}

std::size_t ClipReader::ReadPitches(std::string_view line, std::size_t from, TimedObject& object) const {
  // Ties by a position's number, whatever its accidental.
  const PositionsRead read = ReadPositions(line, from, [&](int number, bool) {
    object.highest = std::max(object.highest.value_or(number), number);
    object.tied_into = object.tied_into || std::find(tied_.begin(), tied_.end(), number) != tied_.end();
  });
  object.tied_onward = read.tied;
  if (!read.readable) object.highest.reset();
  return read.end;
}

void ClipReader::Peek(const ClipLine& line, TimedObject& object) const {
  // The first "Dur" and "Pos" field, and of a chord or rest chord (which has
  // a second voice) also the first "Dur2" and "Pos2", each read as the scan
  // of the line comes to it.
  const std::string_view text = line.text;
  const bool two_voices = line.kind == ObjectKind::kChord || line.kind == ObjectKind::kRestChord;
  bool has_dur = false, has_pos = false, has_dur2 = false, has_pos2 = false;
  object.kind = line.kind;
  Duration first_voice;
  // Each "|" after the type opens a field, and the name of one that begins
  // with "Dur:" is "Dur".
  const auto named = [&](std::size_t at, const auto& key) {
    return text.size() - at > sizeof(key) - 1 && std::memcmp(text.data() + at + 1, key, sizeof(key) - 1) == 0;
  };
  for (std::size_t at = line.fields(); at < text.size() && (two_voices || !has_dur || !has_pos);) {
    if (!has_dur && named(at, "Dur:")) {
      has_dur = true;
      const std::size_t value = at + 5;
      at = ReadDuration(text, value, first_voice, object.has_mark, object.slurred);
      object.dur = text.substr(value, at - value);
    } else if (!has_pos && named(at, "Pos:")) {
      has_pos = true;
      const std::size_t value = at + 5;
      at = ReadPitches(text, value, object);
      object.pos = text.substr(value, at - value);
    } else if (two_voices && !has_dur2 && named(at, "Dur2:")) {
      has_dur2 = true;
      bool unused = false;
      object.second_voice = true;
      at = ReadDuration(text, at + 6, object.second, unused, unused);
    } else if (two_voices && !has_pos2 && named(at, "Pos2:")) {
      has_pos2 = true;
      const std::size_t value = at + 6;
      const PositionsRead read = ReadPositions(text, value, [](int, bool) {});
      at = read.end;
      object.pos2 = text.substr(value, at - value);
      object.tied_on_in_pos2 = read.tied;
    } else {
      at = SkipTo(text, '|', at + 1);
    }
  }
  // Without a "Pos", no position can be read.
  if (!has_pos) ReadPitches(std::string_view(), 0, object);
  // Two voices last as long as the shorter one, and cannot be read when
  // either cannot.
  object.duration = first_voice;
  if (has_dur && has_dur2 && first_voice.readable) {
    object.duration = !object.second.readable ? Duration{}
                      : object.second.ticks < first_voice.ticks ? object.second
                                                                : first_voice;
  }
  object.place = {onset_, object.duration.grace ? graces_ : UINT32_MAX};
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
  const auto onward = [&](int number, bool tied) {
    if (tied) tied_.push_back(number);
  };
  if (object.tied_onward) ReadPositions(object.pos, 0, onward);
  if (object.tied_on_in_pos2) ReadPositions(object.pos2, 0, onward);
  slur_ = object.slurred;
}

}  // namespace brevant
