#include "marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "walk_cases.h"

namespace brevant {
namespace {

TEST(ReadTiming, Table) {
  const struct {
    std::string_view line;
    std::string_view dur;  // the "Dur" value; "-" for none
    bool readable;
    bool grace;
    std::uint32_t ticks;
  } cases[] = {
      {"|Note|Dur:4th|Pos:0", "4th", true, false, 192},
      {"|Note|Dur:Whole,Staccato,Slur|Pos:0|Opts:Stem=Up", "Whole,Staccato,Slur", true, false, 768},
      {"|Rest|Dur:32nd", "32nd", true, false, 24},
      {"|Note|Dur:Half,Dotted|Pos:0", "Half,Dotted", true, false, 576},
      {"|Note|Dur:8th,DblDotted|Pos:0", "8th,DblDotted", true, false, 168},
      {"|Note|Dur:64th,Dotted|Pos:0", "64th,Dotted", true, false, 18},
      {"|Note|Dur:8th,Triplet=First|Pos:0", "8th,Triplet=First", true, false, 64},
      {"|Note|Dur:8th,Triplet|Pos:0", "8th,Triplet", true, false, 64},
      {"|Note|Dur:8th,Accent,Triplet=End|Pos:0", "8th,Accent,Triplet=End", true, false, 64},
      {"|Note|Dur:4th,Dotted,Triplet|Pos:0", "4th,Dotted,Triplet", true, false, 192},
      {"|Note|Dur:64th,DblDotted,Triplet|Pos:0", "64th,DblDotted,Triplet", true, false, 14},
      {"|Note|Dur:4th,Triplet,Triplet=End|Pos:0", "4th,Triplet,Triplet=End", true, false, 128},  // 2/3 once
      {"|Note|Dur:16th,Grace,Slur|Pos:0", "16th,Grace,Slur", true, true, 0},
      {"|Note|Dur:4th,,Tenuto|Pos:0", "4th,,Tenuto", true, false, 192},
      // Unreadable: no note value, two of them, both dots, another spelling.
      {"|Note|Pos:0", "-", false, false, 0},
      {"|Note|Dur:|Pos:0", "", false, false, 0},
      {"|Note|Dur:Staccato|Pos:0", "Staccato", false, false, 0},
      {"|Note|Dur:Grace|Pos:0", "Grace", false, true, 0},
      {"|Note|Dur:4th,8th|Pos:0", "4th,8th", false, false, 0},
      {"|Note|Dur:4th,Dotted,DblDotted|Pos:0", "4th,Dotted,DblDotted", false, false, 0},
      {"|Note|Dur:4TH|Pos:0", "4TH", false, false, 0},
      // Only "|Dur:" opens the field.
      {"|Note|XDur:4th|Pos:0", "-", false, false, 0},
      {"|Note|Dur2:4th|Pos:0", "-", false, false, 0},
      // A second duration must be the same.
      {"|Chord|Dur:4th|Pos:1,3|Dur2:4th|Pos2:5", "4th", true, false, 192},
      {"|Chord|Dur:4th,Staccato|Pos:1|Dur2:4th,Accent|Pos2:5", "4th,Staccato", true, false, 192},
      {"|Chord|Dur:4th|Pos:1|Dur2:8th|Pos2:5", "4th", false, false, 0},
      {"|Chord|Dur:4th|Pos:1|Dur2:Bogus|Pos2:5", "4th", false, false, 0},
      // Fields in another order; "Dur2:" inside another field's value.
      {"|Chord|Pos:1|Dur:4th|Dur2:4th", "4th", true, false, 192},
      {"|Chord|Dur2:8th|Pos:1|Dur:4th", "4th", false, false, 0},
      {"|Chord|Dur:4th|Text:Dur2:8th|Dur2:4th", "4th", true, false, 192},
      {"|Chord|Dur:4th|Dur:8th", "4th", true, false, 192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Timing timing = ReadTiming(c.line);
    EXPECT_EQ(timing.dur.found, c.dur != "-");
    if (timing.dur.found) EXPECT_EQ(c.line.substr(timing.dur.begin, timing.dur.end - timing.dur.begin), c.dur);
    EXPECT_EQ(timing.duration.readable, c.readable);
    EXPECT_EQ(timing.duration.grace, c.grace);
    if (c.readable) EXPECT_EQ(timing.duration.ticks, c.ticks);
  }
}

class CopyMarksTest : public testing::TestWithParam<WalkCase> {};

TEST_P(CopyMarksTest, GivesTheExpectedLines) {
  ExpectWalk(GetParam(), CopyMarks, [](auto&& next, auto&& emit) { return MarksWalk(next, emit); });
}

const std::string H = "!NoteWorthyComposerClip(2.75,Single)";
const std::string E = "!NoteWorthyComposerClip-End";

const WalkCase kMarksCases[] = {
    {"SameRhythmTakesTheMarksNoteForNote",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent,Slur|Pos:1", "|Bar",
      "|Note|Dur:4th|Pos:3|Opts:Stem=Down", "|Note|Dur:4th,Tenuto|Pos:5", "|Bar", "|Chord|Dur:4th|Pos:1,3",
      "|Note|Dur:4th|Pos:2", E},
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent,Slur|Pos:1", "|Bar",
      "|Note|Dur:4th,Staccato|Pos:3|Opts:Stem=Down", "|Note|Dur:4th,Accent,Slur|Pos:5", "|Bar",
      "|Chord|Dur:4th,Staccato|Pos:1,3", "|Note|Dur:4th,Accent,Slur|Pos:2", E}},
    // Onsets 0, 96, 192 and 384 in the first bar; 0, 192 and 384 later. Own
    // marks give way to the first bar's, also to none.
    {"OtherRhythmTakesTheMarksByPlace",
     {H, "|Note|Dur:8th,Staccato|Pos:0", "|Note|Dur:8th,Tenuto|Pos:1", "|Note|Dur:4th,Accent|Pos:2",
      "|Note|Dur:Half|Pos:3", "|Bar", "|Note|Dur:4th|Pos:4", "|Note|Dur:4th,Slur|Pos:5",
      "|Note|Dur:Half,Staccato|Pos:6", "|Bar", E},
     {H, "|Note|Dur:8th,Staccato|Pos:0", "|Note|Dur:8th,Tenuto|Pos:1", "|Note|Dur:4th,Accent|Pos:2",
      "|Note|Dur:Half|Pos:3", "|Bar", "|Note|Dur:4th,Staccato|Pos:4", "|Note|Dur:4th,Accent|Pos:5",
      "|Note|Dur:Half|Pos:6", "|Bar", E}},
    {"NotesWithoutCounterpartKeepTheirText",
     {H, "|Note|Dur:Half,Accent|Pos:0", "|Note|Dur:Half,Accent|Pos:1", "|Bar", "|Note|Dur:4th,Tenuto|Pos:0",
      "|Note|Dur:4th,Tenuto|Pos:1", "|Note|Dur:Half,Tenuto|Pos:2", "|Note|Dur:4th,Tenuto|Pos:3", "|Bar"},
     {H, "|Note|Dur:Half,Accent|Pos:0", "|Note|Dur:Half,Accent|Pos:1", "|Bar", "|Note|Dur:4th,Accent|Pos:0",
      "|Note|Dur:4th,Tenuto|Pos:1", "|Note|Dur:Half,Accent|Pos:2", "|Note|Dur:4th,Tenuto|Pos:3", "|Bar"}},
    // First bar: 0 (288), 288 (96), 384 (336), 720. Later: 0, 144, 288, 384,
    // 552, 648, 696, 720.
    {"DotsAndDoubleDots",
     {H, "|Note|Dur:4th,Dotted,Staccato|Pos:0", "|Note|Dur:8th,Accent|Pos:1", "|Note|Dur:4th,DblDotted,Tenuto|Pos:2",
      "|Note|Dur:16th,Marcato|Pos:3", "|Bar", "|Note|Dur:8th,Dotted|Pos:1", "|Note|Dur:8th,Dotted|Pos:2",
      "|Note|Dur:8th|Pos:3", "|Note|Dur:8th,DblDotted|Pos:4", "|Note|Dur:8th|Pos:5", "|Note|Dur:16th|Pos:6",
      "|Note|Dur:32nd|Pos:7", "|Note|Dur:16th|Pos:8", E},
     {H, "|Note|Dur:4th,Dotted,Staccato|Pos:0", "|Note|Dur:8th,Accent|Pos:1", "|Note|Dur:4th,DblDotted,Tenuto|Pos:2",
      "|Note|Dur:16th,Marcato|Pos:3", "|Bar", "|Note|Dur:8th,Dotted,Staccato|Pos:1", "|Note|Dur:8th,Dotted|Pos:2",
      "|Note|Dur:8th,Accent|Pos:3", "|Note|Dur:8th,DblDotted,Tenuto|Pos:4", "|Note|Dur:8th|Pos:5",
      "|Note|Dur:16th|Pos:6", "|Note|Dur:32nd|Pos:7", "|Note|Dur:16th,Marcato|Pos:8", E}},
    // Triplet eighths at 0, 64 and 128; a triplet quarter takes 128.
    {"Triplets",
     {H, "|Note|Dur:8th,Triplet=First,Staccato|Pos:0", "|Note|Dur:8th,Triplet,Staccato|Pos:1",
      "|Note|Dur:8th,Triplet=End,Accent|Pos:2", "|Note|Dur:4th,Tenuto|Pos:3", "|Bar",
      "|Note|Dur:4th,Triplet=First|Pos:4", "|Note|Dur:8th,Triplet=End|Pos:5", "|Note|Dur:4th|Pos:6", E},
     {H, "|Note|Dur:8th,Triplet=First,Staccato|Pos:0", "|Note|Dur:8th,Triplet,Staccato|Pos:1",
      "|Note|Dur:8th,Triplet=End,Accent|Pos:2", "|Note|Dur:4th,Tenuto|Pos:3", "|Bar",
      "|Note|Dur:4th,Triplet=First,Staccato|Pos:4", "|Note|Dur:8th,Triplet=End,Accent|Pos:5",
      "|Note|Dur:4th,Tenuto|Pos:6", E}},
    // A grace note takes no time; the k-th grace note at an onset faces the
    // k-th one of the first bar there.
    {"GraceNotesCountApart",
     {H, "|Note|Dur:16th,Grace,Slur|Pos:5", "|Note|Dur:4th,Accent|Pos:4", "|Note|Dur:16th,Grace,Tenuto|Pos:4",
      "|Note|Dur:4th,Staccato|Pos:3", "|Bar", "|Note|Dur:8th,Grace|Pos:1", "|Note|Dur:8th,Grace|Pos:2",
      "|Note|Dur:4th|Pos:3", "|Note|Dur:8th,Grace|Pos:4", "|Note|Dur:4th|Pos:5", "|Bar", "|Note|Dur:4th|Pos:1",
      "|Note|Dur:4th|Pos:2", E},
     {H, "|Note|Dur:16th,Grace,Slur|Pos:5", "|Note|Dur:4th,Accent|Pos:4", "|Note|Dur:16th,Grace,Tenuto|Pos:4",
      "|Note|Dur:4th,Staccato|Pos:3", "|Bar", "|Note|Dur:8th,Grace,Slur|Pos:1", "|Note|Dur:8th,Grace|Pos:2",
      "|Note|Dur:4th,Accent|Pos:3", "|Note|Dur:8th,Grace,Tenuto|Pos:4", "|Note|Dur:4th,Staccato|Pos:5", "|Bar",
      "|Note|Dur:4th,Accent|Pos:1", "|Note|Dur:4th,Staccato|Pos:2", E}},
    // A chord whose second duration differs has a place, but what follows in
    // its bar has none. The second duration is never touched.
    {"SecondDurations",
     {H, "|Chord|Dur:4th,Staccato|Pos:1,3|Dur2:4th|Pos2:5", "|Note|Dur:4th,Accent|Pos:0", "|Bar",
      "|Chord|Dur:4th|Pos:2|Dur2:8th|Pos2:6", "|Note|Dur:4th|Pos:1", "|Bar",
      "|Chord|Dur:4th|Pos:2|Dur2:4th,Tenuto|Pos2:6", "|Note|Dur:4th|Pos:1", E},
     {H, "|Chord|Dur:4th,Staccato|Pos:1,3|Dur2:4th|Pos2:5", "|Note|Dur:4th,Accent|Pos:0", "|Bar",
      "|Chord|Dur:4th,Staccato|Pos:2|Dur2:8th|Pos2:6", "|Note|Dur:4th|Pos:1", "|Bar",
      "|Chord|Dur:4th,Staccato|Pos:2|Dur2:4th,Tenuto|Pos2:6", "|Note|Dur:4th,Accent|Pos:1", E}},
    // In the first bar the note without "Dur" at 192 gives nothing, and the
    // note after it has no place. Later, a note of two note values keeps them.
    {"UnreadableDurations",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Pos:1", "|Note|Dur:4th,Accent|Pos:2", "|Bar", "|Note|Dur:4th|Pos:3",
      "|Note|Dur:4th,Tenuto|Pos:4", "|Note|Dur:4th|Pos:5", "|Bar", "|Note|Dur:4th,8th,Tenuto|Pos:6",
      "|Note|Dur:4th|Pos:7", E},
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Note|Pos:1", "|Note|Dur:4th,Accent|Pos:2", "|Bar",
      "|Note|Dur:4th,Staccato|Pos:3", "|Note|Dur:4th,Tenuto|Pos:4", "|Note|Dur:4th|Pos:5", "|Bar",
      "|Note|Dur:4th,8th,Staccato|Pos:6", "|Note|Dur:4th|Pos:7", E}},
    {"RestsGiveAndTakeNothing",
     {H, "|Rest|Dur:4th|Opts:VertOffset=2", "|RestChord|Dur:4th,Staccato|Pos2:1", "|Note|Dur:4th,Accent|Pos:0",
      "|Bar", "|Note|Dur:4th,Tenuto|Pos:3", "|Note|Dur:4th,Tenuto|Pos:4", "|Rest|Dur:4th", "|Bar",
      "|Note|Dur:Half|Pos:1", "|Note|Dur:4th|Pos:2", E},
     {H, "|Rest|Dur:4th|Opts:VertOffset=2", "|RestChord|Dur:4th,Staccato|Pos2:1", "|Note|Dur:4th,Accent|Pos:0",
      "|Bar", "|Note|Dur:4th,Tenuto|Pos:3", "|Note|Dur:4th,Tenuto|Pos:4", "|Rest|Dur:4th", "|Bar",
      "|Note|Dur:Half|Pos:1", "|Note|Dur:4th,Accent|Pos:2", E}},
    {"EmptyTokensGoUnknownMarksCome",
     {H, "|Note|Dur:4th,,Wavy|Pos:0", "|Bar", "|Note|Dur:8th,,Accent|Pos:1", E},
     {H, "|Note|Dur:4th,,Wavy|Pos:0", "|Bar", "|Note|Dur:8th,Wavy|Pos:1", E}},
    // The pedal belongs to onset 0, the crescendo to 192; the fermata has no
    // timed object after it.
    {"MarkObjectsAtTheirOnsets",
     {H, "|SustainPedal|Pos:-9", "|Note|Dur:4th|Pos:0", "|DynamicVariance|Style:Crescendo|Pos:-6",
      "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|TempoVariance|Style:Fermata|Pos:8", "|Bar",
      "|Note|Dur:8th|Pos:3", "|Note|Dur:8th|Pos:4", "|Note|Dur:Half|Pos:5", "|Bar", "|Note|Dur:Half|Pos:6",
      "|Note|Dur:Half|Pos:7", "|Bar"},
     {H, "|SustainPedal|Pos:-9", "|Note|Dur:4th|Pos:0", "|DynamicVariance|Style:Crescendo|Pos:-6",
      "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|TempoVariance|Style:Fermata|Pos:8", "|Bar",
      "|SustainPedal|Pos:-9", "|Note|Dur:8th|Pos:3", "|Note|Dur:8th|Pos:4", "|DynamicVariance|Style:Crescendo|Pos:-6",
      "|Note|Dur:Half|Pos:5", "|Bar", "|SustainPedal|Pos:-9", "|Note|Dur:Half|Pos:6", "|Note|Dur:Half|Pos:7",
      "|Bar"}},
    {"MarkObjectsGoAfterStandingLinesInFrontOfGraceNotes",
     {H, "|DynamicVariance|Style:Diminuendo|Pos:-6", "|Note|Dur:4th|Pos:0", "|Bar", "|Clef|Type:Bass",
      "|Note|Dur:16th,Grace|Pos:1", "|Note|Dur:4th|Pos:2", E},
     {H, "|DynamicVariance|Style:Diminuendo|Pos:-6", "|Note|Dur:4th|Pos:0", "|Bar", "|Clef|Type:Bass",
      "|DynamicVariance|Style:Diminuendo|Pos:-6", "|Note|Dur:16th,Grace|Pos:1", "|Note|Dur:4th|Pos:2", E}},
    // A line that stands in front of the object since the previous timed
    // object is not repeated; one in front of an earlier object does not count.
    {"MarkObjectsAlreadyStanding",
     {H, "|SustainPedal|Pos:-9", "|SustainPedal|Pos:-9", "|DynamicVariance|Style:Crescendo|Pos:-6",
      "|Note|Dur:4th|Pos:0", "|Note|Dur:4th|Pos:1", "|Bar", "|SustainPedal|Pos:-9", "|Text|Text:\"x\"",
      "|Note|Dur:4th|Pos:2", "|Bar", "|SustainPedal|Status:Released|Pos:-9", "|Note|Dur:4th|Pos:3", "|Bar",
      "|Rest|Dur:8th", "|SustainPedal|Pos:-9", "|Note|Dur:8th|Pos:5", E},
     {H, "|SustainPedal|Pos:-9", "|SustainPedal|Pos:-9", "|DynamicVariance|Style:Crescendo|Pos:-6",
      "|Note|Dur:4th|Pos:0", "|Note|Dur:4th|Pos:1", "|Bar", "|SustainPedal|Pos:-9", "|Text|Text:\"x\"",
      "|DynamicVariance|Style:Crescendo|Pos:-6", "|Note|Dur:4th|Pos:2", "|Bar", "|SustainPedal|Status:Released|Pos:-9",
      "|SustainPedal|Pos:-9", "|DynamicVariance|Style:Crescendo|Pos:-6", "|Note|Dur:4th|Pos:3", "|Bar",
      "|SustainPedal|Pos:-9", "|DynamicVariance|Style:Crescendo|Pos:-6", "|Rest|Dur:8th", "|SustainPedal|Pos:-9",
      "|Note|Dur:8th|Pos:5", E}},
    {"MarkObjectInFrontOfAnObjectWithoutOnsetIsNeverCopied",
     {H, "|Note|Dur:4th,8th|Pos:0", "|DynamicVariance|Style:Crescendo|Pos:-6", "|Note|Dur:4th|Pos:1", "|Bar",
      "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", E},
     {H, "|Note|Dur:4th,8th|Pos:0", "|DynamicVariance|Style:Crescendo|Pos:-6", "|Note|Dur:4th|Pos:1", "|Bar",
      "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", E}},
    {"StructureIsNotCopied",
     {H, "|Clef|Type:Treble", "|Key|Signature:F#", "|TimeSig|Signature:3/4", "|Tempo|Tempo:96|Pos:9",
      "|Dynamic|Style:p|Pos:-8", "|Ending|Endings:1", "|Flow|Style:Segno", "|Text|Text:\"dolce\"",
      "|Instrument|Name:\"Flute\"", "|PerformanceStyle|Style:Legato", "|Note|Dur:4th,Staccato|Pos:0", "|Bar",
      "|Note|Dur:4th|Pos:1", "|Bar", "|Note|Dur:Half|Pos:2", E},
     {H, "|Clef|Type:Treble", "|Key|Signature:F#", "|TimeSig|Signature:3/4", "|Tempo|Tempo:96|Pos:9",
      "|Dynamic|Style:p|Pos:-8", "|Ending|Endings:1", "|Flow|Style:Segno", "|Text|Text:\"dolce\"",
      "|Instrument|Name:\"Flute\"", "|PerformanceStyle|Style:Legato", "|Note|Dur:4th,Staccato|Pos:0", "|Bar",
      "|Note|Dur:4th,Staccato|Pos:1", "|Bar", "|Note|Dur:Half,Staccato|Pos:2", E}},
    // Unlike Copy Articulation, a line of the empty type ends a bar and the
    // walk goes on.
    {"EmptyTypeEndsABar",
     {H, "|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:4th|Pos:1", "|Bar", "|Note|Dur:4th|Pos:2", "some text",
      "|Note|Dur:4th|Pos:3", "", "|Note|Dur:4th|Pos:4", E},
     {H, "|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:4th|Pos:1", "|Bar", "|Note|Dur:4th,Accent|Pos:2", "some text",
      "|Note|Dur:4th,Accent|Pos:3", "", "|Note|Dur:4th,Accent|Pos:4", E}},
    {"FirstBarWithoutTimedObjectsChangesNothing",
     {H, "|SustainPedal|Pos:-9", "|Clef|Type:Bass", "|Bar", "|Note|Dur:4th,Staccato|Pos:0", "|Bar", "|Rest|Dur:4th", E},
     {H, "|SustainPedal|Pos:-9", "|Clef|Type:Bass", "|Bar", "|Note|Dur:4th,Staccato|Pos:0", "|Bar", "|Rest|Dur:4th",
      E}},
    {"LeadingBarLine",
     {H, "|Bar", "|Note|Dur:4th,Staccato|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1", E},
     {H, "|Bar", "|Note|Dur:4th,Staccato|Pos:0", "|Bar", "|Note|Dur:4th,Staccato|Pos:1", E}},
    // Lines 1 and 2 both bar lines: the first bar starts with the second one.
    {"TwoLeadingBarLines",
     {H, "|Bar", "|Bar", "|Note|Dur:4th,Staccato|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1", E},
     {H, "|Bar", "|Bar", "|Note|Dur:4th,Staccato|Pos:0", "|Bar", "|Note|Dur:4th,Staccato|Pos:1", E}},
    {"ClosingBarLineIsTheLastLine",
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Bar"},
     {H, "|Note|Dur:4th,Staccato|Pos:0", "|Bar"}},
    // The refusals of Copy Articulation.
    {"OneLine", {H}, {}, true},
    {"NoClosingBarLine", {H, "|Note|Dur:4th|Pos:0", "|Note|Dur:4th|Pos:1", E}, {}, true},
    {"EmptyTypeInsideFirstBar", {H, "|Note|Dur:4th|Pos:0", "", "|Bar", "|Note|Dur:4th|Pos:1", E}, {}, true},
};

