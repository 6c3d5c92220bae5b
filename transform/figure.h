// The figure of a bar, as Copy Marks reads it from the clip lines: its timed
// objects (notes, chords, rests, rest chords), each with its place in the
// bar, its duration (in ticks of a 768th of a whole note; with a "Dur2",
// the shorter of the two voices), its kind, its ties (across bar lines too)
// and its second voice; and the lines around them that the rules look at:
// sustain pedal marks and the writer's accents. Grace notes take no time
// and are counted apart at their onset, before the main object there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "cliplines.h"

namespace brevant {

// Ticks of a whole note: every duration the host writes is a whole number
// of them.
inline constexpr std::uint32_t kWholeNoteTicks = 768;

// Calls `take` with each comma-separated token of a value, empty ones too:
// the tokens of a "Dur" value, the positions of a "Pos" value.
template <class Take>
void ForEachToken(std::string_view value, Take&& take) {
  for (;;) {
    const std::size_t comma = FindOrEnd(value, ',');
    take(value.substr(0, comma));
    if (comma == value.size()) return;
    value.remove_prefix(comma + 1);
  }
}

// A mark: a token of a "Dur" value that is neither rhythm (the note values
// Whole to 64th, Dotted, DblDotted, the Triplet tokens, Grace) nor "Slur",
// nor empty; and the marks that shorten a note.
bool IsMark(std::string_view token);
bool IsStaccato(std::string_view token);

// The duration of a "Dur" value in ticks, and whether it is a grace note.
// Unreadable without exactly one note value, or with both Dotted and
// DblDotted.
struct Duration {
  std::uint16_t ticks = 0;  // at most a double-dotted whole note's 1344
  bool readable = false;
  bool grace = false;
  // Both grace notes, or both of the same time.
  bool Matches(const Duration& other) const {
    return readable && other.readable && grace == other.grace && (grace || ticks == other.ticks);
  }
};

// A place in a bar: the onset, then grace notes in turn before the main
// object at that onset. Places grow along a bar.
struct Place {
  std::uint64_t onset = 0;
  std::uint32_t order = 0;
  bool operator<(const Place& other) const {
    return onset != other.onset ? onset < other.onset : order < other.order;
  }
  bool operator==(const Place& other) const = default;
};

// A timed object of a bar.
struct TimedObject {
  ObjectKind kind = ObjectKind::kNote;  // kNote, kChord, kRest or kRestChord
  Place place;
  Duration duration;  // unreadable without a "Dur", or when a voice cannot be read
  bool second_voice = false;  // a "Dur2" field, of this duration:
  Duration second;
  bool has_mark = false;      // its "Dur" holds a mark
  bool slurred = false;       // its "Dur" holds "Slur"
  bool tied_into = false;     // a position of its "Pos" is tied in the object before it
  bool tied_onward = false;   // a position of its "Pos" is tied onward
  bool tied_on_in_pos2 = false;  // a position of its "Pos2" is tied onward
  std::string_view dur, pos, pos2;  // its "Dur", "Pos" and "Pos2" values, views of its line
  std::optional<int> highest;  // of its positions; none when one cannot be read

  // A rest chord is a rest that holds the pitches of a second voice.
  bool rest() const { return kind == ObjectKind::kRest || kind == ObjectKind::kRestChord; }
  bool tied_onward_anywhere() const { return tied_onward || tied_on_in_pos2; }
};

// Whether two notes or chords sound the same pitches: the same numbers of
// their positions, accidentals left out, in any order. A position is an
// optional accidental ("#", "b", "n", "x", "v"), a whole number of at most
// six digits that may be negative, and what follows it; none when one
// cannot be read.
std::optional<bool> SamePitches(const TimedObject& one, const TimedObject& other);

// How a later bar's timed object compares with the first bar's it faces:
// the same place, duration and kind of rest or not; the same ties onward
// (anywhere) and into; the same second voice (none, or as long).
bool SameRhythm(const TimedObject& first, const TimedObject& later);
bool SameTies(const TimedObject& first, const TimedObject& later);
bool SameSecondVoice(const TimedObject& first, const TimedObject& later);

// What a line that is no timed object tells the rules: a sustain pedal mark,
// down unless its "Status" is "Released"; the writer's accent and your
// accent written as a text (the README's rules of those names).
struct OtherLine {
  bool pedal_mark = false, pedal_down = false;
  bool writers_accent = false, accent_text = false;
};
OtherLine ReadOther(const ClipLine& line);

// Reads the timed objects of a clip in order: their places within a bar,
// and across bars what ties, slurs and the sustain pedal carry on.
class ClipReader {
 public:
  // A bar begins: places count from its start again.
  void StartBar();
  // `line` is a timed object; every member of `object` is set from it, its
  // "Dur", "Pos" and "Pos2" values as views of the line.
  void ReadTimed(const ClipLine& line, TimedObject& object) {
    Peek(line, object);
    Advance(object);
  }
  // The same, but the reader stays where it is: `object`, as a TimedObject
  // begins, becomes what would be read next; then Advance(object) reads it.
  void Peek(const ClipLine& line, TimedObject& object) const;
  void Advance(const TimedObject& object);
  // A line that is no timed object.
  OtherLine ReadOtherLine(const ClipLine& line) {
    const OtherLine other = ReadOther(line);
    if (other.pedal_mark) pedal_down_ = other.pedal_down;
    return other;
  }

  // So far in the bar: whether every duration could be read, and the onset
  // after the last object.
  bool readable() const { return readable_; }
  std::uint64_t onset() const { return onset_; }
  // The last timed object read holds "Slur".
  bool slur_before() const { return slur_; }
  // The last sustain pedal line read put the pedal down.
  bool pedal_down() const { return pedal_down_; }

 private:
  std::uint64_t onset_ = 0;
  std::uint32_t graces_ = 0;
  bool readable_ = true;
  bool slur_ = false;
  bool pedal_down_ = false;
  std::vector<int> tied_;  // positions tied onward in the last timed object
};

}  // namespace brevant
