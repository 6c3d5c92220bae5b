/*
 * Tests how command-line arguments choose one of three transformations. ChooseTransformation must
 * map every accepted mix of --keep-rhythm, --slurs and --copy=Name to Copy Articulation, Copy
 * Marks or Copy Marks and Slurs. It must refuse unknown or contradicting options with a one-line
 * message that lists the known ones. A further test runs each choice through WalkStream, checking
 * that the option OptionOf hands on chooses it again and that Transform runs the matching Copy
 * Marks variant. ListOf's joining is checked last.
 */
#include "transformation.h"
#include "walk_stream.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brevant {
namespace {

using T = Transformation;

// With no argument the choice is Copy Articulation. --slurs, alone or with --keep-rhythm, gives
// Marks and Slurs. Repeating an option, or naming the same choice twice, is no conflict.
TEST(ChooseTransformation, OptionsChooseOne) {
  const struct {
    std::vector<std::string> arguments;
    T chosen;
  } cases[] = {
      {{}, T::kCopyArticulation},
      {{"--keep-rhythm"}, T::kCopyMarks},
      {{"--slurs"}, T::kCopyMarksAndSlurs},
      {{"--keep-rhythm", "--slurs"}, T::kCopyMarksAndSlurs},
      {{"--slurs", "--keep-rhythm"}, T::kCopyMarksAndSlurs},
      {{"--keep-rhythm", "--keep-rhythm"}, T::kCopyMarks},
      {{"--copy=Articulation"}, T::kCopyArticulation},
      {{"--copy=Marks"}, T::kCopyMarks},
      {{"--copy=MarksAndSlurs"}, T::kCopyMarksAndSlurs},
      // The name in any case, as the host's prompt may give it.
      {{"--copy=marks"}, T::kCopyMarks},
      {{"--copy=MARKSANDSLURS"}, T::kCopyMarksAndSlurs},
      {{"--copy=aRtIcUlAtIoN"}, T::kCopyArticulation},
      // Options that agree.
      {{"--copy=Marks", "--keep-rhythm"}, T::kCopyMarks},
      {{"--copy=MarksAndSlurs", "--slurs", "--keep-rhythm"}, T::kCopyMarksAndSlurs},
      {{"--copy=Marks", "--copy=marks"}, T::kCopyMarks},
  };
  for (const auto& c : cases) {
    std::string shown;
    // All arguments go into the trace, so a failing row shows which list it came from.
    for (const std::string& a : c.arguments) shown += a + " ";
    SCOPED_TRACE(shown);
    const OptionChoice choice = ChooseTransformation(c.arguments);
    // The error is streamed too, so a wrongly refused row prints why.
    EXPECT_TRUE(choice.ok()) << choice.error;
    EXPECT_EQ(choice.transformation, c.chosen);
  }
}

// A refusal is one line that names the argument at fault (and for a
// contradiction the earlier one too) and every option there is.
TEST(ChooseTransformation, UnknownAndContradictoryOptionsAreRefused) {
  const struct {
    std::vector<std::string> arguments;
    // Only each error's beginning is fixed per row. The rest must contain KnownOptions() and no CR
    // or LF.
    std::string error;  // its beginning
  } cases[] = {
      {{"-x"}, "Unknown option \"-x\"; "},
      {{"input.txt"}, "Unknown option \"input.txt\"; "},
      {{""}, "Unknown option \"\"; "},
      {{"--KEEP-RHYTHM"}, "Unknown option \"--KEEP-RHYTHM\"; "},
      {{"--keep-rhythm=1"}, "Unknown option \"--keep-rhythm=1\"; "},
      {{"--keep"}, "Unknown option \"--keep\"; "},
      {{"--copy="}, "Unknown option \"--copy=\"; "},
      {{"--copy=Slurs"}, "Unknown option \"--copy=Slurs\"; "},
      {{"--copy=<PROMPT:Copy from first bar=|Marks>"}, "Unknown option \"--copy=<PROMPT:Copy from first bar=|Marks>\"; "},
      {{"--COPY=Marks"}, "Unknown option \"--COPY=Marks\"; "},
      {{"--keep-rhythm", "x"}, "Unknown option \"x\"; "},
      {{"--help"}, "Unknown option \"--help\"; "},
      {{"a\r\nb"}, "Unknown option \"a??b\"; "},
      {{"--copy=Articulation", "--keep-rhythm"}, "The options \"--copy=Articulation\" and \"--keep-rhythm\" contradict"},
      {{"--keep-rhythm", "--copy=Articulation"}, "The options \"--keep-rhythm\" and \"--copy=Articulation\" contradict"},
      {{"--copy=Marks", "--slurs"}, "The options \"--copy=Marks\" and \"--slurs\" contradict"},
      {{"--slurs", "--copy=marks"}, "The options \"--slurs\" and \"--copy=marks\" contradict"},
      {{"--copy=Marks", "--copy=MarksAndSlurs"}, "The options \"--copy=Marks\" and \"--copy=MarksAndSlurs\" contradict"},
      {{"--keep-rhythm", "--slurs", "--copy=Articulation"}, "The options \"--keep-rhythm\" and \"--copy=Articulation\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const OptionChoice choice = ChooseTransformation(c.arguments);
    ASSERT_FALSE(choice.ok());
    // Comparing only a prefix of the expected length lets any text follow the named arguments.
    EXPECT_EQ(choice.error.substr(0, c.error.size()), c.error);
    EXPECT_NE(choice.error.find(KnownOptions()), std::string::npos);
    // The row with "a\r\nb" expects its CR and LF shown as '?', which keeps the refusal on one
    // line.
    EXPECT_EQ(choice.error.find_first_of("\r\n"), std::string::npos);
  }
  EXPECT_EQ(std::string(KnownOptions()),
            "the options are --keep-rhythm, --slurs and --copy=Articulation, --copy=Marks or --copy=MarksAndSlurs");
}

// The editor ignores arguments that are no options, but not a contradiction.
TEST(ChooseTransformation, TheEditorIgnoresOtherArguments) {
  // With kIgnored, non-option arguments and even a miscased --KEEP-RHYTHM are skipped, yet --slurs
  // with --copy=Marks is still refused.
  const OtherArguments ignored = OtherArguments::kIgnored;
  EXPECT_EQ(ChooseTransformation({"third"}, ignored).transformation, T::kCopyArticulation);
  EXPECT_TRUE(ChooseTransformation({"third", "--KEEP-RHYTHM"}, ignored).ok());
  EXPECT_EQ(ChooseTransformation({"x", "--slurs", "y"}, ignored).transformation, T::kCopyMarksAndSlurs);
  EXPECT_FALSE(ChooseTransformation({"x", "--slurs", "--copy=Marks"}, ignored).ok());
}

// What one program hands on to another chooses the same transformation
// again, and each has its own title and rules of Copy Marks.
TEST(ChooseTransformation, TheOptionHandedOnChoosesTheSame) {
  const struct {
    T transformation;
    std::string_view title;
    // The Copy Marks variant a run should report, or nullopt for Copy Articulation, whose run must
    // give no tally.
    std::optional<MarksVariant> marks;
  } cases[] = {
      {T::kCopyArticulation, "Copy Articulation from First Bar", std::nullopt},
      {T::kCopyMarks, "Copy Marks from First Bar", MarksVariant::kMarks},
      {T::kCopyMarksAndSlurs, "Copy Marks and Slurs from First Bar", MarksVariant::kMarksAndSlurs},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments;
    // An empty argument is refused as unknown, so only a non-empty option is passed on.
    if (!OptionOf(c.transformation).empty()) arguments.emplace_back(OptionOf(c.transformation));
    EXPECT_EQ(ChooseTransformation(arguments).transformation, c.transformation) << c.title;
    EXPECT_EQ(TitleOf(c.transformation), c.title);
    // A run of it is a run of its variant of Copy Marks, or of Copy Articulation.
    const Lines clip = {"h", "|Note|Dur:4th|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1", "e"};
    Lines out;
    std::optional<MarksVariant> ran;
    // The clip has a note, a bar line and another note: a first bar and one later bar to walk.
    EXPECT_TRUE(WalkStream(
        [&](LineSource& in, LineSink& sink) {
          const ToolRun run = Transform(c.transformation, in, sink);
          // The tally holds a pointer to a variant's description, not the enum, so the variant is
          // found by comparing pointers. Any pointer other than kMarks's is read as Marks and
          // Slurs.
          if (run.tally) ran = run.tally->variant == &DescriptionOf(MarksVariant::kMarks) ? MarksVariant::kMarks
                                                                                          : MarksVariant::kMarksAndSlurs;
          // WalkStream returns this, and all three transformations must walk the clip.
          return run.walked;
        },
        clip, out));
    EXPECT_EQ(ran, c.marks) << c.title;
  }
  EXPECT_EQ(OptionOf(T::kCopyMarks), "--keep-rhythm");  // what editors of earlier versions read
}

// Commas go between names and the joiner goes only before the last. Empty and single lists get no
// joiner.
TEST(ListOf, CommasAndTheLastJoiner) {
  EXPECT_EQ(ListOf({}, " or "), "");
  EXPECT_EQ(ListOf({"a"}, " or "), "a");
  EXPECT_EQ(ListOf({"a", "b"}, " or "), "a or b");
  EXPECT_EQ(ListOf({"a", "b", "c"}, " and "), "a, b and c");
}

}  // namespace
}  // namespace brevant