INSTANTIATE_TEST_SUITE_P(Walks, CopyMarksTest, testing::ValuesIn(kMarksCases), WalkCaseName);

// ---------------------------------------------------------------------------
// Properties over generated clips.

class ClipMaker {
 public:
  explicit ClipMaker(unsigned seed) : random_(seed) {}

  // A timed object. Its rhythm alone, or with `marks` tokens spread in.
  std::string Timed(bool readable_only = false) {
    static const char* const kKinds[] = {"Note", "Note", "Note", "Chord", "Rest", "RestChord"};
    const std::string kind = kKinds[Below(6)];
    const std::string rhythm = Rhythm(readable_only);
    std::string line = "|" + kind;
    if (!readable_only && Chance(3)) return line + "|Pos:" + Pitch();  // no "Dur" at all
    line += "|Dur:" + WithMarks(rhythm) + (kind == "Rest" ? "" : "|Pos:" + Pitch());
    if (kind == "Chord" && Chance(20)) {
      line += "|Dur2:" + (readable_only || Chance(50) ? rhythm : Rhythm(false)) + "|Pos2:" + Pitch();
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
        "|Text|Text:\"x\"",               "|TimeSig|Signature:4/4"};
    return kOthers[Below(8)];
  }
  std::string BarEnd() {
    if (Chance(5)) return "";
    if (Chance(5)) return "free text";
    return Chance(10) ? "|Bar|Style:Double" : "|Bar";
  }
  // A bar of timed objects and other lines. A first bar holds a line at
  // least, or the next bar would take its place.
  Lines Bar(bool first = false, bool with_timed = true) {
    Lines lines;
    const std::size_t n = first ? 1 + Below(7) : Below(8);
    for (std::size_t i = 0; i < n; ++i) lines.push_back(with_timed && Chance(65) ? Timed() : Other());
    return lines;
  }
  std::string Pitch() { return std::to_string(static_cast<int>(Below(15)) - 7); }
  bool Chance(unsigned percent) { return Below(100) < percent; }
  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  static std::string Join(const std::vector<std::string>& tokens) {
    std::string value;
    for (const std::string& token : tokens) value += (value.empty() ? "" : ",") + token;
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

std::string_view DurValue(std::string_view line) {
  const FieldSpan dur = ReadTiming(line).dur;
  return line.substr(dur.begin, dur.end - dur.begin);
}

std::vector<std::string> Tokens(std::string_view value, bool rhythm) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    const std::string_view token = value.substr(start, comma - start);
    if (!token.empty() && IsRhythmToken(token) == rhythm) tokens.emplace_back(token);
    if (comma == std::string_view::npos) return tokens;
    start = comma + 1;
  }
}

