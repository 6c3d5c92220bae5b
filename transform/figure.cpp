#include "figure.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace brevant {

namespace {

// Each value is read by pointer from its first character up to `end`, its
// line's end, and ends at the next "|" or there.

// ---------------------------------------------------------------------------
// The tokens of a "Dur" value.

// Whether `word` stands at `p`, followed by what ends a token: a comma, a "|"
// or `end`. If so, `p` moves past it.
template <std::size_t N>
bool TokenAt(const char*& p, const char* end, const char (&word)[N]) {
  const std::size_t n = N - 1, left = static_cast<std::size_t>(end - p);
  if (left < n || std::memcmp(p, word, n) != 0 || (left > n && p[n] != ',' && p[n] != '|')) return false;
  p += n;
  return true;
}

// Reads the "Dur" value at `p`: its duration, and whether it holds a mark
// and "Slur". Returns where it ends. Rhythm is told by its letters without a
// search; a token that is none of it, nor empty, is a mark. Every timed
// object reads one, so it is put inline in both of Peek's calls.
[[gnu::always_inline]] inline const char* ReadDuration(const char* p, const char* end, Duration& duration,
                                                       bool& has_mark, bool& slurred) {
  duration = {};
  int note_values = 0;
  std::uint32_t ticks = 0;
  bool dotted = false, double_dotted = false, triplet = false;
  has_mark = slurred = false;
  const auto note = [&](const auto& word, std::uint32_t of) {
    if (!TokenAt(p, end, word)) return;
    ++note_values;
    ticks = of;
  };
  for (;; ++p) {
    const char* const token = p;
    switch (p == end ? ',' : *p) {
      case '4': note("4th", kWholeNoteTicks / 4); break;
      case '8': note("8th", kWholeNoteTicks / 8); break;
      case '1': note("16th", kWholeNoteTicks / 16); break;
      case '3': note("32nd", kWholeNoteTicks / 32); break;
      case '6': note("64th", kWholeNoteTicks / 64); break;
      case 'H': note("Half", kWholeNoteTicks / 2); break;
      case 'W': note("Whole", kWholeNoteTicks); break;
      case 'S': slurred = TokenAt(p, end, "Slur") || slurred; break;
      case 'G': duration.grace = TokenAt(p, end, "Grace") || duration.grace; break;
      case 'D':
        dotted = TokenAt(p, end, "Dotted") || dotted;
        double_dotted = (p == token && TokenAt(p, end, "DblDotted")) || double_dotted;
        break;
      case 'T':
        triplet = TokenAt(p, end, "Triplet") || TokenAt(p, end, "Triplet=First") || TokenAt(p, end, "Triplet=End") ||
                  triplet;
        break;
      default: break;
    }
    if (p == token) [[unlikely]] {
      while (p != end && *p != ',' && *p != '|') ++p;
      has_mark = has_mark || p != token;
    }
    if (p == end || *p == '|') break;
  }
  duration.readable = note_values == 1 && !(dotted && double_dotted);
  // A 64th is 12 ticks, so each factor leaves a whole number.
  if (dotted) ticks = ticks * 3 / 2;
  if (double_dotted) ticks = ticks * 7 / 4;
  if (triplet) ticks = ticks * 2 / 3;
  duration.ticks = static_cast<std::uint16_t>(duration.readable && !duration.grace ? ticks : 0);
  return p;
}

// ---------------------------------------------------------------------------
// Positions.

bool IsAccidental(char c) { return c == '#' || c == 'b' || c == 'n' || c == 'x' || c == 'v'; }

// Positions on a staff are small: a longer number is no position.
constexpr std::size_t kMostDigits = 6;

// Of a "Pos" or "Pos2" value: where it ends, whether every position can be
// read, one is tied onward ("^").
struct PositionsRead {
  const char* end;
  bool readable = true, tied = false;
};

// Reads the positions of `value`, up to its end or a "|": each an optional
// accidental, an optional minus and the digits, then what follows up to the
// next comma. Calls `take(number, tied)` with each that can be read, `tied`
// when what follows its number holds "^".
template <class Take>
PositionsRead ReadPositions(std::string_view value, Take&& take) {
  const char* p = value.data();
  const char* const end = p + value.size();
  for (PositionsRead read{p};; ++p) {
    if (p != end && IsAccidental(*p)) [[unlikely]] ++p;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* const digits = p;
    std::uint32_t number = 0;  // wraps only past kMostDigits digits, which are no position
    for (; p != end && *p >= '0' && *p <= '9'; ++p) number = number * 10 + (*p - '0');
    const bool position = static_cast<std::size_t>(p - digits) - 1 < kMostDigits;  // 1 to kMostDigits digits
    bool tied = false;
    for (; p != end && *p != ',' && *p != '|'; ++p) tied |= *p == '^';
    read.tied |= tied;
    read.readable &= position;
    if (position) [[likely]] take(negative ? -static_cast<int>(number) : static_cast<int>(number), tied);
    if (p == end || *p == '|') return {p, read.readable, read.tied};
  }
}

bool HasNumber(std::string_view pos, int number) {
  bool found = false;
  ReadPositions(pos, [&](int other, bool) { found = found || other == number; });
  return found;
}

// Puts the numbers `object` ties onward into `tied`: one position that can be
// read is its highest. Few objects are tied: read apart, Advance stays small.
[[gnu::noinline]] void TiesOnward(const TimedObject& object, std::vector<int>& tied) {
  const auto onward = [&](int number, bool tied_onward) {
    if (tied_onward) tied.push_back(number);
  };
  if (object.tied_onward && object.highest && FindOrEnd(object.pos, ',') == object.pos.size()) {
    tied.push_back(*object.highest);
  } else if (object.tied_onward) {
    ReadPositions(object.pos, onward);
  }
  if (object.tied_on_in_pos2) ReadPositions(object.pos2, onward);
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
  // A "Dur" value of that one token.
  Duration duration;
  bool mark = false, slurred = false;
  const char* const end = token.data() + token.size();
  return FindOrEnd(token, ',') == token.size() && ReadDuration(token.data(), end, duration, mark, slurred) == end &&
         mark;
}

bool IsStaccato(std::string_view token) { return token == "Staccato" || token == "Staccatissimo"; }

std::optional<bool> SamePitches(const TimedObject& one, const TimedObject& other) {
  if (!one.highest || !other.highest) return std::nullopt;
  // The same pitches have the same highest, and one position each is that.
  if (*one.highest != *other.highest) return false;
  if (FindOrEnd(one.pos, ',') == one.pos.size() && FindOrEnd(other.pos, ',') == other.pos.size()) return true;
  bool same = true;
  ReadPositions(one.pos, [&](int number, bool) { same = same && HasNumber(other.pos, number); });
  ReadPositions(other.pos, [&](int number, bool) { same = same && HasNumber(one.pos, number); });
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
  const std::string_view type = line.type();
  // The value of the first field of that name, as FieldOf finds it, the type read once.
  const auto field = [&](std::string_view name) {
    std::string_view found;
    ForEachField(line.text, 1 + type.size(), [&](std::string_view of, std::string_view value) {
      if (of == name) found = value;
      return of != name;
    });
    return found;
  };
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

// Every timed object is read here: hot, with the readers' usual ways marked.
[[gnu::hot]] void ClipReader::Peek(const ClipLine& line, TimedObject& object) const {
  // The first "Dur" and "Pos" field, and of a chord or rest chord (which has
  // a second voice) also the first "Dur2" and "Pos2", each read as the scan
  // of the line comes to it.
  const std::string_view text = line.text;
  const char* const end = text.data() + text.size();
  const bool two_voices = line.kind == ObjectKind::kChord || line.kind == ObjectKind::kRestChord;
  bool dur = true, pos = true, dur2 = two_voices, pos2 = two_voices;  // still to be read
  object.kind = line.kind;
  // Each "|" after the type opens a field, and the name of one that begins
  // with "Dur:" is "Dur".
  const auto named = [&](const char* at, const auto& key) {
    return static_cast<std::size_t>(end - at) > sizeof(key) - 1 && std::memcmp(at + 1, key, sizeof(key) - 1) == 0;
  };
  const auto view = [](const char* from, const char* to) { return std::string_view(from, to - from); };
  for (const char* at = text.data() + line.fields(); at != end && (dur || pos || dur2 || pos2);) {
    if (dur && named(at, "Dur:")) {
      dur = false;
      const char* const value = at + 5;
      at = ReadDuration(value, end, object.duration, object.has_mark, object.slurred);
      object.dur = view(value, at);
    } else if (pos && named(at, "Pos:")) {
      pos = false;
      const char* const value = at + 5;
      // Ties by a position's number, whatever its accidental.
      int highest = INT_MIN;
      const PositionsRead read = ReadPositions(view(value, end), [&](int number, bool) {
        highest = std::max(highest, number);
        for (const int tied : tied_) object.tied_into = object.tied_into || tied == number;
      });
      at = read.end;
      object.pos = view(value, at);
      object.tied_onward = read.tied;
      object.highest = read.readable ? std::optional<int>(highest) : std::nullopt;
    } else if (dur2 && named(at, "Dur2:")) {
      dur2 = false;
      bool unused = false;
      object.second_voice = true;
      at = ReadDuration(at + 6, end, object.second, unused, unused);
    } else if (pos2 && named(at, "Pos2:")) {
      pos2 = false;
      const char* const value = at + 6;
      const PositionsRead read = ReadPositions(view(value, end), [](int, bool) {});
      at = read.end;
      object.pos2 = view(value, at);
      object.tied_on_in_pos2 = read.tied;
    } else {
      at = text.data() + SkipTo(text, '|', static_cast<std::size_t>(at - text.data()) + 1);
    }
  }
  // Two voices last as long as the shorter one, and cannot be read when
  // either cannot (nor without a "Dur": `object` began unreadable).
  if (object.second_voice && object.duration.readable) {
    object.duration = !object.second.readable ? Duration{}
                      : object.second.ticks < object.duration.ticks ? object.second
                                                                    : object.duration;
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
  tied_.clear();
  if (object.tied_onward || object.tied_on_in_pos2) TiesOnward(object, tied_);
  slur_ = object.slurred;
}

}  // namespace brevant
