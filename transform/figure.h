// The figure of a bar, as Copy Marks reads it from the clip lines: its timed
// objects (notes, chords, rests, rest chords), each with its place in the
// bar, its duration, its kind, its ties, its second voice and what its
// "Dur" value holds besides the rhythm; and the lines around them that the
// rules look at: sustain pedal marks and the writer's accents.
//
// - Durations are read from the "Dur" field, in ticks of a 768th of a whole
//   note; a chord or rest chord with a "Dur2" field lasts the shorter of the
//   two, and that "Dur2" is its second voice.
// - Places: in each bar the first timed object has onset 0, each next one
//   the previous onset plus the previous duration; grace notes take no time
//   and are counted apart at their onset, before the main object there.
// - Ties: an object is tied onward when a position of its "Pos" (or of its
//   "Pos2") holds "^"; it is tied into when a position of its "Pos" has the
//   number of a position tied onward in the timed object before it, across
//   bar lines too.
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

// Where a field's value lies in a line: after the key of the first field of
// that name ("Dur:", "Pos2:"), up to the next "|" or the end of the line.
struct FieldSpan {
  bool found = false;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Calls `take` with each comma-separated item of a value, empty ones too:
// the tokens of a "Dur" value, the positions of a "Pos" value.
template <class Take>
void ForEachToken(std::string_view value, Take&& take) {
  for (std::size_t begin = 0;;) {
    // Items are a few characters long: a plain loop finds their ends sooner
    // than a library search.
    std::size_t comma = begin;
    while (comma < value.size() && value[comma] != ',') ++comma;
    take(value.substr(begin, comma - begin));
    if (comma == value.size()) return;
    begin = comma + 1;
  }
}

// A mark: a token of a "Dur" value that is neither rhythm (the note values
// Whole to 64th, Dotted, DblDotted, the three Triplet tokens, Grace) nor
// "Slur", nor empty.
bool IsMark(std::string_view token);
// The marks that shorten a note.
bool IsStaccato(std::string_view token);

// The duration of a "Dur" value in ticks, and whether it is a grace note.
// Unreadable without exactly one note value, or with both Dotted and
// DblDotted.
struct Duration {
  bool readable = false;
  bool grace = false;
  std::uint32_t ticks = 0;
  // Both grace notes, or both of the same time.
  bool Matches(const Duration& other) const {
    return readable && other.readable && grace == other.grace && (grace || ticks == other.ticks);
  }
};
Duration ReadDuration(std::string_view value);

// What is read of a timed object's line: its "Dur" and "Pos" fields, of a
// chord or rest chord also "Pos2", and how long it lasts: the duration of
// "Dur", or with a "Dur2" field the shorter of the two; unreadable without a
// "Dur" field or when either cannot be read.
struct Timing {
  FieldSpan dur;
  Duration duration;
  FieldSpan pos, pos2;
};
Timing ReadTiming(std::string_view line);

// A position of a "Pos" or "Pos2" value: an optional accidental ("#", "b",
// "n", "x", "v"), a whole number that may be negative, and what follows it.
// It is tied onward when that remainder holds "^".
struct Position {
  int number;
  bool tied;
};
// The positions of a comma-separated value, into `positions`: every one that
// can be read. Returns false when some position cannot be read.
bool ReadPositions(std::string_view value, std::vector<Position>& positions);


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
  Duration duration;
  bool second_voice = false;  // a "Dur2" field, of this duration:
  Duration second;
  bool marks = false;         // its "Dur" holds a mark (a note or chord only)
  bool slur = false;          // its "Dur" holds "Slur"
  bool tied_into = false;     // a position of its "Pos" is tied in the object before it
  bool tied_onward = false;   // a position of its "Pos" is tied onward
  bool tied_on_in_pos2 = false;  // a position of its "Pos2" is tied onward
  std::string_view dur, pos, pos2;  // its "Dur", "Pos" and "Pos2" values, while its line is held

  // A rest chord is a rest that holds the pitches of a second voice.
  bool rest() const { return kind == ObjectKind::kRest || kind == ObjectKind::kRestChord; }
  bool tied_onward_anywhere() const { return tied_onward || tied_on_in_pos2; }
};

// The pitches of notes and chords, by their "Pos" values: the numbers of
// their positions, accidentals left out. Whether two sound the same pitches,
// the same set of numbers in any order, and the highest one of a note or
// chord; none when a position cannot be read.
std::optional<bool> SamePitches(const TimedObject& one, const TimedObject& other);
std::optional<int> HighestPosition(const TimedObject& object);

// How the figures of two timed objects differ, the rhythm first: the place,
// the duration or the kind (note or chord against rest), then the ties, then
// the second voice.
enum class FigureDifference { kNone, kRhythm, kTie, kSecondVoice };
FigureDifference CompareFigure(const TimedObject& first, const TimedObject& later);

// A sustain pedal line puts the pedal down, but with "Status:Released".
bool IsSustainPedal(std::string_view type);
bool PutsPedalDown(std::string_view line, std::size_t type_end);
// A sforzando or rinforzando: the writer's own accent on a note.
bool IsWritersAccent(std::string_view line, std::string_view type);

// Reads the timed objects of a clip in order: their places within a bar,
// and across bars what ties, slurs and the sustain pedal carry on.
class ClipReader {
 public:
  // A bar begins: places count from its start again.
  void StartBar();
  // `line` is of a timed kind, its object type ending at `type_end`; every
  // member of `object` is set from it, its "Dur" and "Pos" values as views of
  // `line`.
  void ReadTimed(std::string_view line, std::size_t type_end, ObjectKind kind, TimedObject& object);
  // The same, but the reader stays where it is: `object` is what would be
  // read next.
  void Peek(std::string_view line, std::size_t type_end, ObjectKind kind, TimedObject& object) const;
  // A sustain pedal line.
  void ReadPedal(std::string_view line, std::size_t type_end) { pedal_down_ = PutsPedalDown(line, type_end); }

  // So far in the bar: whether every duration could be read, and the onset
  // after the last object.
  bool readable() const { return readable_; }
  std::uint64_t onset() const { return onset_; }
  // The last timed object read holds "Slur".
  bool slur_before() const { return slur_; }
  // The last sustain pedal line read put the pedal down.
  bool pedal_down() const { return pedal_down_; }

 private:
  // Whether a note of these positions would be tied into now.
  bool TiedInto(std::string_view pos) const;

  std::uint64_t onset_ = 0;
  std::uint32_t graces_ = 0;
  bool readable_ = true;
  bool slur_ = false;
  bool pedal_down_ = false;
  std::vector<int> tied_;  // positions tied onward in the last timed object
};

}  // namespace brevant
