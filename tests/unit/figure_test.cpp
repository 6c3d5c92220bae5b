// How Copy Marks reads a bar's figure: its timed objects' durations,
// positions and ties, and what the other lines tell the rules.
#include "figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace brevant {
namespace {

// The reader of the walk on one timed object: its "Dur" value, whether its
// duration can be read, and how long it lasts, as the onset after it.
TEST(ClipReader, ReadsHowLongATimedObjectLasts) {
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
      // A mark of the same first letter leaves a rhythm token before it standing.
      {"|Note|Dur:8th,Triplet,Triplet=Last|Pos:0", "8th,Triplet,Triplet=Last", true, false, 64},
      {"|Note|Dur:4th,Dotted,Dim|Pos:0", "4th,Dotted,Dim", true, false, 288},
      {"|Note|Dur:16th,Grace,Gliss|Pos:0", "16th,Grace,Gliss", true, true, 0},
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
      // Two voices last as long as the shorter one; either unreadable makes
      // the object unreadable.
      {"|Chord|Dur:4th|Pos:1,3|Dur2:4th|Pos2:5", "4th", true, false, 192},
      {"|Chord|Dur:4th,Staccato|Pos:1|Dur2:4th,Accent|Pos2:5", "4th,Staccato", true, false, 192},
      {"|Chord|Dur:8th|Pos:1|Dur2:Half,Dotted|Pos2:5", "8th", true, false, 96},
      {"|Chord|Dur:4th|Pos:1|Dur2:8th|Pos2:5", "4th", true, false, 96},
      {"|RestChord|Dur:Half|Dur2:4th,Dotted|Pos2:5", "Half", true, false, 288},
      {"|Chord|Dur:4th|Pos:1|Dur2:Bogus|Pos2:5", "4th", false, false, 0},
      {"|Chord|Dur:Bogus|Pos:1|Dur2:4th|Pos2:5", "Bogus", false, false, 0},
      // Only a chord or rest chord has a second voice.
      {"|Note|Dur:4th|Pos:0|Dur2:8th", "4th", true, false, 192},
      // Fields in another order; "Dur2:" inside another field's value.
      {"|Chord|Pos:1|Dur:4th|Dur2:4th", "4th", true, false, 192},
      {"|Chord|Dur2:8th|Pos:1|Dur:4th", "4th", true, false, 96},
      {"|Chord|Dur:4th|Text:Dur2:8th|Dur2:4th", "4th", true, false, 192},
      {"|Chord|Dur:4th|Dur:8th", "4th", true, false, 192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ClipReader reader;
    TimedObject object;
    reader.ReadTimed(ClipLine(c.line), object);
    EXPECT_EQ(object.dur, c.dur == "-" ? "" : c.dur);
    EXPECT_EQ(object.duration.readable, c.readable);
    EXPECT_EQ(object.duration.grace, c.grace);
    EXPECT_EQ(reader.readable(), c.readable);
    if (c.readable) {
      EXPECT_EQ(object.duration.ticks, c.ticks);
      EXPECT_EQ(reader.onset(), c.ticks);
    }
  }
}

// Whether a "Dur" value holds a mark and "Slur", each rhythm token read once
// however often it stands; only the first voice's value counts.
TEST(ClipReader, ReadsTheMarksAndSlurOfADurValue) {
  const struct {
    std::string_view line;
    bool has_mark, slurred;
  } cases[] = {
      {"|Note|Dur:4th|Pos:0", false, false},
      {"|Note|Dur:4th,Staccato|Pos:0", true, false},
      {"|Note|Dur:8th,Slur,Slur|Pos:0", false, true},
      {"|Note|Dur:4th,Triplet,Triplet=End,Triplet=First|Pos:0", false, false},
      {"|Note|Dur:4th,Dotted,Dotted,DblDotted,DblDotted|Pos:0", false, false},
      {"|Note|Dur:16th,Grace,Grace|Pos:0", false, false},
      {"|Note|Dur:4th,,|Pos:0", false, false},
      {"|Note|Dur:4th,,Tenuto|Pos:0", true, false},
      {"|Note|Dur:4th,Slurs,Dotted2,Gracey,Triplet=Last|Pos:0", true, false},
      {"|Note|Dur:4thx|Pos:0", true, false},
      {"|Rest|Dur:4th,Slur", false, true},
      {"|Chord|Dur:4th|Pos:1|Dur2:4th,Accent,Slur|Pos2:5", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ClipReader reader;
    TimedObject object;
    reader.ReadTimed(ClipLine(c.line), object);
    EXPECT_EQ(object.has_mark, c.has_mark);
    EXPECT_EQ(object.slurred, c.slurred);
  }
}

// Two notes or chords sound the same pitches when their positions have the
// same numbers, accidentals and ties left out, in any order, counted once;
// not when a position of either cannot be read.
TEST(SamePitches, TheNumbersOfTheirPositions) {
  const struct {
    std::string_view one, other;
    std::optional<bool> same;
  } cases[] = {
      {"2", "2", true},
      {"2", "3", false},
      {"-2", "2", false},
      {"#2^", "b2", true},
      {"02", "2", true},
      {"1,3", "3,1", true},
      {"3", "1,3", false},
      {"1,3", "3", false},
      {"1,3", "2,3", false},
      {"3,3", "3", true},
      {"n4,2", "2,4", true},
      {"x", "2", std::nullopt},
      {"2", "1,,2", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.one) + " / " + std::string(c.other));
    const std::string one = "|Chord|Dur:4th|Pos:" + std::string(c.one);
    const std::string other = "|Chord|Dur:4th|Pos:" + std::string(c.other);
    ClipReader reader;
    TimedObject a, b;
    reader.ReadTimed(ClipLine(one), a);
    reader.ReadTimed(ClipLine(other), b);
    EXPECT_EQ(SamePitches(a, b), c.same);
  }
}

// The positions of a chord as the walk reads them: each one's number (the
// highest of them, and the notes it ties into) and whether it is tied onward;
// a chord with a position that cannot be read has no highest one.
TEST(ClipReader, ReadsPositionsAndTheirTies) {
  struct Position {
    int number;
    bool tied;
  };
  const struct {
    std::string_view value;
    bool readable;
    std::vector<Position> positions;
  } cases[] = {
      {"0", true, {{0, false}}},
      {"-1,1", true, {{-1, false}, {1, false}}},
      {"2^", true, {{2, true}}},
      // The accidental does not count; what follows the number may hold a tie.
      {"#-3^,b4,n5z^,x6,v-7o", true, {{-3, true}, {4, false}, {5, true}, {6, false}, {-7, false}}},
      {"12", true, {{12, false}}},
      // Unreadable positions are left out.
      {"", false, {}},
      {"^", false, {}},
      {"#", false, {}},
      {"-", false, {}},
      {"1,,2^", false, {{1, false}, {2, true}}},
      {"+3", false, {}},
      {"##3", false, {}},
      {"a3^", false, {}},
      {"1234567", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string chord = "|Chord|Dur:4th|Pos:" + std::string(c.value);
    ClipReader reader;
    TimedObject object;
    reader.ReadTimed(ClipLine(chord), object);
    std::optional<int> highest;
    for (const Position& position : c.positions) highest = std::max(highest.value_or(position.number), position.number);
    EXPECT_EQ(object.highest, c.readable ? highest : std::nullopt);
    // The note after it is tied into exactly at the numbers tied onward.
    for (const Position& position : c.positions) {
      TimedObject next;
      const std::string note = "|Note|Dur:4th|Pos:" + std::to_string(position.number);
      reader.Peek(ClipLine(note), next);
      EXPECT_EQ(next.tied_into, position.tied) << position.number;
    }
    TimedObject other;
    reader.Peek(ClipLine("|Note|Dur:4th|Pos:99"), other);
    EXPECT_FALSE(other.tied_into);
  }
}

// What a line that is no timed object tells the rules: a sustain pedal mark
// and whether it puts the pedal down, a sforzando or rinforzando, and a
// text that spells an accent, by its first field of the name.
TEST(ReadOther, PedalMarksAndTheWritersAccents) {
  const struct {
    std::string_view line;
    bool pedal_mark, pedal_down, writers_accent, accent_text;
  } cases[] = {
      {"|SustainPedal|Pos:-9", true, true, false, false},
      {"|SustainPedal|Status:Down|Pos:-9", true, true, false, false},
      {"|SustainPedal|Status:Released|Pos:-9", true, false, false, false},
      {"|SustainPedal|XStatus:Released|Pos:-9", true, true, false, false},
      {"|SustainPedal|Status:Released2", true, true, false, false},
      {"|DynamicVariance|Style:Sforzando|Pos:-6", false, false, true, false},
      {"|DynamicVariance|Style:Rinforzando", false, false, true, false},
      {"|DynamicVariance|Style:Crescendo|Text:Sforzando", false, false, false, false},
      {"|DynamicVariance|Style:Diminuendo|Style:Sforzando", false, false, false, false},
      {"|Dynamic|Style:Sforzando", false, false, false, false},
      {"|Text|Text:\"sf\"|Font:StaffItalic", false, false, false, true},
      {"|Text|Text:\" SFZP \"", false, false, false, true},
      {"|Text|Text:rfz", false, false, false, true},
      {"|Text|Font:sfz|Text:\"dolce\"", false, false, false, false},
      {"|Text|Text:\"sf.\"", false, false, false, false},
      {"|Text|Text:\"\"", false, false, false, false},
      {"|Texts|Text:\"sf\"", false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const OtherLine other = ReadOther(ClipLine(c.line));
    EXPECT_EQ(other.pedal_mark, c.pedal_mark);
    EXPECT_EQ(other.pedal_down, c.pedal_down);
    EXPECT_EQ(other.writers_accent, c.writers_accent);
    EXPECT_EQ(other.accent_text, c.accent_text);
  }
}

// Marks are the tokens that are no rhythm and no "Slur".
TEST(IsMark, EveryTokenButRhythmAndSlur) {
  for (const std::string_view token : {"Whole", "Half", "4th", "8th", "16th", "32nd", "64th", "Dotted", "DblDotted",
                                       "Triplet", "Triplet=First", "Triplet=End", "Grace", "Slur", ""}) {
    EXPECT_FALSE(IsMark(token)) << token;
  }
  for (const std::string_view token : {"Staccato", "Accent", "Tenuto", "Wavy", "4TH", "slur", "Triplet=Last", "9th"}) {
    EXPECT_TRUE(IsMark(token)) << token;
  }
}

}  // namespace
}  // namespace brevant
