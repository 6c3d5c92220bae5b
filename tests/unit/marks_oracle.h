// What the tests of Copy Marks know of clip lines, written apart from the
// code under test: the rhythm tokens by name, durations in ticks, the marks
// and slur of a note, its positions and ties. The property tests and the
// fuzz target compute their expectations with these.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevant::oracle {

inline std::string_view TypeOf(std::string_view line) {
  if (line.size() < 2 || line[0] != '|') return {};
  const std::size_t end = line.find('|', 2);
  return line.substr(1, (end == std::string_view::npos ? line.size() : end) - 1);
}

inline bool IsTimed(std::string_view type) {
  return type == "Note" || type == "Chord" || type == "Rest" || type == "RestChord";
}
inline bool IsNoteOrChord(std::string_view type) { return type == "Note" || type == "Chord"; }
// A bar line or a line of the empty type ends a bar.
inline bool EndsABar(std::string_view line) { return TypeOf(line).empty() || TypeOf(line) == "Bar"; }

// The value of the first field `name` after the object type; none without
// one. Only chords and rest chords have the fields of a second voice.
inline std::optional<std::string_view> Field(std::string_view line, std::string_view name) {
  const std::string_view type = TypeOf(line);
  if (type.empty()) return std::nullopt;
  if (name.back() == '2' && type != "Chord" && type != "RestChord") return std::nullopt;
  std::size_t at = 1 + type.size();
  while (at < line.size()) {
    const std::size_t next = line.find('|', at + 1);
    const std::string_view field = line.substr(at + 1, (next == std::string_view::npos ? line.size() : next) - at - 1);
    if (field.size() > name.size() && field.substr(0, name.size()) == name && field[name.size()] == ':') {
      return field.substr(name.size() + 1);
    }
    if (next == std::string_view::npos) break;
    at = next;
  }
  return std::nullopt;
}

inline std::vector<std::string_view> Tokens(std::string_view value) {
  std::vector<std::string_view> tokens;
  for (;;) {
    const std::size_t comma = value.find(',');
    tokens.push_back(value.substr(0, comma));
    if (comma == std::string_view::npos) return tokens;
    value.remove_prefix(comma + 1);
  }
}

// The non-empty tokens of a line's "Dur" value.
inline std::vector<std::string_view> DurTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  if (const auto dur = Field(line, "Dur")) {
    for (std::string_view token : Tokens(*dur)) {
      if (!token.empty()) tokens.push_back(token);
    }
  }
  return tokens;
}

inline constexpr std::string_view kNoteValues[] = {"Whole", "Half", "4th", "8th", "16th", "32nd", "64th"};

inline bool IsRhythm(std::string_view token) {
  static constexpr std::string_view kOthers[] = {"Dotted", "DblDotted", "Triplet", "Triplet=First", "Triplet=End",
                                                 "Grace"};
  return std::find(std::begin(kNoteValues), std::end(kNoteValues), token) != std::end(kNoteValues) ||
         std::find(std::begin(kOthers), std::end(kOthers), token) != std::end(kOthers);
}

// Marks, or "Slur": what a writer adds to a note's rhythm.
inline bool HasMarkOrSlur(std::string_view line) {
  const std::vector<std::string_view> tokens = DurTokens(line);
  return std::any_of(tokens.begin(), tokens.end(), [](std::string_view token) { return !IsRhythm(token); });
}
inline bool HasSlur(std::string_view line) {
  const std::vector<std::string_view> tokens = DurTokens(line);
  return std::find(tokens.begin(), tokens.end(), "Slur") != tokens.end();
}

// Ticks of a "Dur" value, 768 to the whole note; none when unreadable.
inline std::optional<long long> TicksOf(std::string_view value) {
  long long ticks = -1;
  int values = 0;
  bool dotted = false, double_dotted = false, triplet = false, grace = false;
  for (std::string_view token : Tokens(value)) {
    for (std::size_t i = 0; i < std::size(kNoteValues); ++i) {
      if (token == kNoteValues[i]) {
        ticks = 768 >> i;
        ++values;
      }
    }
    dotted = dotted || token == "Dotted";
    double_dotted = double_dotted || token == "DblDotted";
    triplet = triplet || token == "Triplet" || token == "Triplet=First" || token == "Triplet=End";
    grace = grace || token == "Grace";
  }
  if (values != 1 || (dotted && double_dotted)) return std::nullopt;
  if (grace) return 0;
  if (dotted) ticks = ticks * 3 / 2;
  if (double_dotted) ticks = ticks * 7 / 4;
  if (triplet) ticks = ticks * 2 / 3;
  return ticks;
}

