#include "marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "figure.h"
#include "marks_oracle.h"
#include "marks_properties.h"
#include "report.h"
#include "walk_cases.h"

namespace brevant {
namespace {

// A line of a row's clip, and what it becomes under Copy Marks and under
// Copy Marks and Slurs: as it is, or as Takes() and the others give it.
struct MarksLine {
  MarksLine(std::string line) : input(line), marks(line), slurs(std::move(line)) {}  // NOLINT(google-explicit-constructor): a kept line
  MarksLine(std::string line, std::string marks_result, std::string slurs_result)
      : input(std::move(line)), marks(std::move(marks_result)), slurs(std::move(slurs_result)) {}
  MarksLine(const char* line) : MarksLine(std::string(line)) {}  // NOLINT(google-explicit-constructor): a kept line
  std::string input, marks, slurs;
};
// A line that becomes `result` under both variants, or under each its own.
MarksLine Takes(std::string line, std::string result) { return {std::move(line), result, result}; }
MarksLine Takes(std::string line, std::string marks, std::string slurs) {
  return {std::move(line), std::move(marks), std::move(slurs)};
}
MarksLine MarksOnly(std::string line, std::string result) {
  std::string kept = line;
  return {std::move(line), std::move(result), std::move(kept)};
}
MarksLine SlursOnly(std::string line, std::string result) {
  std::string kept = line;
  return {std::move(line), std::move(kept), std::move(result)};
}

// A row: a clip, each line with what it becomes in either variant, or one
// that both refuse. Each result is also run again, which must change
// nothing.
struct MarksCase {
  const char* name;
  std::vector<MarksLine> lines;
  bool refused = false;
};

std::string MarksCaseName(const testing::TestParamInfo<MarksCase>& info) { return info.param.name; }

class CopyMarksTest : public testing::TestWithParam<MarksCase> {};

TEST_P(CopyMarksTest, GivesTheExpectedLinesInBothVariants) {
  const MarksCase& c = GetParam();
  for (const MarksVariant variant : {MarksVariant::kMarks, MarksVariant::kMarksAndSlurs}) {
    SCOPED_TRACE(variant == MarksVariant::kMarks ? "Copy Marks" : "Copy Marks and Slurs");
    Lines input, expected;
    for (const MarksLine& line : c.lines) {
      input.push_back(line.input);
      if (!c.refused) expected.push_back(variant == MarksVariant::kMarks ? line.marks : line.slurs);
    }
    ExpectWalk(
        WalkCase{c.name, input, expected, c.refused}, [&](Lines& list) { return CopyMarks(list, variant); },
        [&](LineSource& in, LineSink& out) { return CopyMarks(variant, in, out); });
    if (c.refused) continue;
    Lines again = expected;
    EXPECT_TRUE(CopyMarks(again, variant));
    EXPECT_EQ(again, expected) << "a second run changed the result";
  }
}

const std::string H = "!NoteWorthyComposerClip(2.75,Single)";
const std::string E = "!NoteWorthyComposerClip-End";

const MarksCase kMarksCases[] = {
    // A last part without a bar line, of the first bar's length, is a bar.
    {"SameRhythmTakesTheMarksNoteForNote",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1", "|Bar",
      Takes("|Note|Dur:4th|Pos:3|Opts:Stem=Down", "|Note|Dur:4th,Staccato|Pos:3|Opts:Stem=Down"),
      Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Accent|Pos:5"), "|Bar",
      Takes("|Chord|Dur:4th|Pos:1,3", "|Chord|Dur:4th,Staccato|Pos:1,3"),
      Takes("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Accent|Pos:2"), E}},
    // A bar the writer has marked is theirs: no accent is overwritten, and
    // the note beside it takes nothing either.
    {"AWritersMarksKeepTheirBar",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Staccato|Pos:1", "|Bar", "|Note|Dur:4th,Accent|Pos:2",
      "|Note|Dur:4th|Pos:3", "|Bar", "|Note|Dur:4th|Pos:4", "|Chord|Dur:4th,Tenuto|Pos:5,7", "|Bar",
      Takes("|Note|Dur:4th|Pos:4", "|Note|Dur:4th,Staccato|Pos:4"),
      Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Staccato|Pos:5"), E}},
    // A slur of the writer's keeps its bar as it is, and so does one that
    // comes into the bar from the note before it: no staccato goes under it.
    {"AWritersSlurKeepsItsBar",
     {H, "|Note|Dur:8th,Staccato,Slur|Pos:0", "|Note|Dur:8th|Pos:1", "|Note|Dur:4th,Accent|Pos:2", "|Bar",
      "|Note|Dur:8th|Pos:3", "|Note|Dur:8th,Slur|Pos:4", "|Note|Dur:4th|Pos:5", "|Bar", "|Note|Dur:8th|Pos:6",
      "|Note|Dur:8th|Pos:7", "|Note|Dur:4th,Slur|Pos:8", "|Bar", "|Note|Dur:8th|Pos:6", "|Note|Dur:8th|Pos:7",
      "|Note|Dur:4th|Pos:8", "|Bar",
      Takes("|Note|Dur:8th|Pos:6", "|Note|Dur:8th,Staccato|Pos:6", "|Note|Dur:8th,Staccato,Slur|Pos:6"),
      "|Note|Dur:8th|Pos:7", Takes("|Note|Dur:4th|Pos:8", "|Note|Dur:4th,Accent|Pos:8"), E}},
    // A rest that holds "Slur" is no mark of the writer's: its bar still
    // takes the marks.
    {"ASlurredRestIsNoMarkOfTheWriters",
     {H, "|Rest|Dur:4th", "|Note|Dur:4th,Staccato|Pos:0", "|Bar", "|Rest|Dur:4th,Slur",
      Takes("|Note|Dur:4th|Pos:1", "|Note|Dur:4th,Staccato|Pos:1"), E}},
    // The new value is the note's own rhythm tokens as they stand, then the
    // marks; a marked note and one that takes nothing keep every byte.
    {"NoTokenIsReordered",
     {H, "|Note|Dur:4th,Dotted,Accent|Pos:0", "|Note|Dur:8th|Pos:1", "|Bar", "|Note|Dur:4th,Dotted,Slur,Accent|Pos:2",
      "|Note|Dur:8th|Pos:3", "|Bar", Takes("|Note|Dur:Dotted,4th|Pos:2", "|Note|Dur:Dotted,4th,Accent|Pos:2"),
      "|Note|Dur:8th|Opts:Stem=Up|Pos:3", E}},

    // Two voices: the chord lasts its shorter "Dur", so the notes after it
    // keep their places; "Dur2" never changes and its marks are not the
    // chord's. An unreadable "Dur2" leaves its bar without a length.
    {"TwoVoicesLastTheShorterDuration",
     {H, "|Chord|Dur:8th,Staccato|Pos:1|Dur2:4th|Pos2:5", "|Note|Dur:8th,Accent|Pos:0", "|Note|Dur:4th|Pos:-1",
      "|Bar",
      Takes("|Chord|Dur:8th|Pos:2|Dur2:4th,Tenuto|Pos2:6", "|Chord|Dur:8th,Staccato|Pos:2|Dur2:4th,Tenuto|Pos2:6"),
      Takes("|Note|Dur:8th|Pos:1", "|Note|Dur:8th,Accent|Pos:1"), "|Note|Dur:4th|Pos:0", "|Bar",
      "|Chord|Dur:8th|Pos:2|Dur2:Bogus|Pos2:6", "|Note|Dur:8th|Pos:1", "|Note|Dur:4th|Pos:0", E}},

    // A pickup of one beat: the full bars after it mean other beats by the
    // same onsets and stay as they are; a later one-beat bar changes.
    {"BarsOfAnotherLengthStayAsTheyAre",
     {H, "|Note|Dur:4th,Accent|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3",
      "|Bar", "|TimeSig|Signature:2/4", "|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:5", "|Bar",
      "|TimeSig|Signature:1/4", Takes("|Note|Dur:4th|Pos:6", "|Note|Dur:4th,Accent|Pos:6"), "|Bar"}},
    // The first notes fit the first bar; the third makes the bar too long, so
    // the notes before it, and the lines between them, stay too.
    {"ABarLongerThanTheFirstStaysWhole",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1", "|Bar",
      Takes("|Note|Dur:4th|Pos:1", "|Note|Dur:4th,Staccato|Pos:1"), "|Text|Text:\"a\"",
      Takes("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Accent|Pos:2"), "|Clef|Type:Bass", "|Bar", "|Note|Dur:4th|Pos:1",
      "|Text|Text:\"b\"", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Text|Text:\"c\"", "|Bar"}},
    {"UnreadableBarsStay",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1", "|Bar", "|Note|Dur:4th|Pos:2",
      "|Note|Dur:4th,8th|Pos:3", "|Bar", "|Note|Dur:4th|Pos:4", "|Rest|Opts:VertOffset=2", "|Bar",
      Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Staccato|Pos:5"),
      Takes("|Note|Dur:4th|Pos:6", "|Note|Dur:4th,Accent|Pos:6"), E}},
    // A bar with a duration Brevant cannot read stays as it is, even when
    // what it can read lasts as long as the first bar and repeats its
    // figure where the marks go.
    {"ADurationItCannotReadKeepsItsBar",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1", "|Bar", "|Note|Dur:4th|Pos:2",
      "|Note|Dur:4th|Pos:3", "|Note|Dur:4th,8th|Pos:4", "|Bar",
      Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Staccato|Pos:5"),
      Takes("|Note|Dur:4th|Pos:6", "|Note|Dur:4th,Accent|Pos:6"), E}},
    {"FirstBarWithoutALengthChangesNothing",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Pos:1", "|Bar", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", E}},
    {"SelectionEndingInsideABarLeavesItAlone",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1", "|Bar",
      Takes("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Staccato|Pos:2"),
      Takes("|Note|Dur:4th|Pos:3", "|Note|Dur:4th,Accent|Pos:3"), "|Bar", "|Note|Dur:4th|Pos:4", E}},

    // Onsets 0, 192, 288 and 384, every note marked. Bars of the same length
    // in other rhythms take nothing, though some of their notes line up with
    // the first bar's.
    {"ABarOfAnotherRhythmTakesNothing",
     {H, "|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:8th,Staccato|Pos:1", "|Note|Dur:8th,Staccato|Pos:2",
      "|Note|Dur:4th,Tenuto|Pos:3", "|Bar", "|Note|Dur:Half|Pos:4", "|Note|Dur:8th|Pos:5", "|Note|Dur:8th|Pos:6",
      "|Bar", "|Note|Dur:4th|Pos:1", "|Note|Dur:8th|Pos:2", "|Note|Dur:4th|Pos:3", "|Note|Dur:8th|Pos:4", "|Bar"}},
    // The marked span is the staccato at 576; the quarter at 384 before it and
    // the eighth at 672 after it widen it. Copy Marks wants only that repeated,
    // whatever stands before: a bar whose beat 1 differs takes the staccato, a run
    // of eighths (where the lone staccato would land on the seventh) does not.
    // With slurs the whole bar must repeat.
    {"TheSpanAndOneObjectOnEachSideMustRepeat",
     {H, "|Note|Dur:4th|Pos:0", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|Note|Dur:8th,Staccato|Pos:3",
      "|Note|Dur:8th|Pos:4", "|Bar", "|Note|Dur:8th|Pos:1", "|Note|Dur:8th|Pos:2", "|Note|Dur:8th|Pos:3",
      "|Note|Dur:8th|Pos:4", "|Note|Dur:8th|Pos:5", "|Note|Dur:8th|Pos:6", "|Note|Dur:8th|Pos:7",
      "|Note|Dur:8th|Pos:8", "|Bar", "|Note|Dur:Half|Pos:5", "|Note|Dur:4th|Pos:6",
      MarksOnly("|Note|Dur:8th|Pos:7", "|Note|Dur:8th,Staccato|Pos:7"), "|Note|Dur:8th|Pos:8", "|Bar",
      "|Note|Dur:4th|Pos:5", "|Note|Dur:4th|Pos:6", "|Note|Dur:8th|Pos:7", "|Note|Dur:8th|Pos:8",
      "|Note|Dur:8th|Pos:7", "|Note|Dur:8th|Pos:8", "|Bar", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2",
      "|Note|Dur:4th|Pos:3", Takes("|Note|Dur:8th|Pos:4", "|Note|Dur:8th,Staccato|Pos:4"), "|Note|Dur:8th|Pos:5", E}},
    // The note after the last mark is part of the figure too: a bar that
    // splits the quarter after the accent into two eighths takes nothing,
    // one that differs only after that quarter takes the accent.
    {"TheNoteAfterTheLastMarkMustRepeat",
     {H, "|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:4th|Pos:1", "|Note|Dur:Half|Pos:2", "|Bar", "|Note|Dur:4th|Pos:3",
      "|Note|Dur:8th|Pos:4", "|Note|Dur:8th|Pos:5", "|Note|Dur:Half|Pos:6", "|Bar",
      MarksOnly("|Note|Dur:4th|Pos:3", "|Note|Dur:4th,Accent|Pos:3"), "|Note|Dur:4th|Pos:4", "|Note|Dur:8th|Pos:5",
      "|Note|Dur:8th|Pos:6", "|Note|Dur:4th|Pos:7", E}},
    // First bar: 0 (288), 288 (96), 384 (168), 552 (24).
    {"DotsAndDoubleDots",
     {H, "|Note|Dur:4th,Dotted,Staccato|Pos:0", "|Note|Dur:8th,Accent|Pos:1", "|Note|Dur:8th,DblDotted,Tenuto|Pos:2",
      "|Note|Dur:32nd,Marcato|Pos:3", "|Bar",
      Takes("|Note|Dur:4th,Dotted|Pos:1", "|Note|Dur:4th,Dotted,Staccato|Pos:1"),
      Takes("|Note|Dur:8th|Pos:2", "|Note|Dur:8th,Accent|Pos:2"),
      Takes("|Note|Dur:8th,DblDotted|Pos:3", "|Note|Dur:8th,DblDotted,Tenuto|Pos:3"),
      Takes("|Note|Dur:32nd|Pos:4", "|Note|Dur:32nd,Marcato|Pos:4"), "|Bar", "|Note|Dur:4th,Dotted|Pos:1",
      "|Note|Dur:16th|Pos:2", "|Note|Dur:16th|Pos:3", "|Note|Dur:8th,DblDotted|Pos:4", "|Note|Dur:32nd|Pos:5", E}},
    // Triplet eighths at 0, 64 and 128, a quarter at 192; a triplet quarter
    // at 0 lasts 128.
    {"Triplets",
     {H, "|Note|Dur:8th,Triplet=First,Staccato|Pos:0", "|Note|Dur:8th,Triplet,Staccato|Pos:1",
      "|Note|Dur:8th,Triplet=End,Accent|Pos:2", "|Note|Dur:4th,Tenuto|Pos:3", "|Bar",
      Takes("|Note|Dur:8th,Triplet=First|Pos:4", "|Note|Dur:8th,Triplet=First,Staccato|Pos:4"),
      Takes("|Note|Dur:8th,Triplet|Pos:5", "|Note|Dur:8th,Triplet,Staccato|Pos:5"),
      Takes("|Note|Dur:8th,Triplet=End|Pos:6", "|Note|Dur:8th,Triplet=End,Accent|Pos:6"),
      Takes("|Note|Dur:4th|Pos:7", "|Note|Dur:4th,Tenuto|Pos:7"), "|Bar", "|Note|Dur:4th,Triplet=First|Pos:4",
      "|Note|Dur:8th,Triplet=End|Pos:5", "|Note|Dur:4th|Pos:6", E}},
    // A grace note takes no time; the k-th grace note at an onset faces the k-th
    // one of the first bar there, whatever its note value. The span runs from the
    // accent to the staccato, the grace note before beat 2 included, and takes in
    // the grace note before beat 1: a bar with two grace notes there, or none,
    // takes nothing. With slurs the whole bar, grace notes and all, must repeat.
    {"GraceNotesCountApart",
     {H, "|Note|Dur:16th,Grace,Slur|Pos:5", "|Note|Dur:4th,Accent|Pos:4", "|Note|Dur:16th,Grace,Tenuto|Pos:4",
      "|Note|Dur:4th,Staccato|Pos:3", "|Bar", "|Note|Dur:8th,Grace|Pos:1", "|Note|Dur:8th,Grace|Pos:2",
      "|Note|Dur:4th|Pos:3", "|Note|Dur:8th,Grace|Pos:4", "|Note|Dur:4th|Pos:5", "|Bar",
      SlursOnly("|Note|Dur:8th,Grace|Pos:3", "|Note|Dur:8th,Grace,Slur|Pos:3"),
      Takes("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Accent|Pos:2"),
      Takes("|Note|Dur:8th,Grace|Pos:4", "|Note|Dur:8th,Grace,Tenuto|Pos:4"),
      Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Staccato|Pos:5"), "|Bar", "|Note|Dur:4th|Pos:1",
      "|Note|Dur:4th|Pos:2", E}},

    // A note or chord tied into is the note before it held on: it keeps its
    // text, and the note tied onward takes no staccato. A bar takes marks only
    // with the first bar's ties: a position is tied by its number, accidentals
    // left out, a chord's at any of its positions. A tie elsewhere is another
    // figure.
    {"TiedIntoKeepsItsText",
     {H, "|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:4th,Staccato|Pos:2^", "|Note|Dur:4th,Tenuto|Pos:2",
      "|Note|Dur:4th,Accent|Pos:3", "|Bar", Takes("|Note|Dur:4th|Pos:1", "|Note|Dur:4th,Accent|Pos:1"),
      "|Note|Dur:4th|Pos:4^", "|Note|Dur:4th|Pos:4", Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Accent|Pos:5"),
      "|Bar", Takes("|Chord|Dur:4th|Pos:1,3", "|Chord|Dur:4th,Accent|Pos:1,3"), "|Chord|Dur:4th|Pos:3^,5",
      "|Chord|Dur:4th|Pos:n3,6", Takes("|Chord|Dur:4th|Pos:7", "|Chord|Dur:4th,Accent|Pos:7"), "|Bar",
      "|Note|Dur:4th|Pos:1^", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:5", E}},
    // The first bar ties its fourth chord to its fifth: a run of plain eighths
    // is another figure and takes none of its accents; the same tied figure on
    // other chords takes them all.
    {"ATiedChordFigureIsNoRunOfEighths",
     {H, "|Chord|Dur:8th,Accent|Pos:1,3", "|Chord|Dur:8th|Pos:1,3", "|Chord|Dur:8th|Pos:1,3",
      "|Chord|Dur:8th,Accent|Pos:1^,3^", "|Chord|Dur:8th|Pos:1,3", "|Chord|Dur:8th,Accent|Pos:1,3",
      "|Chord|Dur:8th|Pos:1,3", "|Chord|Dur:8th|Pos:1,3", "|Bar", "|Note|Dur:8th|Pos:7", "|Note|Dur:8th|Pos:6",
      "|Note|Dur:8th|Pos:5", "|Note|Dur:8th|Pos:4", "|Note|Dur:8th|Pos:3", "|Note|Dur:8th|Pos:2",
      "|Note|Dur:8th|Pos:1", "|Note|Dur:8th|Pos:0", "|Bar",
      Takes("|Chord|Dur:8th|Pos:2,4", "|Chord|Dur:8th,Accent|Pos:2,4"), "|Chord|Dur:8th|Pos:2,4",
      "|Chord|Dur:8th|Pos:2,4", Takes("|Chord|Dur:8th|Pos:2^,4^", "|Chord|Dur:8th,Accent|Pos:2^,4^"),
      "|Chord|Dur:8th|Pos:2,4", Takes("|Chord|Dur:8th|Pos:2,4", "|Chord|Dur:8th,Accent|Pos:2,4"),
      "|Chord|Dur:8th|Pos:2,4", "|Chord|Dur:8th|Pos:2,4", E}},
    // A bar whose last note is tied onward, or whose first is tied into from
    // the bar before, is another figure than a first bar without ties: it takes
    // none of the accents, not three of the four.
    {"ABarTiedIntoOrOnwardTakesNothing",
     {H, "|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:4th,Accent|Pos:1", "|Note|Dur:4th,Accent|Pos:2",
      "|Note|Dur:4th,Accent|Pos:3", "|Bar", "|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:5", "|Note|Dur:4th|Pos:6",
      "|Note|Dur:4th|Pos:7^", "|Bar", "|Note|Dur:4th|Pos:7", "|Note|Dur:4th|Pos:6", "|Note|Dur:4th|Pos:5",
      "|Note|Dur:4th|Pos:4", "|Bar", Takes("|Note|Dur:4th|Pos:4", "|Note|Dur:4th,Accent|Pos:4"),
      Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Accent|Pos:5"),
      Takes("|Note|Dur:4th|Pos:6", "|Note|Dur:4th,Accent|Pos:6"),
      Takes("|Note|Dur:4th|Pos:7", "|Note|Dur:4th,Accent|Pos:7"), E}},
    // A note or chord tied onward at any position takes no staccato or
    // staccatissimo, and takes the other marks. The first bar's last note is tied
    // into the next bar, whose first note is then tied into: another figure.
    {"TiedOnwardTakesNoStaccato",
     {H, "|Note|Dur:4th,Staccato,Accent|Pos:0", "|Note|Dur:4th,Staccatissimo,Tenuto|Pos:1^", "|Bar",
      "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|Bar",
      Takes("|Note|Dur:4th|Pos:3", "|Note|Dur:4th,Staccato,Accent|Pos:3"),
      Takes("|Note|Dur:4th|Pos:b7^", "|Note|Dur:4th,Tenuto|Pos:b7^"), "|Bar",
      Takes("|Chord|Dur:4th|Pos:4,5", "|Chord|Dur:4th,Staccato,Accent|Pos:4,5"),
      Takes("|Chord|Dur:4th|Pos:6^,8", "|Chord|Dur:4th,Tenuto|Pos:6^,8"), E}},
    // A chord's second voice ("Dur2") is part of its figure: a chord with a
    // second voice of another duration, or with none, faces another figure.
    {"ASecondVoiceOfAnotherDurationIsAnotherFigure",
     {H, "|Chord|Dur:4th,Accent|Pos:1|Dur2:Half|Pos2:5", "|Chord|Dur:4th,Accent|Pos:2", "|Bar",
      "|Chord|Dur:4th|Pos:3|Dur2:4th|Pos2:6", "|Chord|Dur:4th|Pos:4", "|Bar", "|Chord|Dur:4th|Pos:3",
      "|Chord|Dur:4th|Pos:4", "|Bar",
      Takes("|Chord|Dur:4th|Pos:3|Dur2:Half|Pos2:6", "|Chord|Dur:4th,Accent|Pos:3|Dur2:Half|Pos2:6"),
      Takes("|Chord|Dur:4th|Pos:4", "|Chord|Dur:4th,Accent|Pos:4"), E}},
    // A bar under the sustain pedal takes no staccato or staccatissimo when the
    // first bar is played dry: the pedal goes down in it, or is still down from
    // before. It takes its other marks; after the release the staccatos come
    // back.
    {"TheSustainPedalKeepsStaccatosOut",
     {H, "|Note|Dur:4th,Staccato,Accent|Pos:0", "|Note|Dur:4th,Staccatissimo|Pos:1", "|Bar", "|SustainPedal|Pos:-9",
      Takes("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Accent|Pos:2"), "|Note|Dur:4th|Pos:3", "|Bar",
      Takes("|Note|Dur:4th|Pos:4", "|Note|Dur:4th,Accent|Pos:4"), "|Note|Dur:4th|Pos:5",
      "|SustainPedal|Status:Released|Pos:-9", "|Bar",
      Takes("|Note|Dur:4th|Pos:6", "|Note|Dur:4th,Staccato,Accent|Pos:6"),
      Takes("|Note|Dur:4th|Pos:7", "|Note|Dur:4th,Staccatissimo|Pos:7"), E}},
    // A first bar with the pedal down at any point in it gives its staccatos to
    // bars under the pedal too.
    {"AFirstBarUnderThePedalGivesItsStaccatos",
     {H, "|SustainPedal|Pos:-9", "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Staccato|Pos:1",
      "|SustainPedal|Status:Released|Pos:-9", "|Bar", "|SustainPedal|Pos:-9",
      Takes("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Staccato|Pos:2"),
      Takes("|Note|Dur:4th|Pos:3", "|Note|Dur:4th,Staccato|Pos:3"), "|Bar",
      Takes("|Note|Dur:4th|Pos:4", "|Note|Dur:4th,Staccato|Pos:4"),
      Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Staccato|Pos:5"), E}},
    // A sforzando or rinforzando is the writer's own accent: its bar stays as
    // it is. A crescendo is no accent.
    {"ASforzandoKeepsItsBar",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1", "|Bar",
      "|DynamicVariance|Style:Sforzando|Pos:-6", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Bar",
      "|Note|Dur:4th|Pos:4", "|DynamicVariance|Style:Rinforzando|Pos:-6", "|Note|Dur:4th|Pos:5", "|Bar",
      "|DynamicVariance|Style:Crescendo|Pos:-6", Takes("|Note|Dur:4th|Pos:6", "|Note|Dur:4th,Staccato|Pos:6"),
      Takes("|Note|Dur:4th|Pos:7", "|Note|Dur:4th,Accent|Pos:7"), E}},

    // An accent the writer wrote as a text (sf, sfz, sffz, fz, ffz, rf, rfz,
    // sfp or sfzp, without its quotes and the blanks around it, in any case)
    // keeps its bar as a sforzando does. Other texts, a text of more than the
    // accent, and an accent's letters in another field are no accent.
    {"AnAccentWrittenAsATextKeepsItsBar",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1", "|Bar",
      "|Text|Text:\"sf\"|Font:StaffItalic|Pos:-7", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Bar",
      "|Note|Dur:4th|Pos:2", "|Text|Text:\" SFZ \"|Font:StaffBold|Pos:-7", "|Note|Dur:4th|Pos:3", "|Bar",
      "|Text|Pos:8|Text:Rfz", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Bar",
      "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Text|Text:\"  sffz\"", "|Bar",
      "|Text|Text:\"fz\"", "|Text|Text:\"x\"", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Bar",
      "|Text|Text:\"ffz\"", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Bar",
      "|Text|Text:\"rf\"", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Bar",
      "|Text|Text:\"sfp\"", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Bar",
      "|Text|Text:\"sFzP\"", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Bar",
      "|Text|Text:\"dolce\"|Font:StaffItalic", Takes("|Note|Dur:4th|Pos:4", "|Note|Dur:4th,Staccato|Pos:4"),
      Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Accent|Pos:5"), "|Bar",
      "|Text|Text:\"sf.\"", "|Text|Text:\"s f\"", "|Text|Text:\"sf sf\"", "|Text|Font:sfz|Text:\"sub.\"",
      "|Text|Text:\"sfzz\"", "|Dynamic|Style:sfz|Pos:-7", "|Instrument|Name:\"sf\"",
      Takes("|Note|Dur:4th|Pos:6", "|Note|Dur:4th,Staccato|Pos:6"),
      Takes("|Note|Dur:4th|Pos:7", "|Note|Dur:4th,Accent|Pos:7"), E}},

    // Pedals, crescendos and fermatas belong to their own bars: none is
    // copied, and a later bar's own stay.
    {"NothingIsInserted",
     {H, "|SustainPedal|Pos:-9", "|DynamicVariance|Style:Crescendo|Pos:-6", "|Note|Dur:4th,Accent|Pos:0",
      "|TempoVariance|Style:Fermata|Pos:8", "|Note|Dur:4th|Pos:1", "|SustainPedal|Status:Released|Pos:-9", "|Bar",
      Takes("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Accent|Pos:2"), "|Note|Dur:4th|Pos:3", "|Bar",
      "|DynamicVariance|Style:Diminuendo|Pos:-6", Takes("|Note|Dur:4th|Pos:4", "|Note|Dur:4th,Accent|Pos:4"),
      "|Note|Dur:4th|Pos:5", E}},
    {"StructureIsNotCopied",
     {H, "|Clef|Type:Treble", "|Key|Signature:F#", "|TimeSig|Signature:3/4", "|Tempo|Tempo:96|Pos:9",
      "|Dynamic|Style:p|Pos:-8", "|Ending|Endings:1", "|Flow|Style:Segno", "|Text|Text:\"dolce\"",
      "|Instrument|Name:\"Flute\"", "|PerformanceStyle|Style:Legato", "|Note|Dur:4th,Staccato|Pos:0", "|Bar",
      Takes("|Note|Dur:4th|Pos:1", "|Note|Dur:4th,Staccato|Pos:1"), "|Bar",
      Takes("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Staccato|Pos:2"), E}},

    // Slurs: a pair slurred in the first bar is slurred in a later bar of its
    // figure, after the marks; Copy Marks leaves slurs alone.
    {"SlurredPairsAndStaccatos",
     {H, "|Note|Dur:8th,Slur|Pos:0", "|Note|Dur:8th|Pos:1", "|Note|Dur:8th,Staccato|Pos:2",
      "|Note|Dur:8th,Staccato|Pos:3", "|Bar", SlursOnly("|Note|Dur:8th|Pos:4", "|Note|Dur:8th,Slur|Pos:4"),
      "|Note|Dur:8th|Pos:5", Takes("|Note|Dur:8th|Pos:3", "|Note|Dur:8th,Staccato|Pos:3"),
      Takes("|Note|Dur:8th|Pos:2", "|Note|Dur:8th,Staccato|Pos:2"), E}},
    // With only slurs in the first bar Copy Marks has nothing to copy, and
    // the later notes keep the marks their writer gave them.
    {"FirstBarWithOnlySlurs",
     {H, "|Note|Dur:4th,Slur|Pos:0", "|Note|Dur:4th|Pos:1", "|Bar", "|Note|Dur:4th,Accent|Pos:2",
      "|Note|Dur:4th,Staccato|Pos:3", "|Bar", SlursOnly("|Note|Dur:4th|Pos:4", "|Note|Dur:4th,Slur|Pos:4"),
      "|Note|Dur:4th|Pos:5", E}},
    // A slur between two equal pitches reads as a tie: it is copied there only
    // when it joins equal pitches in the first bar too. Pitches are the position
    // numbers, accidentals left out, a chord's in any order; two chords of the
    // same highest position may still sound other pitches.
    {"ASlurJoinsEqualPitchesOnlyWhereTheFirstBarDoes",
     {H, "|Chord|Dur:4th,Slur|Pos:1,3", "|Chord|Dur:4th|Pos:3,b1", "|Note|Dur:4th,Slur|Pos:2", "|Note|Dur:4th|Pos:3",
      "|Chord|Dur:4th,Slur|Pos:0,2", "|Chord|Dur:4th|Pos:-1,2", "|Bar",
      SlursOnly("|Chord|Dur:4th|Pos:2,4", "|Chord|Dur:4th,Slur|Pos:2,4"), "|Chord|Dur:4th|Pos:n4,2",
      SlursOnly("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Slur|Pos:5"), "|Note|Dur:4th|Pos:6",
      SlursOnly("|Chord|Dur:4th|Pos:1,3", "|Chord|Dur:4th,Slur|Pos:1,3"), "|Chord|Dur:4th|Pos:0,3", "|Bar",
      "|Chord|Dur:4th|Pos:2,4", "|Chord|Dur:4th|Pos:4,5", "|Note|Dur:4th|Pos:5", "|Note|Dur:4th|Pos:6",
      "|Chord|Dur:4th|Pos:1,3", "|Chord|Dur:4th|Pos:0,3", "|Bar", "|Chord|Dur:4th|Pos:1,3", "|Chord|Dur:4th|Pos:3,1",
      "|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:#4", "|Chord|Dur:4th|Pos:1,3", "|Chord|Dur:4th|Pos:0,3", "|Bar",
      "|Chord|Dur:4th|Pos:1,3", "|Chord|Dur:4th|Pos:3,1", "|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:5",
      "|Chord|Dur:4th|Pos:1,3", "|Chord|Dur:4th|Pos:3,1", E}},
    // A slur is copied only where every step under it goes the way it goes in
    // the first bar, up, down or level, by the highest position of each note or
    // chord, and where a note faces a note and a chord a chord: a slur of a
    // falling scale is not copied onto a rising figure, nor onto a chord.
    {"ASlurKeepsItsShape",
     {H, "|Note|Dur:8th,Slur|Pos:4", "|Note|Dur:8th,Slur|Pos:3", "|Note|Dur:8th|Pos:2",
      "|Note|Dur:8th,Staccato|Pos:1", "|Bar", "|Note|Dur:8th|Pos:1", "|Note|Dur:8th|Pos:2", "|Note|Dur:8th|Pos:3",
      MarksOnly("|Note|Dur:8th|Pos:4", "|Note|Dur:8th,Staccato|Pos:4"), "|Bar",
      SlursOnly("|Note|Dur:8th|Pos:5", "|Note|Dur:8th,Slur|Pos:5"),
      SlursOnly("|Note|Dur:8th|Pos:3", "|Note|Dur:8th,Slur|Pos:3"), "|Note|Dur:8th|Pos:2",
      Takes("|Note|Dur:8th|Pos:-1", "|Note|Dur:8th,Staccato|Pos:-1"), "|Bar", "|Chord|Dur:8th|Pos:5,7",
      "|Note|Dur:8th|Pos:3", "|Note|Dur:8th|Pos:2", MarksOnly("|Note|Dur:8th|Pos:1", "|Note|Dur:8th,Staccato|Pos:1"),
      E}},
    // The note a slur ends on faces its kind too: a slur that ends on a note
    // in the first bar is not copied where it would end on a chord, nor one
    // that ends on a chord where it would end on a note.
    {"TheNoteASlurEndsOnFacesANoteOrAChordAsInTheFirstBar",
     {H, "|Note|Dur:8th,Slur|Pos:0", "|Note|Dur:8th|Pos:1", "|Note|Dur:8th,Slur|Pos:2", "|Chord|Dur:8th|Pos:1,3",
      "|Note|Dur:Half,Staccato|Pos:4", "|Bar", "|Note|Dur:8th|Pos:1", "|Chord|Dur:8th|Pos:0,2", "|Note|Dur:8th|Pos:3",
      "|Chord|Dur:8th|Pos:2,4", MarksOnly("|Note|Dur:Half|Pos:5", "|Note|Dur:Half,Staccato|Pos:5"), "|Bar",
      "|Note|Dur:8th|Pos:1", "|Note|Dur:8th|Pos:2", "|Note|Dur:8th|Pos:3", "|Note|Dur:8th|Pos:4",
      MarksOnly("|Note|Dur:Half|Pos:5", "|Note|Dur:Half,Staccato|Pos:5"), "|Bar",
      SlursOnly("|Note|Dur:8th|Pos:1", "|Note|Dur:8th,Slur|Pos:1"), "|Note|Dur:8th|Pos:2",
      SlursOnly("|Note|Dur:8th|Pos:3", "|Note|Dur:8th,Slur|Pos:3"), "|Chord|Dur:8th|Pos:2,4",
      Takes("|Note|Dur:Half|Pos:5", "|Note|Dur:Half,Staccato|Pos:5"), E}},
    // When one of the first bar's slurs does not fit, the bar takes nothing
    // with slurs, neither a slur nor a mark: no figure comes out half slurred.
    {"OneSlurThatDoesNotFitKeepsTheWholeBar",
     {H, "|Note|Dur:8th,Slur|Pos:0", "|Note|Dur:8th|Pos:1", "|Note|Dur:8th,Slur|Pos:2",
      "|Note|Dur:8th,Staccato|Pos:3", "|Bar", "|Note|Dur:8th|Pos:4", "|Note|Dur:8th|Pos:5", "|Note|Dur:8th|Pos:6",
      MarksOnly("|Note|Dur:8th|Pos:6", "|Note|Dur:8th,Staccato|Pos:6"), "|Bar",
      SlursOnly("|Note|Dur:8th|Pos:4", "|Note|Dur:8th,Slur|Pos:4"), "|Note|Dur:8th|Pos:5",
      SlursOnly("|Note|Dur:8th|Pos:6", "|Note|Dur:8th,Slur|Pos:6"),
      Takes("|Note|Dur:8th|Pos:7", "|Note|Dur:8th,Staccato|Pos:7"), E}},
    // A slur may end on a note tied onward, as writers do, and is copied onto
    // the same tie; a tie elsewhere is another figure.
    {"SlursAndTies",
     {H, "|Note|Dur:4th,Slur|Pos:0", "|Note|Dur:4th|Pos:1^", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th,Staccato|Pos:2",
      "|Bar", SlursOnly("|Note|Dur:4th|Pos:3", "|Note|Dur:4th,Slur|Pos:3"), "|Note|Dur:4th|Pos:4^",
      "|Note|Dur:4th|Pos:4", Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Staccato|Pos:5"), "|Bar",
      "|Note|Dur:4th|Pos:3^", "|Note|Dur:4th|Pos:3", "|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:5", E}},
    // A slur that starts on a note tied into belongs to the note held on, and
    // is never copied; Copy Marks still copies the staccato.
    {"ASlurFromANoteTiedIntoIsNeverCopied",
     {H, "|Note|Dur:4th|Pos:0^", "|Note|Dur:4th,Slur|Pos:0", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th,Staccato|Pos:2",
      "|Bar", "|Note|Dur:4th|Pos:3^", "|Note|Dur:4th|Pos:3", "|Note|Dur:4th|Pos:4",
      MarksOnly("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Staccato|Pos:5"), E}},
    // A slur onto a rest faces a rest in every bar of the first bar's figure and
    // is never copied: with slurs no bar takes anything.
    {"ASlurOntoARestIsNeverCopied",
     {H, "|Note|Dur:4th,Slur|Pos:0", "|Rest|Dur:4th", "|Note|Dur:4th,Staccato|Pos:1", "|Note|Dur:4th|Pos:2", "|Bar",
      "|Note|Dur:4th|Pos:3", "|Rest|Dur:4th", MarksOnly("|Note|Dur:4th|Pos:4", "|Note|Dur:4th,Staccato|Pos:4"),
      "|Note|Dur:4th|Pos:5", "|Bar", "|Note|Dur:4th|Pos:3", "|Rest|Dur:4th",
      MarksOnly("|Note|Dur:4th|Pos:4", "|Note|Dur:4th,Staccato|Pos:4"), "|Note|Dur:4th|Pos:5", E}},
    // A slur whose run reaches the first bar's last note goes on over its bar
    // line to the next bar's first note. It is copied onto a later bar only when
    // the bar after it is in the clip and starts with a note or chord of other
    // pitches than the note before it: a slur onto a rest, onto the same pitch (a
    // tie to the ear) or past the end of the clip keeps the whole bar as it is.
    // The next bar's first note gets nothing. The first bar's own slur coming into
    // the bar after it does not make that bar the writer's.
    {"ASlurOverTheBarLine",
     {H, "|Note|Dur:4th|Pos:0", "|Note|Dur:4th,Staccato|Pos:1", "|Note|Dur:4th,Slur|Pos:2",
      "|Note|Dur:4th,Slur|Pos:3", "|Bar", "|Note|Dur:4th|Pos:4",
      Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Staccato|Pos:5"),
      SlursOnly("|Note|Dur:4th|Pos:6", "|Note|Dur:4th,Slur|Pos:6"),
      SlursOnly("|Note|Dur:4th|Pos:7", "|Note|Dur:4th,Slur|Pos:7"), "|Bar", "|Note|Dur:4th|Pos:3",
      MarksOnly("|Note|Dur:4th|Pos:4", "|Note|Dur:4th,Staccato|Pos:4"), "|Note|Dur:4th|Pos:5", "|Note|Dur:4th|Pos:6",
      "|Bar", "|Rest|Dur:4th", "|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:5", "|Note|Dur:4th|Pos:6", "|Bar",
      "|Note|Dur:4th|Pos:1", MarksOnly("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Staccato|Pos:2"), "|Note|Dur:4th|Pos:3",
      "|Note|Dur:4th|Pos:4", "|Bar", "|Note|Dur:4th|Pos:4",
      MarksOnly("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Staccato|Pos:5"), "|Note|Dur:4th|Pos:6", "|Note|Dur:4th|Pos:7",
      E}},
    // The note it ends on must have a pitch Brevant can read: a next bar that
    // starts with a position it cannot read keeps the slur out, as one on
    // the same pitch does.
    {"ASlurOverTheBarLineEndsOnAPitchItCanRead",
     {H, "|Note|Dur:4th|Pos:0", "|Note|Dur:4th,Staccato|Pos:1", "|Note|Dur:4th,Slur|Pos:2",
      "|Note|Dur:4th,Slur|Pos:3", "|Bar", "|Note|Dur:4th|Pos:4",
      MarksOnly("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Staccato|Pos:5"), "|Note|Dur:4th|Pos:6", "|Note|Dur:4th|Pos:7",
      "|Bar", "|Note|Dur:4th|Pos:+8", MarksOnly("|Note|Dur:4th|Pos:9", "|Note|Dur:4th,Staccato|Pos:9"),
      "|Note|Dur:4th|Pos:10", "|Note|Dur:4th|Pos:11", E}},
    // Nor is it copied onto a first note tied into, here from the second voice
    // of the chord before it.
    {"ASlurOverTheBarLineNeverEndsOnANoteTiedInto",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Chord|Dur:4th,Slur|Pos:3|Dur2:4th|Pos2:5^", "|Bar",
      MarksOnly("|Note|Dur:4th|Pos:1", "|Note|Dur:4th,Staccato|Pos:1"), "|Chord|Dur:4th|Pos:2|Dur2:4th|Pos2:6^",
      "|Bar", "|Note|Dur:4th|Pos:6", "|Chord|Dur:4th|Pos:2|Dur2:4th|Pos2:0^", "|Bar",
      Takes("|Note|Dur:4th|Pos:1", "|Note|Dur:4th,Staccato|Pos:1"),
      SlursOnly("|Chord|Dur:4th|Pos:2|Dur2:4th|Pos2:6^", "|Chord|Dur:4th,Slur|Pos:2|Dur2:4th|Pos2:6^"), "|Bar",
      MarksOnly("|Note|Dur:4th|Pos:4", "|Note|Dur:4th,Staccato|Pos:4"), "|Chord|Dur:4th|Pos:2|Dur2:4th|Pos2:7^", E}},
    // Two slurs that meet at one note read as one: no copied slur starts on the
    // note where another ends (the first bar's own over its bar line, or one
    // copied over the bar line before), and none ends where the writer's starts.
    {"TwoSlursNeverMeetAtOneNote",
     {H, "|Note|Dur:4th,Slur|Pos:0", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Slur|Pos:3", "|Bar",
      "|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:5", "|Note|Dur:4th|Pos:6", "|Note|Dur:4th|Pos:7", "|Bar",
      SlursOnly("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Slur|Pos:2"), "|Note|Dur:4th|Pos:3", "|Note|Dur:4th|Pos:4",
      SlursOnly("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Slur|Pos:5"), "|Bar", "|Note|Dur:4th|Pos:1",
      "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Note|Dur:4th|Pos:4", "|Bar", "|Note|Dur:4th|Pos:2",
      "|Note|Dur:4th|Pos:3", "|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:5", "|Bar", "|Note|Dur:4th,Slur|Pos:0",
      "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", E}},
    // The first bar's own slur comes into the bar right after it: that bar is
    // not the writer's for it. A slur of the writer's coming into a later bar
    // is.
    {"TheBarAfterTheFirstBarUnderItsSlur",
     {H, "|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:4th,Slur|Pos:1", "|Bar",
      Takes("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Accent|Pos:2"),
      SlursOnly("|Note|Dur:4th|Pos:3", "|Note|Dur:4th,Slur|Pos:3"), "|Bar",
      Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Accent|Pos:5"),
      SlursOnly("|Note|Dur:4th|Pos:6", "|Note|Dur:4th,Slur|Pos:6"), "|Bar", "|Note|Dur:4th|Pos:7",
      "|Note|Dur:4th,Slur|Pos:8", "|Bar", "|Note|Dur:4th|Pos:9", "|Note|Dur:4th|Pos:10", E}},
    // The first bar's own slur comes into the first later bar that holds a
    // note, chord or rest: an empty bar between them leaves that bar bare.
    {"TheFirstBarsSlurComesIntoTheFirstBarWithNotes",
     {H, "|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:4th,Slur|Pos:1", "|Bar", "|Bar",
      Takes("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Accent|Pos:2"),
      SlursOnly("|Note|Dur:4th|Pos:3", "|Note|Dur:4th,Slur|Pos:3"), "|Bar",
      MarksOnly("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Accent|Pos:5"), "|Note|Dur:4th|Pos:6", E}},
    // With slurs, a bar whose notes repeat the first bar's, with a grace
    // note more, does not repeat the whole figure; Copy Marks takes it.
    {"WithSlursTheWholeBarMustRepeat",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th|Pos:1", "|Bar",
      MarksOnly("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Staccato|Pos:2"), "|Note|Dur:4th|Pos:3",
      "|Note|Dur:16th,Grace|Pos:4", "|Bar", "|Note|Dur:16th,Grace|Pos:1",
      MarksOnly("|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Staccato|Pos:2"), "|Note|Dur:4th|Pos:3", E}},

    {"FirstBarWithoutTimedObjectsChangesNothing",
     {H, "|SustainPedal|Pos:-9", "|Clef|Type:Bass", "|Bar", "|Note|Dur:4th,Staccato|Pos:0", "|Bar", "|Rest|Dur:4th", E}},
    // Rests and rest chords take and give no marks, but stand in the figure:
    // the rest chord before the accent widens its span, so a bar with a half
    // note there takes nothing.
    {"RestsGiveAndTakeNothing",
     {H, "|Rest|Dur:4th|Opts:VertOffset=2", "|RestChord|Dur:4th,Staccato|Pos2:1", "|Note|Dur:4th,Accent|Pos:0",
      "|Bar", "|Note|Dur:4th,Tenuto|Pos:3", "|Note|Dur:4th,Tenuto|Pos:4", "|Rest|Dur:4th", "|Bar",
      "|Note|Dur:Half|Pos:1", "|Note|Dur:4th|Pos:2", "|Bar", "|Rest|Dur:4th", "|RestChord|Dur:4th|Pos2:3",
      Takes("|Note|Dur:4th|Pos:5", "|Note|Dur:4th,Accent|Pos:5"), E}},
    {"EmptyTokensGoUnknownMarksCome",
     {H, "|Note|Dur:4th,,Wavy|Pos:0", "|Bar", Takes("|Note|Dur:4th,,|Pos:1", "|Note|Dur:4th,Wavy|Pos:1"), E}},
    // Unlike Copy Articulation, a line of the empty type ends a bar and the
    // walk goes on.
    {"EmptyTypeEndsABar",
     {H, "|Note|Dur:Half,Accent|Pos:0", "|Bar", Takes("|Note|Dur:Half|Pos:2", "|Note|Dur:Half,Accent|Pos:2"),
      "some text", Takes("|Note|Dur:Half|Pos:3", "|Note|Dur:Half,Accent|Pos:3"), "",
      Takes("|Note|Dur:Half|Pos:4", "|Note|Dur:Half,Accent|Pos:4"), E}},
    {"LeadingBarLine",
     {H, "|Bar", "|Note|Dur:4th,Staccato|Pos:0", "|Bar", Takes("|Note|Dur:4th|Pos:1", "|Note|Dur:4th,Staccato|Pos:1"),
      E}},
    // Lines 1 and 2 both bar lines: the first bar starts with the second one.
    {"TwoLeadingBarLines",
     {H, "|Bar", "|Bar", "|Note|Dur:4th,Staccato|Pos:0", "|Bar",
      Takes("|Note|Dur:4th|Pos:1", "|Note|Dur:4th,Staccato|Pos:1"), E}},
    {"ClosingBarLineIsTheLastLine",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Bar"}},
    // The clip ends inside a later bar of the first bar's length, without an
    // end line: its held lines still come out.
    {"ClipEndsInsideAHeldBar",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Bar", Takes("|Note|Dur:4th|Pos:1", "|Note|Dur:4th,Staccato|Pos:1"),
      "|Text|Text:\"x\""}},
    // The refusals of Copy Articulation.
    {"OneLine",
     {H}, true},
    {"NoClosingBarLine",
     {H, "|Note|Dur:4th|Pos:0", "|Note|Dur:4th|Pos:1", E}, true},
    {"EmptyTypeInsideFirstBar",
     {H, "|Note|Dur:4th|Pos:0", "", "|Bar", "|Note|Dur:4th|Pos:1", E}, true},
};