constexpr unsigned kClips = 3000;

// No line is removed; a changed line is a note or chord whose "Dur" value
// alone changed and kept its rhythm tokens; an inserted line is a mark
// object of the first bar; running again changes nothing.
TEST(CopyMarksProperties, RhythmPitchAndStructureStayAndASecondRunChangesNothing) {
  for (unsigned seed = 1; seed <= kClips; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ClipMaker maker(seed);
    const Lines first_bar = maker.Bar(true);
    std::vector<Lines> later(maker.Below(7));
    for (Lines& bar : later) bar = maker.Bar();
    std::size_t later_start = 0;
    const Lines clip = MakeClip(maker, first_bar, later, &later_start);

    Lines out;
    std::vector<LineFate> fates;
    ASSERT_TRUE(WalkStream([](auto&& next, auto&& emit) { return MarksWalk(next, emit); }, clip, out, &fates));
    std::size_t in = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::string& line = out[i];
      if (fates[i] == LineFate::kInserted) {
        EXPECT_TRUE(IsMarkObject(GetObjectType(line))) << line;
        EXPECT_NE(std::find(first_bar.begin(), first_bar.end(), line), first_bar.end()) << line;
        continue;
      }
      ASSERT_LT(in, clip.size());
      const std::string& before = clip[in++];
      EXPECT_EQ(fates[i] == LineFate::kChanged, line != before) << line;
      if (line == before) continue;
      const ObjectKind kind = KindOf(GetObjectType(line));
      EXPECT_TRUE(kind == ObjectKind::kNote || kind == ObjectKind::kChord) << before;
      const FieldSpan was = ReadTiming(before).dur, now = ReadTiming(line).dur;
      EXPECT_EQ(line.substr(0, now.begin), before.substr(0, was.begin));
      EXPECT_EQ(line.substr(now.end), before.substr(was.end));
      EXPECT_EQ(Tokens(DurValue(line), true), Tokens(DurValue(before), true)) << before << " -> " << line;
    }
    EXPECT_EQ(in, clip.size());
    // The first bar and all before it never change.
    EXPECT_TRUE(std::equal(clip.begin(), clip.begin() + static_cast<std::ptrdiff_t>(later_start), out.begin()));

    Lines again = out;
    EXPECT_TRUE(CopyMarks(again));
    EXPECT_EQ(again, out);
  }
}