// How long a timed object lasts: two voices as long as the shorter one.
inline std::optional<long long> LengthOf(std::string_view line) {
  const auto dur = Field(line, "Dur");
  if (!dur) return std::nullopt;
  auto ticks = TicksOf(*dur);
  if (const auto dur2 = Field(line, "Dur2"); ticks && dur2) {
    const auto second = TicksOf(*dur2);
    ticks = second ? std::min(*ticks, *second) : second;
  }
  return ticks;
}

// The length of a bar, none when a duration in it cannot be read.
template <class Lines>
std::optional<long long> BarLength(const Lines& bar) {
  long long length = 0;
  for (std::string_view line : bar) {
    if (!IsTimed(TypeOf(line))) continue;
    const auto ticks = LengthOf(line);
    if (!ticks) return std::nullopt;
    length += *ticks;
  }
  return length;
}

// The numbers of the positions of a "Pos" or "Pos2" value, with only those
// tied onward ("^" after the number) when `tied`.
inline std::vector<int> PositionNumbers(std::string_view value, bool tied = false) {
  std::vector<int> numbers;
  for (std::string_view position : Tokens(value)) {
    if (!position.empty() && std::string_view("#bnxv").find(position[0]) != std::string_view::npos) {
      position.remove_prefix(1);
    }
    const bool negative = !position.empty() && position[0] == '-';
    if (negative) position.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < position.size() && position[digits] >= '0' && position[digits] <= '9') ++digits;
    if (digits == 0 || digits > 6) continue;
    if (tied && position.find('^') == std::string_view::npos) continue;
    const int number = std::atoi(std::string(position.substr(0, digits)).c_str());
    numbers.push_back(negative ? -number : number);
  }
  return numbers;
}

// A position of `line` is tied in `before`, the timed object just before it.
inline bool TiedInto(std::string_view before, std::string_view line) {
  std::vector<int> tied = PositionNumbers(Field(before, "Pos").value_or(""), true);
  const std::vector<int> tied2 = PositionNumbers(Field(before, "Pos2").value_or(""), true);
  tied.insert(tied.end(), tied2.begin(), tied2.end());
  const std::vector<int> own = PositionNumbers(Field(line, "Pos").value_or(""));
  return std::any_of(own.begin(), own.end(),
                     [&](int n) { return std::find(tied.begin(), tied.end(), n) != tied.end(); });
}
inline bool TiedOnward(std::string_view line) {
  return Field(line, "Pos").value_or("").find('^') != std::string_view::npos;
}

// A sustain pedal mark: down, or up with "Status:Released".
inline bool IsPedalMark(std::string_view line) { return TypeOf(line) == "SustainPedal"; }
inline bool PutsPedalDown(std::string_view line) {
  return IsPedalMark(line) && Field(line, "Status").value_or("") != "Released";
}

// The writer's own accent: a sforzando or rinforzando, or a text that spells
// one, its quotes and the blanks around it aside, in any case.
inline bool IsWritersAccent(std::string_view line) {
  const std::string_view style = Field(line, "Style").value_or("");
  if (TypeOf(line) == "DynamicVariance") return style == "Sforzando" || style == "Rinforzando";
  if (TypeOf(line) != "Text") return false;
  std::string_view inner = Field(line, "Text").value_or("");
  const auto trim = [&] {
    const std::size_t begin = std::min(inner.find_first_not_of(" \t"), inner.size());
    inner = inner.substr(begin, inner.find_last_not_of(" \t") + 1 - begin);
  };
  trim();
  if (inner.starts_with('"')) inner.remove_prefix(1);
  if (inner.ends_with('"')) inner.remove_suffix(1);
  trim();
  std::string text;
  for (char c : inner) text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static constexpr std::string_view kAccents[] = {"sf", "sfz", "sffz", "fz", "ffz", "rf", "rfz", "sfp", "sfzp"};
  return std::find(std::begin(kAccents), std::end(kAccents), text) != std::end(kAccents);
}

inline bool IsStaccato(std::string_view token) { return token == "Staccato" || token == "Staccatissimo"; }

}  // namespace brevant::oracle