INSTANTIATE_TEST_SUITE_P(Walks, CopyMarksTest, testing::ValuesIn(kMarksCases), MarksCaseName);

// What the walk tells of the later bars, and the report made of it when
// nothing changed. A row's clip comes out of the walk with its tally as it
// does without, on a line list and on a stream alike.
TEST(CopyMarksTally, CountsEachBarByTheRuleThatKeptIt) {
  using O = BarOutcome;
  using F = MarksTally::FirstBar;
  constexpr MarksVariant kMarks = MarksVariant::kMarks, kSlurs = MarksVariant::kMarksAndSlurs;
  // A bar longer than the walk holds, then one of another rhythm.
  Lines too_long = {H, "|Note|Dur:4th,Staccato|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1"};
  too_long.insert(too_long.end(), kMaxBarLines, "|Text|Text:\"x\"");
  too_long.insert(too_long.end(), {"|Bar", "|Note|Dur:8th|Pos:2", "|Note|Dur:8th|Pos:3", E});
  const struct {
    const char* name;
    MarksVariant variant;
    Lines clip;
    F first_bar;
    std::vector<std::pair<O, std::size_t>> bars;  // the counts that are not 0, with no timed objects aside
    bool changed;
    const char* report;  // when nothing changed
  } cases[] = {
      {"no marks", kMarks, {H, "|Note|Dur:4th|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1", E}, F::kGivesNothing,
       {}, false, "Copy Marks from First Bar: nothing to copy. The first bar has no marks."},
      {"no marks or slurs", kSlurs, {H, "|Note|Dur:4th|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1", E}, F::kGivesNothing,
       {}, false,
       "Copy Marks and Slurs from First Bar: nothing to copy. The first bar has no marks and no slurs."},
      {"unreadable first bar", kMarks, {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Pos:1", "|Bar", "|Note|Dur:4th|Pos:1", E},
       F::kUnreadable, {}, false,
       "Copy Marks from First Bar: nothing to copy. Brevant cannot read the note values of the first bar."},
      {"no later bar", kMarks, {H, "|Note|Dur:4th,Staccato|Pos:0", "|Bar", E}, F::kGivesMarks,
       {}, false,
       "Copy Marks from First Bar: nothing to copy. No bar with notes follows the first bar: select the bars that "
       "should take its marks too."},
      {"each reason of Copy Marks",
       kMarks,
       {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th|Pos:1", "|Bar",
        "|Note|Dur:4th,Accent|Pos:2", "|Note|Dur:4th|Pos:3", "|Bar",
        "|DynamicVariance|Style:Sforzando|Pos:-6", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Bar",
        "|Note|Dur:4th|Pos:2", "|Bar",
        "|Note|Dur:8th|Pos:2", "|Note|Dur:8th|Pos:3", "|Note|Dur:4th|Pos:4", "|Bar",
        "|Note|Dur:4th|Pos:2^", "|Note|Dur:4th|Pos:2", "|Bar",
        "|Chord|Dur:4th|Pos:3|Dur2:Half|Pos2:5", "|Note|Dur:4th|Pos:4", "|Bar",
        "|SustainPedal|Pos:-9", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", E},
       F::kGivesMarks,
       {{O::kWritersBar, 2}, {O::kOtherLength, 1}, {O::kOtherRhythm, 1}, {O::kOtherTie, 1}, {O::kOtherSecondVoice, 1},
        {O::kUnderPedal, 1}},
       false,
       "Copy Marks from First Bar: nothing to copy. Of 7 later bars, 2 have marks of their own, 1 another length, 1 "
       "another rhythm, 1 another tie, 1 another second voice, 1 lies under the pedal, where no staccato goes."},
      {"a slur that does not fit", kSlurs,
       {H, "|Note|Dur:8th,Slur|Pos:0", "|Note|Dur:8th|Pos:1", "|Bar", "|Note|Dur:8th|Pos:3", "|Note|Dur:8th|Pos:2", E},
       F::kGivesMarks, {{O::kSlurDoesNotFit, 1}}, false,
       "Copy Marks and Slurs from First Bar: nothing to copy. The bar after it does not fit the first bar's slurs."},
      {"an accent written as a text", kSlurs,
       {H, "|Note|Dur:4th,Staccato|Pos:0", "|Bar", "|Text|Text:\"sf\"|Font:StaffItalic|Pos:-7",
        "|Note|Dur:4th|Pos:1", "|Bar", "|Note|Dur:4th|Pos:2", "|Text|Text:\"FZ\"", "|Bar", "|Note|Dur:8th|Pos:3",
        "|Note|Dur:8th|Pos:4", E},
       F::kGivesMarks, {{O::kWritersBar, 2}, {O::kOtherRhythm, 1}}, false,
       "Copy Marks and Slurs from First Bar: nothing to copy. Of 3 later bars, 2 have marks of their own, 1 "
       "another rhythm."},
      // Where the pedal and the ties meet: a bar under the pedal whose
      // staccato note is tied onward, or tied into, takes nothing for its
      // ties, not for the pedal.
      {"under the pedal, the staccato tied onward", kMarks,
       {H, "|Note|Dur:4th,Staccato|Pos:0^", "|Note|Dur:4th|Pos:0", "|Bar", "|SustainPedal|Pos:-9",
        "|Note|Dur:4th|Pos:1^", "|Note|Dur:4th|Pos:1", E},
       F::kGivesMarks, {{O::kNothingToTake, 1}}, false,
       "Copy Marks from First Bar: nothing to copy. The bar after it holds tied notes where the marks go."},
      {"under the pedal, the staccato tied into", kMarks,
       {H, "|Note|Dur:4th|Pos:0^", "|Note|Dur:4th,Staccato|Pos:0", "|Bar", "|SustainPedal|Pos:-9",
        "|Note|Dur:4th|Pos:1^", "|Note|Dur:4th|Pos:1", E},
       F::kGivesMarks, {{O::kNothingToTake, 1}}, false,
       "Copy Marks from First Bar: nothing to copy. The bar after it holds tied notes where the marks go."},
      {"tied notes where the marks go", kMarks,
       {H, "|Note|Dur:4th|Pos:0^", "|Note|Dur:4th,Accent|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1^", "|Note|Dur:4th|Pos:1",
        E},
       F::kGivesMarks, {{O::kNothingToTake, 1}}, false,
       "Copy Marks from First Bar: nothing to copy. The bar after it holds tied notes where the marks go."},
      // A selection that starts inside a bar: its last part, where no bar
      // line closes it, does not count.
      {"a first bar shorter than the bars after it", kSlurs,
       {H, "|Note|Dur:4th,Staccato|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|Bar",
        "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|Bar", "|Note|Dur:Half|Pos:3", E},
       F::kGivesMarks, {{O::kOtherLength, 3}}, false,
       "Copy Marks and Slurs from First Bar: nothing to copy. The first bar is shorter than the bars after it: select "
       "from a bar line."},
      {"took marks, one bar without its staccato", kMarks,
       {H, "|Note|Dur:4th,Staccato,Accent|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1", "|Bar", "|SustainPedal|Pos:-9",
        "|Note|Dur:4th|Pos:2", "|Bar", "|Note|Dur:Half|Pos:3", E},
       F::kGivesMarks, {{O::kTookMarks, 2}, {O::kOtherLength, 1}}, true, ""},
      {"a bar too long to read", kMarks, too_long, F::kGivesMarks, {{O::kOtherRhythm, 1}, {O::kTooLong, 1}}, false,
       "Copy Marks from First Bar: nothing to copy. Of 2 later bars, 1 has another rhythm, 1 is too long to read."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lines plain, out;
    ASSERT_TRUE(WalkStream([&](LineSource& in, LineSink& out) { return CopyMarks(c.variant, in, out); }, c.clip, plain));
    MarksTally tally;
    ASSERT_TRUE(
        WalkStream([&](LineSource& in, LineSink& out) { return CopyMarks(c.variant, in, out, &tally); }, c.clip, out));
    EXPECT_EQ(out, plain);
    Lines list = c.clip;
    MarksTally list_tally;
    ASSERT_TRUE(CopyMarks(list, c.variant, &list_tally));
    EXPECT_EQ(list, plain);

    for (const MarksTally& t : {tally, list_tally}) {
      EXPECT_EQ(t.first_bar, c.first_bar);
      for (std::size_t o = 0; o < kBarOutcomes; ++o) {
        const auto outcome = static_cast<O>(o);
        if (outcome == O::kNoTimedObjects) continue;
        const auto want = std::find_if(c.bars.begin(), c.bars.end(), [&](const auto& b) { return b.first == outcome; });
        EXPECT_EQ(t.of(outcome), want == c.bars.end() ? 0 : want->second) << "outcome " << o;
      }
      EXPECT_EQ(t.changed(), c.changed);
      EXPECT_EQ(t.changed(), out != c.clip);
      if (!c.changed) EXPECT_EQ(NothingCopiedReport(t), c.report);
    }
  }
}

// A text line of `size` bytes.
std::string TextOfSize(std::size_t size) { return "|Text|Text:\"" + std::string(size - 13, 'x') + "\""; }

// The lines' bytes, without their line ends.
std::size_t BytesOf(const Lines& lines) {
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  return bytes;
}

// A later bar held to its end is capped: a bar of kMaxBarLines lines or
// kMaxBarBytes bytes (its bar line aside) is held whole, a longer one goes
// out as it is, and the bar after it is walked as any other.
TEST(CopyMarks, ABarPastWhatIsHeldGoesOutAsItIs) {
  const Lines bar = {"|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2"};
  const Lines marked = {"|Note|Dur:4th,Staccato|Pos:1", "|Note|Dur:4th,Accent|Pos:2"};
  const struct {
    const char* what;
    Lines filler;  // between the two notes of the long bar
    bool held_whole;
  } cases[] = {
      {"lines", Lines(kMaxBarLines, "|Text|Text:\"x\""), false},
      {"bytes", {"|Text|Text:\"" + std::string(kMaxBarBytes, 'x') + "\""}, false},
      {"just below both",
       Lines(kMaxBarLines - 3, "|Text|Text:\"" + std::string(kMaxBarBytes / kMaxBarLines - 20, 'x') + "\""), true},
      {"as many lines as are held", Lines(kMaxBarLines - bar.size(), "|Text|Text:\"x\""), true},
      {"a line more", Lines(kMaxBarLines - bar.size() + 1, "|Text|Text:\"x\""), false},
      {"as many bytes as are held", {TextOfSize(kMaxBarBytes - BytesOf(bar))}, true},
      {"a byte more", {TextOfSize(kMaxBarBytes - BytesOf(bar) + 1)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lines clip = {H, marked[0], marked[1], "|Bar", bar[0]};
    clip.insert(clip.end(), c.filler.begin(), c.filler.end());
    clip.insert(clip.end(), {bar[1], "|Bar", bar[0], bar[1], E});
    Lines want = clip;
    if (c.held_whole) {
      want[4] = marked[0];
      want[5 + c.filler.size()] = marked[1];
    }
    want[want.size() - 3] = marked[0];
    want[want.size() - 2] = marked[1];
    for (const MarksVariant variant : {MarksVariant::kMarks, MarksVariant::kMarksAndSlurs}) {
      Lines out;
      ASSERT_TRUE(WalkStream([&](LineSource& in, LineSink& out) { return CopyMarks(variant, in, out); }, clip, out));
      EXPECT_TRUE(out == want);
    }
  }
}

// With the first bar's slur over its bar line, a later bar waits for the
// first note of the bar after it, and the walk holds both bars up to that
// note: kMaxBarLines lines or kMaxBarBytes bytes in all. When the lines
// before that note run past it, the waiting bar cannot know where its slur
// would end and takes nothing with slurs; Copy Marks waits for no bar and
// gives it its staccato.
TEST(CopyMarks, ABarWaitingForTheNextBarsFirstNoteIsHeldWithItUpToTheCap) {
  const Lines first = {H, "|Note|Dur:4th|Pos:0", "|Note|Dur:4th,Staccato|Pos:1", "|Note|Dur:4th,Slur|Pos:2",
                       "|Note|Dur:4th,Slur|Pos:3", "|Bar"};
  const Lines waiting = {"|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:5", "|Note|Dur:4th|Pos:6", "|Note|Dur:4th|Pos:7",
                         "|Bar"};
  Lines marks = waiting, slurs = waiting;
  marks[1] = slurs[1] = "|Note|Dur:4th,Staccato|Pos:5";
  slurs[2] = "|Note|Dur:4th,Slur|Pos:6";
  slurs[3] = "|Note|Dur:4th,Slur|Pos:7";
  const struct {
    const char* what;
    Lines filler;  // the next bar's lines before its first note
    bool held;
  } cases[] = {
      {"as many lines as are held", Lines(kMaxBarLines - waiting.size(), "|Text|Text:\"x\""), true},
      {"a line more", Lines(kMaxBarLines - waiting.size() + 1, "|Text|Text:\"x\""), false},
      {"as many bytes as are held", {TextOfSize(kMaxBarBytes - BytesOf(waiting))}, true},
      {"a byte more", {TextOfSize(kMaxBarBytes - BytesOf(waiting) + 1)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lines clip = first;
    clip.insert(clip.end(), waiting.begin(), waiting.end());
    clip.insert(clip.end(), c.filler.begin(), c.filler.end());
    clip.insert(clip.end(), {"|Note|Dur:Whole|Pos:3", E});
    for (const MarksVariant variant : {MarksVariant::kMarks, MarksVariant::kMarksAndSlurs}) {
      SCOPED_TRACE(variant == MarksVariant::kMarks ? "Copy Marks" : "Copy Marks and Slurs");
      const Lines& taken = variant == MarksVariant::kMarks ? marks : c.held ? slurs : waiting;
      Lines want = clip;
      std::copy(taken.begin(), taken.end(), want.begin() + static_cast<std::ptrdiff_t>(first.size()));
      Lines out;
      ASSERT_TRUE(WalkStream([&](LineSource& in, LineSink& out) { return CopyMarks(variant, in, out); }, clip, out));
      EXPECT_TRUE(out == want);
    }
  }
}

// ---------------------------------------------------------------------------
// Properties over generated clips.

class ClipMaker {
 public:
  explicit ClipMaker(unsigned seed) : random_(seed) {}

  // A timed object: its rhythm with marks spread in (only slurs without
  // `marks`), sometimes unreadable unless `readable_only`.
  std::string Timed(bool readable_only = false, bool marks = true) {
    static const char* const kKinds[] = {"Note", "Note", "Note", "Chord", "Rest", "RestChord"};
    const std::string kind = kKinds[Below(6)];
    const std::string rhythm = Rhythm(readable_only);
    std::string line = "|" + kind;
    if (!readable_only && Chance(3)) return line + "|Pos:" + Pitch();  // no "Dur" at all
    line += "|Dur:" + (marks ? WithMarks(rhythm) : Chance(30) ? rhythm + ",Slur" : rhythm);
    if (kind == "Note" || kind == "Chord") line += "|Pos:" + Pitch(kind == "Chord");
    if ((kind == "Chord" || kind == "RestChord") && Chance(20)) {
      line += "|Dur2:" + (Chance(50) ? rhythm : Rhythm(readable_only)) + "|Pos2:" + Pitch(true);
    }
    if (Chance(20)) line += "|Opts:Stem=Up";
    return line;
  }
  std::string Rhythm(bool readable_only) {
    static const char* const kValues[] = {"Whole", "Half", "4th", "8th", "16th", "32nd", "64th"};
    std::vector<std::string> tokens = {kValues[Below(7)]};
    if (Chance(20)) {
      tokens.emplace_back("Dotted");
    } else if (Chance(5)) {
      tokens.emplace_back("DblDotted");
    }
    static const char* const kTriplets[] = {"Triplet=First", "Triplet", "Triplet=End"};
    if (Chance(10)) tokens.emplace_back(kTriplets[Below(3)]);
    if (Chance(10)) tokens.emplace_back("Grace");
    if (!readable_only && Chance(3)) tokens.emplace_back(kValues[Below(7)]);
    return Join(tokens);
  }
  std::string WithMarks(const std::string& rhythm) {
    static const char* const kMarks[] = {"Staccato", "Accent", "Tenuto", "Slur", "Marcato", "Staccatissimo", "Wavy"};
    std::string value = rhythm;
    const int marks = static_cast<int>(Below(3));
    for (int i = 0; i < marks; ++i) {
      const std::string mark = kMarks[Below(7)];
      value = Chance(85) ? value + "," + mark : mark + "," + value;
    }
    return value;
  }
  std::string Other() {
    static const char* const kOthers[] = {
        "|SustainPedal|Pos:-9",           "|SustainPedal|Status:Released|Pos:-9", "|DynamicVariance|Style:Crescendo",
        "|TempoVariance|Style:Fermata",   "|Clef|Type:Treble",                     "|Dynamic|Style:mf",
        "|Text|Text:\"x\"",               "|TimeSig|Signature:4/4",                "|DynamicVariance|Style:Sforzando",
        "|Text|Text:\" Sfz\"|Font:StaffItalic|Pos:-7"};
    return kOthers[Below(Chance(90) ? 8 : 10)];
  }
  std::string BarEnd() {
    if (Chance(5)) return "";
    if (Chance(5)) return "free text";
    return Chance(10) ? "|Bar|Style:Double" : "|Bar";
  }
  // A bar of timed objects and other lines. A first bar holds a line at
  // least, or the next bar would take its place.
  Lines Bar(bool first = false, bool with_timed = true, bool marks = true) {
    Lines lines;
    const std::size_t n = first ? 1 + Below(7) : Below(8);
    for (std::size_t i = 0; i < n; ++i) {
      lines.push_back(with_timed && Chance(65) ? Timed(false, marks) : Other());
    }
    return lines;
  }
  // Positions from a few numbers, so that ties meet: some with an
  // accidental, some tied onward.
  std::string Pitch(bool chord = false, bool ties = true) {
    static const char* const kAccidentals[] = {"", "", "", "#", "b", "n"};
    std::string value;
    for (std::size_t i = 0, n = chord ? 1 + Below(3) : 1; i < n; ++i) {
      if (!value.empty()) value += ',';
      value += std::string(kAccidentals[Below(6)]) + std::to_string(static_cast<int>(Below(5)) - 2);
      if (ties && Chance(25)) value += '^';
    }
    return value;
  }
  bool Chance(unsigned percent) { return Below(100) < percent; }
  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  template <class Token>
  static std::string Join(const std::vector<Token>& tokens) {
    std::string value;
    for (const Token& token : tokens) value += (value.empty() ? "" : ",") + std::string(token);
    return value;
  }

 private:
  std::mt19937 random_;
};

// A clip: the header, the first bar, its bar line, later bars, the end line.
// `later_start` gets the index of the first line after the first bar's line.
Lines MakeClip(ClipMaker& maker, const Lines& first_bar, const std::vector<Lines>& later,
               std::size_t* later_start = nullptr) {
  Lines clip = {H};
  if (maker.Chance(10)) clip.emplace_back("|Bar");
  clip.insert(clip.end(), first_bar.begin(), first_bar.end());
  clip.emplace_back("|Bar");
  if (later_start != nullptr) *later_start = clip.size();
  for (const Lines& bar : later) {
    clip.insert(clip.end(), bar.begin(), bar.end());
    clip.push_back(maker.BarEnd());
  }
  clip.push_back(E);
  return clip;
}

std::vector<std::string_view> RhythmTokens(std::string_view line) {
  std::vector<std::string_view> tokens = oracle::DurTokens(line);
  tokens.erase(std::remove_if(tokens.begin(), tokens.end(), [](std::string_view t) { return !oracle::IsRhythm(t); }),
               tokens.end());
  return tokens;
}

// The marks of a note, in order: tokens that are neither rhythm nor "Slur".
std::vector<std::string_view> MarksOf(std::string_view line) {
  std::vector<std::string_view> tokens = oracle::DurTokens(line);
  tokens.erase(std::remove_if(tokens.begin(), tokens.end(),
                              [](std::string_view t) { return oracle::IsRhythm(t) || t == "Slur"; }),
               tokens.end());
  return tokens;
}

constexpr unsigned kClips = 3000;
constexpr MarksVariant kVariants[] = {MarksVariant::kMarks, MarksVariant::kMarksAndSlurs};

// The properties of marks_properties.h on generated clips.
TEST(CopyMarksProperties, OnlyBareBarsOfTheFirstBarsLengthChangeAndASecondRunChangesNothing) {
  for (unsigned seed = 1; seed <= kClips; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ClipMaker maker(seed);
    const Lines first_bar = maker.Bar(true);
    // Some later bars are copies of the first with other pitches, some of
    // them bare, some with marks of their own.
    std::vector<Lines> later(maker.Below(7));
    for (Lines& bar : later) {
      if (maker.Chance(50)) {
        bar = maker.Bar();
        continue;
      }
      const bool bare = maker.Chance(60);
      for (const std::string& line : first_bar) {
        const std::string_view type = oracle::TypeOf(line);
        if (oracle::IsNoteOrChord(type) && oracle::Field(line, "Dur")) {
          const std::string rhythm = ClipMaker::Join(RhythmTokens(line));
          bar.push_back("|" + std::string(type) + "|Dur:" + (bare ? rhythm : maker.WithMarks(rhythm)) +
                        "|Pos:" + maker.Pitch());
        } else {
          bar.push_back(line);
        }
      }
    }
    const Lines clip = MakeClip(maker, first_bar, later);
    for (const MarksVariant variant : kVariants) {
      SCOPED_TRACE(variant == MarksVariant::kMarks ? "Copy Marks" : "Copy Marks and Slurs");
      Lines out;
      std::vector<LineFate> fates;
      ASSERT_TRUE(WalkStream([&](LineSource& in, LineSink& out) { return CopyMarks(variant, in, out); }, clip, out,
                             &fates));
      properties::CheckMarksResult(variant, clip, out, fates, [&](const char* property, std::size_t line) {
        ADD_FAILURE() << property << ", line " << line << ": " << (line < clip.size() ? clip[line] : "") << " -> "
                      << (line < out.size() ? out[line] : "");
      });
    }
  }
}

TEST(CopyMarksProperties, FirstBarWithoutMarksButSlursLeavesTheClipAsItIs) {
  for (unsigned seed = 1; seed <= kClips / 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ClipMaker maker(seed);
    const Lines first_bar = maker.Bar(true, maker.Chance(70), false);
    std::vector<Lines> later(1 + maker.Below(5));
    for (Lines& bar : later) bar = maker.Bar();
    const Lines clip = MakeClip(maker, first_bar, later);
    Lines list = clip;
    EXPECT_TRUE(CopyMarks(list));
    EXPECT_EQ(list, clip);
    // With no slur either, Copy Marks and Slurs has nothing to copy.
    if (std::none_of(first_bar.begin(), first_bar.end(), [](const std::string& line) { return oracle::HasSlur(line); })) {
      EXPECT_TRUE(CopyMarks(list, MarksVariant::kMarksAndSlurs));
      EXPECT_EQ(list, clip);
    }
  }
}

// Later bars in the first bar's rhythm, untied, with other pitches: a bare
// one takes its marks note for note, unless a slur of the writer's comes into
// it; one with marks of its own stays as it is.
TEST(CopyMarksProperties, BareBarsInTheFirstBarsRhythmTakeItsMarksNoteForNote) {
  for (unsigned seed = 1; seed <= kClips / 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ClipMaker maker(seed);
    Lines first_bar;
    std::vector<std::string> rhythms;            // of each note and chord of the first bar
    std::vector<std::vector<std::string>> marks;  // their marks but slurs
    bool any_marks = false;
    for (std::size_t i = 0, n = 1 + maker.Below(8); i < n; ++i) {
      if (maker.Chance(30)) {
        first_bar.push_back(maker.Other());
        continue;
      }
      const std::string rhythm = maker.Rhythm(true);
      const std::string kind = maker.Chance(70) ? "Note" : "Chord";
      first_bar.push_back("|" + kind + "|Dur:" + maker.WithMarks(rhythm) + "|Pos:" + maker.Pitch(false, false));
      rhythms.push_back(rhythm);
      const std::vector<std::string_view> own = MarksOf(first_bar.back());
      marks.emplace_back(own.begin(), own.end());
      any_marks = any_marks || !marks.back().empty();
    }
    std::vector<Lines> later(1 + maker.Below(4));
    std::vector<bool> bare;
    for (Lines& bar : later) {
      bare.push_back(maker.Chance(60));
      for (const std::string& rhythm : rhythms) {
        std::string dur = rhythm;
        if (!bare.back()) dur += maker.Chance(50) ? ",Tenuto" : ",Slur";
        bar.push_back(std::string(maker.Chance(50) ? "|Note" : "|Chord") + "|Dur:" + dur + "|Pos:" +
                      maker.Pitch(true, false));
      }
    }
    std::size_t at = 0;
    const Lines clip = MakeClip(maker, first_bar, later, &at);
    Lines out = clip;
    ASSERT_TRUE(CopyMarks(out));
    ASSERT_EQ(out.size(), clip.size());

    bool slur_into = false;  // the first bar's own slur does not keep the bar after it
    for (std::size_t bar = 0; bar < later.size(); ++bar, ++at) {
      const bool takes = any_marks && bare[bar] && !slur_into;
      for (std::size_t note = 0; note < rhythms.size(); ++note, ++at) {
        std::vector<std::string_view> want = oracle::DurTokens(clip[at]);
        if (takes) want.insert(want.end(), marks[note].begin(), marks[note].end());
        EXPECT_EQ(oracle::DurTokens(out[at]), want) << clip[at] << " -> " << out[at];
        if (want.size() == oracle::DurTokens(clip[at]).size()) EXPECT_EQ(out[at], clip[at]);
      }
      if (!rhythms.empty()) slur_into = oracle::HasSlur(later[bar].back());
    }
  }
}

}  // namespace
}  // namespace brevant
