// The three tools a program offers, the options that choose one, and the run
// of the one chosen; each tool's title, option, name and variant of Copy
// Marks stand in one table, kTools. No option chooses Copy Articulation; a
// tool's option chooses that tool or a later one whose option comes too;
// --copy=NAME the tool of that name, in any case. Two options that ask for
// different tools are refused, and so is, but by the editor, any other.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cliplines.h"
#include "marks.h"

namespace brevant {

enum class Transformation { kCopyArticulation, kCopyMarks, kCopyMarksAndSlurs };

// A transformation and how the user asks for it.
struct Tool {
  Transformation transformation;
  // Its name as the user sees it, on the editor's button.
  std::string_view title;
  // The option that chooses it, and that one program hands on to another:
  // none for Copy Articulation.
  std::string_view option;
  // Its NAME in --copy=NAME, in any case.
  std::string_view name;
  // The variant of Copy Marks it runs; none for Copy Articulation.
  std::optional<MarksVariant> marks;
};

// The options of every program: each of its tools, in this order. From the
// first one with an option on, a tool does what the one before it does and
// more, so an option asks for its own tool or a later one.
inline constexpr Tool kTools[] = {
    {Transformation::kCopyArticulation, "Copy Articulation from First Bar", "", "Articulation", std::nullopt},
    {Transformation::kCopyMarks, DescriptionOf(MarksVariant::kMarks).title, "--keep-rhythm", "Marks",
     MarksVariant::kMarks},
    {Transformation::kCopyMarksAndSlurs, DescriptionOf(MarksVariant::kMarksAndSlurs).title, "--slurs", "MarksAndSlurs",
     MarksVariant::kMarksAndSlurs},
};
inline constexpr std::string_view kCopyByName = "--copy=";

// The tool of a transformation in kTools, and its title and option.
const Tool& ToolOf(Transformation transformation);
std::string_view TitleOf(Transformation transformation);
std::string_view OptionOf(Transformation transformation);

// What a program's options chose: a transformation, or a one-line refusal
// that names the argument at fault and the options there are.
struct OptionChoice {
  Transformation transformation = Transformation::kCopyArticulation;
  std::string error;  // empty when the options are good
  bool ok() const { return error.empty(); }
};
// An argument that is none of the options is refused by the programs the
// host runs; the editor, which the launcher starts with the choice it made,
// ignores it as it ignores any further argument.
enum class OtherArguments { kRefused, kIgnored };
OptionChoice ChooseTransformation(const std::vector<std::string>& arguments,
                                  OtherArguments others = OtherArguments::kRefused);

// The options there are, as a sentence for a usage or a refusal: "the
// options are --keep-rhythm, --slurs and --copy=Articulation, ...".
std::string KnownOptions();

// Items listed as a sentence lists them, "a, b or c": commas between them
// and `last` (" or ", " and ") before the last one.
std::string ListOf(const std::vector<std::string>& items, std::string_view last);

// What a run of a tool did: whether it walked (not on "Not enough bars."),
// and with Copy Marks, which tells why it changed nothing, its tally.
struct ToolRun {
  bool walked = false;
  std::optional<MarksTally> tally;
  // Nothing changed, and the tool tells why: its report.
  std::optional<std::string> WhyNothingChanged() const;
};

// Runs `transformation` over a stream of lines.
ToolRun Transform(Transformation transformation, LineSource& in, LineSink& out);

}  // namespace brevant
