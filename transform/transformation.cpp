#include "transformation.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace brevant {

namespace {

constexpr std::string_view kKeepRhythm = "--keep-rhythm";
constexpr std::string_view kSlurs = "--slurs";
constexpr std::string_view kCopy = "--copy=";

// The names of --copy=NAME.
constexpr std::pair<std::string_view, Transformation> kNames[] = {
    {"Articulation", Transformation::kCopyArticulation},
    {"Marks", Transformation::kCopyMarks},
    {"MarksAndSlurs", Transformation::kCopyMarksAndSlurs},
};

bool SameInAnyCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<Transformation> ByName(std::string_view name) {
  for (const auto& [known, transformation] : kNames) {
    if (SameInAnyCase(known, name)) return transformation;
  }
  return std::nullopt;
}

// An argument in a one-line message: a control character in it (a line end)
// shows as "?".
std::string Quoted(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) quoted += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return quoted + "\"";
}

}  // namespace

std::string_view TitleOf(Transformation transformation) {
  switch (transformation) {
    case Transformation::kCopyMarks: return "Copy Marks from First Bar";
    case Transformation::kCopyMarksAndSlurs: return "Copy Marks and Slurs from First Bar";
    case Transformation::kCopyArticulation: break;
  }
  return "Copy Articulation from First Bar";
}

std::string_view OptionOf(Transformation transformation) {
  switch (transformation) {
    case Transformation::kCopyMarks: return kKeepRhythm;
    case Transformation::kCopyMarksAndSlurs: return kSlurs;
    case Transformation::kCopyArticulation: break;
  }
  return {};
}

std::string_view KnownOptions() {
  return "the options are --keep-rhythm, --slurs and --copy=Articulation, --copy=Marks or --copy=MarksAndSlurs";
}

// Each option wishes for some of the transformations: --keep-rhythm for
// either variant that keeps the rhythm, --slurs for the one with slurs,
// --copy=NAME for the one it names. The choice must meet every wish; the
// first option that no choice can meet together with those before it is
// refused, naming the earlier one it contradicts.
OptionChoice ChooseTransformation(const std::vector<std::string>& arguments, OtherArguments others) {
  using Wish = unsigned;  // a bit for each transformation
  const auto bit = [](Transformation t) { return Wish{1} << static_cast<unsigned>(t); };
  const Wish marks = bit(Transformation::kCopyMarks), with_slurs = bit(Transformation::kCopyMarksAndSlurs);
  std::vector<std::pair<std::string_view, Wish>> wished;  // each option before, with its wish
  Wish met = ~Wish{0};
  for (const std::string& argument : arguments) {
    const std::string_view option = argument;
    Wish wish = 0;
    if (option == kKeepRhythm) {
      wish = marks | with_slurs;
    } else if (option == kSlurs) {
      wish = with_slurs;
    } else if (const auto named = option.starts_with(kCopy) ? ByName(option.substr(kCopy.size())) : std::nullopt) {
      wish = bit(*named);
    } else if (others == OtherArguments::kIgnored) {
      continue;
    } else {
      return {Transformation::kCopyArticulation,
              "Unknown option " + Quoted(option) + "; " + std::string(KnownOptions()) + "."};
    }
    if ((met & wish) == 0) {
      const auto earlier =
          std::find_if(wished.begin(), wished.end(), [&](const auto& before) { return (before.second & wish) == 0; });
      return {Transformation::kCopyArticulation, "The options " + Quoted(earlier->first) + " and " + Quoted(option) +
                                                     " contradict each other; " + std::string(KnownOptions()) + "."};
    }
    met &= wish;
    wished.push_back({option, wish});
  }
  OptionChoice choice;
  if (wished.empty()) return choice;
  // --keep-rhythm alone: plain Copy Marks.
  for (const Transformation t : {Transformation::kCopyMarks, Transformation::kCopyMarksAndSlurs,
                                 Transformation::kCopyArticulation}) {
    if ((met & bit(t)) != 0) {
      choice.transformation = t;
      break;
    }
  }
  return choice;
}

}  // namespace brevant