TEST(CopyMarksProperties, FirstBarWithoutTimedObjectsLeavesTheClipAsItIs) {
  for (unsigned seed = 1; seed <= kClips / 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ClipMaker maker(seed);
    const Lines first_bar = maker.Bar(true, false);
    std::vector<Lines> later(1 + maker.Below(5));
    for (Lines& bar : later) bar = maker.Bar();
    const Lines clip = MakeClip(maker, first_bar, later);
    Lines list = clip;
    EXPECT_TRUE(CopyMarks(list));
    EXPECT_EQ(list, clip);
  }
}

// Later bars in the first bar's rhythm, with other marks and pitches and
// without mark objects, take its marks note for note and each of its mark
// objects that has an onset.
TEST(CopyMarksProperties, BarsInTheFirstBarsRhythmTakeItsMarksNoteForNote) {
  for (unsigned seed = 1; seed <= kClips / 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ClipMaker maker(seed);
    Lines first_bar;
    std::vector<std::string> rhythms;  // of each timed object of the first bar
    std::vector<std::string> objects;  // mark objects followed by a timed object
    Lines waiting;
    for (std::size_t i = 0, n = 1 + maker.Below(8); i < n; ++i) {
      if (maker.Chance(30)) {
        const std::string other = maker.Other();
        first_bar.push_back(other);
        if (IsMarkObject(GetObjectType(other))) waiting.push_back(other);
        continue;
      }
      const std::string rhythm = maker.Rhythm(true);
      const std::string kind = maker.Chance(70) ? "Note" : "Chord";
      first_bar.push_back("|" + kind + "|Dur:" + maker.WithMarks(rhythm) + "|Pos:" + maker.Pitch());
      rhythms.push_back(rhythm);
      objects.insert(objects.end(), waiting.begin(), waiting.end());
      waiting.clear();
    }
    std::vector<Lines> later(1 + maker.Below(4));
    for (Lines& bar : later) {
      for (const std::string& rhythm : rhythms) {
        bar.push_back(std::string(maker.Chance(50) ? "|Note" : "|Chord") + "|Dur:" + maker.WithMarks(rhythm) +
                      "|Pos:" + maker.Pitch());
      }
    }
    std::size_t at = 0;
    const Lines clip = MakeClip(maker, first_bar, later, &at);
    Lines out = clip;
    ASSERT_TRUE(CopyMarks(out));

    // The first bar's marks, object by object.
    std::vector<std::vector<std::string>> marks;
    for (const std::string& line : first_bar) {
      if (!IsMarkObject(GetObjectType(line)) && ReadTiming(line).dur.found) {
        marks.push_back(Tokens(DurValue(line), false));
      }
    }
    // Each later bar: its mark objects, then its notes' marks in turn.
    for (std::size_t bar = 0; bar < later.size(); ++bar) {
      std::vector<std::string> seen_objects;
      std::size_t note = 0;
      for (; at < out.size() && KindOf(GetObjectType(out[at])) != ObjectKind::kBar &&
             KindOf(GetObjectType(out[at])) != ObjectKind::kEmpty;
           ++at) {
        if (IsMarkObject(GetObjectType(out[at]))) {
          seen_objects.push_back(out[at]);
        } else {
          ASSERT_LT(note, marks.size());
          EXPECT_EQ(Tokens(DurValue(out[at]), false), marks[note]) << out[at];
          EXPECT_EQ(Tokens(DurValue(out[at]), true), Tokens(rhythms[note], true));
          ++note;
        }
      }
      EXPECT_EQ(note, rhythms.size());
      for (const std::string& object : objects) {
        EXPECT_NE(std::find(seen_objects.begin(), seen_objects.end(), object), seen_objects.end()) << object;
      }
      ++at;  // the bar's end
    }
  }
}

}  // namespace
}  // namespace brevant
