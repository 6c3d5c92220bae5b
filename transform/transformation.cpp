#include "transformation.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "articulation.h"
#include "report.h"

namespace brevant {

namespace {

// The first tool of kTools that `holds`; nullptr when none does.
template <class Holds>
const Tool* FindTool(Holds&& holds) {
  const auto found = std::find_if(std::begin(kTools), std::end(kTools), holds);
  return found == std::end(kTools) ? nullptr : found;
}

// An argument in a one-line message: a control character in it (a line end)
// shows as "?".
std::string Quoted(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) quoted += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return quoted + "\"";
}

// The tool whose option `argument` is.
const Tool* ByOption(std::string_view argument) {
  return FindTool([&](const Tool& tool) { return !tool.option.empty() && tool.option == argument; });
}

// The tool that `argument`, --copy=NAME, names.
const Tool* ByName(std::string_view argument) {
  if (!argument.starts_with(kCopyByName)) return nullptr;
  const std::string_view name = argument.substr(kCopyByName.size());
  return FindTool([&](const Tool& tool) { return SameInAnyCase(tool.name, name); });
}

}  // namespace

const Tool& ToolOf(Transformation transformation) {
  return *FindTool([&](const Tool& tool) { return tool.transformation == transformation; });
}
std::string_view TitleOf(Transformation transformation) { return ToolOf(transformation).title; }
std::string_view OptionOf(Transformation transformation) { return ToolOf(transformation).option; }

std::string ListOf(const std::vector<std::string>& items, std::string_view last) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? last : ", ";
    list += items[i];
  }
  return list;
}

std::string KnownOptions() {
  std::vector<std::string> options, names;
  for (const Tool& tool : kTools) {
    if (!tool.option.empty()) options.emplace_back(tool.option);
    names.push_back(std::string(kCopyByName).append(tool.name));
  }
  options.push_back(ListOf(names, " or "));
  return "the options are " + ListOf(options, " and ");
}

// Each option wishes for some of the tools: a tool's option for that tool
// and every later one, --copy=NAME for the one it names. The choice must
// meet every wish, and is the first tool that does; the first option that no
// choice can meet together with those before it is refused, naming the
// earlier one it contradicts.
OptionChoice ChooseTransformation(const std::vector<std::string>& arguments, OtherArguments others) {
  using Wish = unsigned;  // a bit for each tool, by its place in kTools
  const auto bit = [](const Tool* tool) { return Wish{1} << (tool - std::begin(kTools)); };
  const Wish every = (Wish{1} << std::size(kTools)) - 1;
  std::vector<std::pair<std::string_view, Wish>> wished;  // each option before, with its wish
  Wish met = every;
  for (const std::string& argument : arguments) {
    const std::string_view option = argument;
    Wish wish = 0;
    if (const Tool* own = ByOption(option)) {
      wish = every & ~(bit(own) - 1);
    } else if (const Tool* named = ByName(option)) {
      wish = bit(named);
    } else if (others == OtherArguments::kIgnored) {
      continue;
    } else {
      return {Transformation::kCopyArticulation, "Unknown option " + Quoted(option) + "; " + KnownOptions() + "."};
    }
    if ((met & wish) == 0) {
      const auto earlier =
          std::find_if(wished.begin(), wished.end(), [&](const auto& before) { return (before.second & wish) == 0; });
      return {Transformation::kCopyArticulation, "The options " + Quoted(earlier->first) + " and " + Quoted(option) +
                                                     " contradict each other; " + KnownOptions() + "."};
    }
    met &= wish;
    wished.push_back({option, wish});
  }
  return {FindTool([&](const Tool& tool) { return (met & bit(&tool)) != 0; })->transformation, {}};
}

std::optional<std::string> ToolRun::WhyNothingChanged() const {
  if (!walked || !tally || tally->changed()) return std::nullopt;
  return NothingCopiedReport(*tally);
}

ToolRun Transform(Transformation transformation, LineSource& in, LineSink& out) {
  ToolRun run;
  if (const std::optional<MarksVariant> variant = ToolOf(transformation).marks) {
    run.tally.emplace();
    run.walked = CopyMarks(*variant, in, out, &*run.tally);
  } else {
    run.walked = CopyArticulation(in, out);
  }
  return run;
}

}  // namespace brevant
