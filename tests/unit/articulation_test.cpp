#include "articulation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "walk_cases.h"

namespace brevant {
namespace {

class CopyArticulationTest : public testing::TestWithParam<WalkCase> {};

// The same walk on a line list and over a stream must give the same lines.
TEST_P(CopyArticulationTest, GivesTheExpectedLines) {
  ExpectWalk(
      GetParam(), [](Lines& list) { return CopyArticulation(list); },
      [](LineSource& in, LineSink& out) { return CopyArticulation(in, out); });
}

const Lines kExampleBResult = {
    "header line", "|Bar", "|Mark|Kind:x", "|Chord|Len:4|Art:Acc|Pos:-1,1|Opt:Up", "|Rest|Len:8|Opt:Hidden", "|Bar",
    "|Mark|Kind:x", "|Chord|Len:4|Art:Acc|Pos:2,4,6|Opt:Up", "|Rest|Len:8|Opt:Hidden", "|Bar", "|Mark|Kind:x",
    "|Chord|Len:4|Art:Acc|Pos:0,3|Opt:Up", "end line"};

const WalkCase kWalkCases[] = {
    {"ExampleA",
     {"header line", "|Note|Len:4|Art:Stacc|Pos:0", "|Note|Len:8|Pos:1", "|Bar", "|Note|Len:2|Pos:3",
      "|Note|Len:2|Pos:5", "|Note|Len:2|Pos:7", "|Bar", "|Chord|Len:4|Pos:-1,1", "|Rest|Len:4", "end line"},
     {"header line", "|Note|Len:4|Art:Stacc|Pos:0", "|Note|Len:8|Pos:1", "|Bar", "|Note|Len:4|Art:Stacc|Pos:3",
      "|Note|Len:8|Pos:5", "|Note|Len:4|Art:Stacc|Pos:7", "|Bar", "|Chord|Len:4|Pos:-1,1", "|Rest|Len:4",
      "end line"}},
    {"ExampleB",
     {"header line", "|Bar", "|Mark|Kind:x", "|Chord|Len:4|Art:Acc|Pos:-1,1|Opt:Up", "|Rest|Len:8|Opt:Hidden", "|Bar",
      "|Chord|Len:2|Pos:2,4,6", "|Rest|Len:2", "|Bar", "|Chord|Len:4|Pos:0,3", "end line"},
     kExampleBResult},
    {"ExampleBAgainChangesNothing", kExampleBResult, kUnchanged},
    // Refusals: no closing bar line for the first bar.
    {"EmptyList", {}, {}, true},
    {"OneLine", {"h"}, {}, true},
    {"HeaderAndBar", {"h", "|Bar"}, {}, true},
    {"NoBarLine", {"h", "|Note|Pos:0", "|Note|Pos:1", "end"}, {}, true},
    {"EmptyTypeInsideFirstBar", {"h", "|Note|Pos:0", "", "|Bar", "|Note|Pos:1", "end"}, {}, true},
    {"LastLineIsNotABar", {"h", "|Note|Pos:0", "|Note|Pos:1"}, kUnchanged},
    // Walks that change nothing.
    {"OneFullBar", {"h", "|Note|Pos:0", "|Bar", "end"}, kUnchanged},
    {"ClosingBarIsLastLine", {"h", "|Note|Pos:0", "|Bar"}, kUnchanged},
    // The last line is a target only right after a bar line that was stepped over.
    {"LastNoteAfterClosingBar", {"h", "|Note|A|Pos:0", "|Bar", "|Note|Pos:5"},
     {"h", "|Note|A|Pos:0", "|Bar", "|Note|A|Pos:5"}},
    {"LastNoteNotATarget", {"h", "|Note|A|Pos:0", "|Note|B|Pos:1", "|Bar", "|Note|Pos:5", "|Note|Pos:6"},
     {"h", "|Note|A|Pos:0", "|Note|B|Pos:1", "|Bar", "|Note|A|Pos:5", "|Note|Pos:6"}},
    {"LastNoteAfterSteppedOverBar", {"h", "|Note|A|Pos:0", "|Bar", "|Note|Pos:5", "|Bar", "|Note|Pos:6"},
     {"h", "|Note|A|Pos:0", "|Bar", "|Note|A|Pos:5", "|Bar", "|Note|A|Pos:6"}},
    // Pos splicing.
    {"TargetWithoutPosKeepsItsText", {"h", "|Note|A|Pos:0", "|Bar", "|Note|Len:2", "|Note|Pos:|x", "e"}, kUnchanged},
    {"PatternWithoutPosLeavesTarget", {"h", "|Note|A", "|Bar", "|Note|Pos:3", "e"}, kUnchanged},
    {"PatternWithEmptyPos", {"h", "|Note|Pos:|A", "|Bar", "|Note|Pos:3", "e"},
     {"h", "|Note|Pos:|A", "|Bar", "|Note|Pos:3|A", "e"}},
    {"PatternEndsWithPos", {"h", "|Note|A|Pos", "|Bar", "|Note|Pos:3", "e"},
     {"h", "|Note|A|Pos", "|Bar", "|Note|A|Pos3", "e"}},
    {"RestBecomesCopy", {"h", "|Rest|Len:8|Pos:1", "|Bar", "|Rest|Len:2|Pos:-4", "e"},
     {"h", "|Rest|Len:8|Pos:1", "|Bar", "|Rest|Len:8|Pos:1", "e"}},
    {"OtherNoteLikeTypeUsesUpPattern", {"h", "|Note|A|Pos:0", "|Rest|R", "|Bar", "|Rest|x", "|Note|Pos:2", "e"},
     kUnchanged},
    // A second voice: "Pos2" is kept like "Pos", and only between two lines
    // that both have one.
    {"BothSecondVoicesPos2Last",
     {"h", "|Chord|Dur:4th,Accent|Pos:1,3|Opts:Stem=Up|Dur2:Half|Pos2:-3", "|Bar",
      "|Chord|Dur:4th|Pos:0,2|Opts:Stem=Up|Dur2:Half|Pos2:-5,-1", "e"},
     {"h", "|Chord|Dur:4th,Accent|Pos:1,3|Opts:Stem=Up|Dur2:Half|Pos2:-3", "|Bar",
      "|Chord|Dur:4th,Accent|Pos:0,2|Opts:Stem=Up|Dur2:Half|Pos2:-5,-1", "e"}},
    {"BothSecondVoicesFieldsAfterPos2",
     {"h", "|Chord|Dur:4th,Staccato|Pos:1|Dur2:Half|Pos2:-3,-1|Color:2", "|Bar",
      "|Chord|Dur:8th|Pos:#4|Dur2:8th|Pos2:0^|X:1", "e"},
     {"h", "|Chord|Dur:4th,Staccato|Pos:1|Dur2:Half|Pos2:-3,-1|Color:2", "|Bar",
      "|Chord|Dur:4th,Staccato|Pos:#4|Dur2:Half|Pos2:0^|Color:2", "e"}},
    {"TargetWithEmptyPos2", {"h", "|Chord|A|Pos:1|Pos2:-3|B", "|Bar", "|Chord|Pos:4|Pos2:", "e"},
     {"h", "|Chord|A|Pos:1|Pos2:-3|B", "|Bar", "|Chord|A|Pos:4|Pos2:|B", "e"}},
    {"OnlyPatternHasSecondVoice",
     {"h", "|Chord|A|Pos:1|Dur2:Half|Pos2:-3", "|Note|B|Pos:0", "|Bar", "|Chord|Dur:4th|Pos:0,2", "|Note|Pos:5",
      "e"},
     {"h", "|Chord|A|Pos:1|Dur2:Half|Pos2:-3", "|Note|B|Pos:0", "|Bar", "|Chord|Dur:4th|Pos:0,2", "|Note|B|Pos:5",
      "e"}},
    {"OnlyTargetHasSecondVoice",
     {"h", "|Chord|A|Pos:1", "|Note|B|Pos:0", "|Bar", "|Chord|Dur:4th|Pos:0|Dur2:8th|Pos2:-2", "|Note|Pos:5", "e"},
     {"h", "|Chord|A|Pos:1", "|Note|B|Pos:0", "|Bar", "|Chord|Dur:4th|Pos:0|Dur2:8th|Pos2:-2", "|Note|B|Pos:5",
      "e"}},
    // The first "Pos" of the pattern is that of a "Pos2": its splice would
    // cut the second voice's key, or make one.
    {"PatternPosOnlyInPos2", {"h", "|Chord|A|Pos2:-3", "|Bar", "|Chord|Pos:1|Pos2:5", "e"}, kUnchanged},
    {"SpliceWouldMakeASecondVoice", {"h", "|Chord|Pos2x", "|Bar", "|Chord|Pos::5", "e"}, kUnchanged},
    // A target's own "Pos" is what follows the first "Pos:" anywhere, in a
    // longer name or another field's value too; its second voice is its
    // first "Pos2" field.
    {"TheTargetsOwnPositionsAsTheFieldsGiveThem",
     {"h", "|Chord|Dur:4th|Pos:1|Pos2:3", "|Bar", "|Chord|Dur:8th|Pos2:aPos:1|Pos:2", "|Chord|Pos2:7|Pos:2,4",
      "|Chord|Pos2:7|XPos:5|Pos:2,4", "e"},
     {"h", "|Chord|Dur:4th|Pos:1|Pos2:3", "|Bar", "|Chord|Dur:4th|Pos:1|Pos2:aPos:1", "|Chord|Dur:4th|Pos:2,4|Pos2:7",
      "|Chord|Dur:4th|Pos:5|Pos2:7", "e"}},
    // A rest chord is note-like: never inserted, never replaced.
    {"PatternRestChordIsNotInserted",
     {"h", "|RestChord|Dur:4th|Dur2:4th|Pos2:-3", "|Note|A|Pos:0", "|Bar", "|Note|Pos:5", "|Note|Pos:6", "e"},
     {"h", "|RestChord|Dur:4th|Dur2:4th|Pos2:-3", "|Note|A|Pos:0", "|Bar", "|Note|Pos:5", "|Note|A|Pos:6", "e"}},
    {"RestChordFacingRestChordKeepsItsText",
     {"h", "|RestChord|R|Pos2:-3", "|Note|A|Pos:0", "|Bar", "|RestChord|S|Pos2:1", "|Note|Pos:6", "e"},
     {"h", "|RestChord|R|Pos2:-3", "|Note|A|Pos:0", "|Bar", "|RestChord|S|Pos2:1", "|Note|A|Pos:6", "e"}},
    {"OtherObjectGoesInFrontOfRestChord",
     {"h", "|Dynamic|mf", "|Note|A|Pos:0", "|Bar", "|RestChord|S|Pos2:1", "|Note|Pos:6", "e"},
     {"h", "|Dynamic|mf", "|Note|A|Pos:0", "|Bar", "|Dynamic|mf", "|RestChord|S|Pos2:1", "|Dynamic|mf",
      "|Note|A|Pos:6", "e"}},
    {"RestChordsOnlyFirstBar",
     {"h", "|Dynamic|mf", "|RestChord|R|Pos2:-3", "|Bar", "|Note|Pos:5", "|Note|Pos:6", "e"},
     {"h", "|Dynamic|mf", "|RestChord|R|Pos2:-3", "|Bar", "|Dynamic|mf", "|Note|Pos:5", "|Dynamic|mf", "|Note|Pos:6",
      "e"}},
    // Bar lines further on.
    {"TwoBarsInARowFurtherOn",
     {"h", "|Note|A|Pos:0", "|Note|B|Pos:1", "|Bar", "|Note|Pos:2", "|Note|Pos:3", "|Bar", "|Bar", "|Note|Pos:4",
      "e"},
     {"h", "|Note|A|Pos:0", "|Note|B|Pos:1", "|Bar", "|Note|A|Pos:2", "|Note|B|Pos:3", "|Bar", "|Bar",
      "|Note|B|Pos:4", "e"}},
    {"SecondBarRightAfterClosingBar", {"h", "|Note|A|Pos:0", "|Bar", "|Bar", "|Note|Pos:4", "e"},
     {"h", "|Note|A|Pos:0", "|Bar", "|Bar", "|Note|A|Pos:4", "e"}},
    {"LongerLaterBarRestartsPattern", {"h", "|Note|A|Pos:0", "|Bar", "|Note|Pos:1", "|Note|Pos:2", "e"},
     {"h", "|Note|A|Pos:0", "|Bar", "|Note|A|Pos:1", "|Note|A|Pos:2", "e"}},
    // Lines 1 and 2 both bar lines: the pattern starts with a bar line.
    {"PatternStartsWithBar", {"h", "|Bar", "|Bar", "|Note|A|Pos:0", "|Bar", "|Note|Pos:5", "|Clef|x", "e"},
     {"h", "|Bar", "|Bar", "|Note|A|Pos:0", "|Bar", "|Bar", "|Note|A|Pos:5", "|Clef|x", "e"}},
    // An empty first-bar start line is inserted like an other object.
    {"EmptyFirstBarStart", {"h", "", "|Note|A|Pos:0", "|Bar", "|Note|Pos:5", "e"},
     {"h", "", "|Note|A|Pos:0", "|Bar", "", "|Note|A|Pos:5", "e"}},
    // Insertion in front of the last line happens once, then the walk ends.
    {"InsertBeforeLastLine", {"h", "|Mark|m", "|Note|A|Pos:0", "|Bar", "|Note|Pos:5"},
     {"h", "|Mark|m", "|Note|A|Pos:0", "|Bar", "|Mark|m", "|Note|Pos:5"}},
    // A first bar with no note, chord or rest leaves the clip as it is.
    {"NoteLessFirstBar", {"h", "|Mark|m", "|Clef|c", "|Bar", "|Note|Pos:5", "|Bar", "|Rest|r", "e"}, kUnchanged},
    {"BarOnlyFirstBar", {"h", "|Bar", "|Bar", "|Bar", "|Note|Pos:5", "|Note|Pos:6", "e"}, kUnchanged},
    // A line of the empty type further on ends the walk; the rest is kept.
    {"WalkEndsAtEmptyType", {"h", "|Note|A|Pos:0", "|Bar", "|Note|Pos:1", "text", "|Note|Pos:2", "e"},
     {"h", "|Note|A|Pos:0", "|Bar", "|Note|A|Pos:1", "text", "|Note|Pos:2", "e"}},
};

INSTANTIATE_TEST_SUITE_P(Walks, CopyArticulationTest, testing::ValuesIn(kWalkCases), WalkCaseName);

}  // namespace
}  // namespace brevant
