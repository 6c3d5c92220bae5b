// "Copy Marks from First Bar" and "Copy Marks and Slurs from First Bar": the
// first bar's articulation onto the later bars that repeat its rhythm,
// without touching a rhythm, a pitch, a tie or the writer's own marks.
//
// Where "Copy Articulation from First Bar" lays the first bar's lines over the
// later bars object by object, these variants change only the "Dur" values
// of notes and chords, and only in a later bar that is still bare:
//
// - Durations are read from the "Dur" field, counted in ticks of a 768th of a
//   whole note; a chord or rest chord with a "Dur2" field lasts the shorter
//   of the two. In each bar the first timed object (note, chord, rest, rest
//   chord) has onset 0, each next one the previous onset plus the previous
//   duration; grace notes take no time and are counted apart at their onset.
//   A bar's length is the sum of its durations. A bar ends at a bar line or a
//   line of the empty type; what follows the last one is a bar too.
// - The marks of a note or chord are the tokens of its "Dur" value that are
//   neither rhythm (note value, dots, triplet, grace) nor "Slur".
// - A later bar the writer has marked stays as it is: one of its notes or
//   chords has a mark or a "Slur", or a slur comes into it (the timed object
//   before it holds "Slur").
// - Copy Marks: the marked span of the first bar runs from its first note or
//   chord with marks to its last one. A later bar of the first bar's length
//   whose timed objects over that span are the first bar's (the same places,
//   the same durations, a note or chord where the first bar has one, a rest
//   or rest chord where it has one) takes, on each note and chord of the span,
//   the marks of the first bar's object at its place.
// - Copy Marks and Slurs: the same, but only in a later bar that repeats the
//   first bar's rhythm from its first timed object to its last; such a bar
//   also takes each slur of the first bar (a run of timed objects holding
//   "Slur" and the object after it, all inside the first bar) that fits:
//   every object it covers faces a note or chord not tied into, those of its
//   run are not tied onward, and two neighbours it joins have the same
//   pitches only where the first bar's two have.
// - Ties: a note or chord with a position tied into (tied in the timed object
//   before it, across bar lines too) keeps its text; one tied onward at any
//   position takes no staccato or staccatissimo.
// - The new "Dur" value is the note's own rhythm tokens, then the copied
//   marks, then "Slur" when a slur goes on from it; a note that takes nothing
//   keeps its line byte for byte.
// - Nothing happens when the first bar's length cannot be read, or when none
//   of its notes and chords has marks (for Copy Marks and Slurs: marks or a
//   slur that fits inside it).
//
// No line is inserted or removed, and running a variant on its own result
// changes nothing. The walk streams: it holds the first bar and one later
// bar, at most kMaxBarLines lines or kMaxBarBytes bytes of it; a longer bar
// goes out as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cliplines.h"

namespace brevant {

// Ticks of a whole note: every duration the host writes is a whole number
// of them.
inline constexpr std::uint32_t kWholeNoteTicks = 768;

// The most of one later bar the walk holds to decide it; a bar with more
// lines or more text goes out as it is.
inline constexpr std::size_t kMaxBarLines = 4096;
inline constexpr std::size_t kMaxBarBytes = std::size_t{1} << 20;

// Where a field's value lies in a line: after the key of the first field of
// that name ("Dur:", "Pos2:"), up to the next "|" or the end of the line.
struct FieldSpan {
  bool found = false;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// True for the tokens of a "Dur" value that make the rhythm: the note values
// Whole to 64th, Dotted, DblDotted, the three Triplet tokens and Grace.
bool IsRhythmToken(std::string_view token);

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

// What the variants read of a timed object's line: its "Dur" and "Pos"
// fields, of a chord or rest chord also "Pos2", and how long it lasts: the
// duration of "Dur", or with a "Dur2" field the shorter of the two;
// unreadable without a "Dur" field or when either cannot be read.
struct Timing {
  FieldSpan dur;
  Duration duration;
  FieldSpan pos, pos2;
};
Timing ReadTiming(std::string_view line);

// A position of a "Pos" or "Pos2" value, as ties see it: an optional
// accidental ("#", "b", "n", "x", "v"), a whole number that may be negative,
// and what follows it. It is tied onward when that remainder holds "^".
struct Position {
  int number;
  bool tied;
};
// The positions of a comma-separated value, into `positions`: every one that
// can be read. Returns false when some position cannot be read.
bool ReadPositions(std::string_view value, std::vector<Position>& positions);

enum class MarksVariant { kMarks, kMarksAndSlurs };

// ---------------------------------------------------------------------------
// What the rules read of the bars (marks.cpp holds the rules themselves).

namespace marks {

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

// What sounds there: a note or chord, a rest, or a rest chord (a rest with
// a second voice, which never changes).
enum class Sound { kNote, kRest, kRestChord };

// A timed object as the rules see it.
struct TimedObject {
  Place place;
  Duration duration;
  Sound sound = Sound::kNote;
  bool marks = false;        // a note or chord with marks of its own
  bool slur = false;         // its "Dur" holds "Slur"
  bool tied_into = false;    // a position of its "Pos" is tied in the timed object before it
  bool tied_onward = false;  // a position of its "Pos" is tied onward
  bool one_pitch = false;    // its "Pos" is one position that can be read,
  int pitch = 0;             // of this number
  std::string_view dur, pos;  // its "Dur" and "Pos" values, while its line is held
};

// The first bar, read once.
struct FirstBar {
  MarksVariant variant = MarksVariant::kMarks;
  bool readable = false;  // every duration in it can be read
  std::uint64_t length = 0;
  std::vector<TimedObject> objects;
  std::vector<std::string> marks;  // of each object: its marks, joined by commas
  std::vector<std::string> marks_tied_onward;  // the same without staccato and staccatissimo
  // The marked span: objects[span_first] to objects[span_last].
  std::size_t span_first = 0, span_last = 0;
  // With slurs, each slur that lies inside the bar: objects[first] up to
  // objects[end - 1] hold "Slur", and it ends on objects[end]; and whether
  // objects[i] and objects[i + 1] sound the same pitches.
  struct Slur {
    std::size_t first, end;
  };
  std::vector<Slur> slurs;
  std::vector<bool> same_pitches_as_next;
  bool idle = true;                        // nothing to copy
};

// What a note of a bar that takes marks is given: the marks of the first
// bar's note at its place (without staccato and staccatissimo when it is
// tied onward), and whether a slur goes on from it.
struct Given {
  std::string_view marks;  // joined by commas
  bool slur = false;
  // The most the new "Dur" value of a note whose own is `own` can take.
  std::size_t MostSize(std::string_view own) const { return own.size() + marks.size() + 6; }
  // Writes that value at `out`, which has MostSize() room; returns its end.
  char* WriteDur(std::string_view own, char* out) const;
};

// A later bar, once it has ended: its timed objects are those the walk
// holds.
struct LaterBar {
  bool readable = true;
  std::uint64_t length = 0;
  bool slur_into = false;  // the timed object before the bar holds "Slur"
  std::span<const TimedObject> objects;
};

// A note or chord with marks or a slur of its own: its bar is the writer's.
bool MarksItsBar(const TimedObject& object);

class TimedReader;
// Whatever else comes in it, `bar` takes nothing, as far as it was read
// with `reader`: a slur comes into it, its writer marked the object read
// last, or it has no length or is longer than the first bar already.
bool TakesNothing(const FirstBar& first, const LaterBar& bar, const TimedReader& reader);

// Reads timed objects in the order of the clip: the places within a bar, and
// across bars what ties and slurs carry from one object to the next.
class TimedReader {
 public:
  void StartBar();
  // `line` is of a timed kind, its object type ending at `type_end`
  // (GetObjectType); every member of `object` is set from it, its "Dur" and
  // "Pos" values as views of `line`.
  void Read(std::string_view line, std::size_t type_end, ObjectKind kind, TimedObject& object);
  // So far in the bar: whether every duration could be read, and the onset
  // after the last object.
  bool readable() const { return readable_; }
  std::uint64_t onset() const { return onset_; }
  // The last timed object read holds "Slur".
  bool slur_before() const { return slur_; }

 private:
  std::uint64_t onset_ = 0;
  std::uint32_t graces_ = 0;
  bool readable_ = true;
  bool slur_ = false;
  std::vector<int> tied_;  // positions tied onward in the last timed object
};

}  // namespace marks

// The walk through the later bars that puts the first bar's marks on. Take
// each later line in turn, and Finish() after the last; each time, the line
// goes out as it is, or ready() are the lines of the result that are done,
// in order. A later bar is held until it ends, so ready() may be empty, or
// hold a whole bar.
class MarksCopier {
 public:
  // `head`: lines 0 up to the closing bar line; the first bar runs from the
  // first-bar start `start` up to that line, which it leaves out.
  MarksCopier(const std::vector<std::string>& head, std::size_t start, MarksVariant variant);

  // Nothing to put on any later line.
  bool idle() const { return first_.idle; }

  struct ReadyLine {
    std::string_view text;
    LineFate fate;
  };
  // Takes the next later line. Returns true when just that line goes out,
  // as it is, now (ready() is then empty). The views of ready() stay valid
  // until the next Take() or Finish().
  bool Take(std::string_view line);
  void Finish();
  const std::vector<ReadyLine>& ready() const { return ready_; }

 private:
  // Clears what went out with the last call.
  void Begin();
  void StartBar();
  void EndBar();
  // Hands out the held lines, the changed ones anew.
  void Release();
  bool GoesAsItIs(std::string_view line);
  // The bar has room for `line` still.
  bool Holds(std::string_view line) const;
  // The next object of bar_, to be read.
  marks::TimedObject& NextObject();

  marks::FirstBar first_;
  marks::TimedReader reader_;

  // The later bar being read: its lines from its start, and its timed
  // objects, whose views are of the held text. That text has room for all
  // a bar may hold from the start, so it never moves.
  struct HeldLine {
    std::size_t begin = 0, size = 0;  // in held_text_
    std::size_t object = SIZE_MAX;    // in bar_.objects, for a timed object
  };
  marks::LaterBar bar_;
  // The objects of bar_, at the start of this store, which is kept from bar
  // to bar so that an object is never made anew.
  std::vector<marks::TimedObject> objects_;
  std::vector<HeldLine> held_;
  std::string held_text_;
  bool as_is_ = false;  // the bar takes nothing, or outgrew what is held: the rest goes out as it is
  marks::TimedObject passing_;  // an object of a bar that goes out as it is

  // What each held object that changes is given, and the lines they make.
  struct Change {
    std::size_t object;
    marks::Given given;
  };
  std::vector<Change> changes_;
  std::string new_text_;
  std::vector<char> fits_;  // scratch of the rules
  std::vector<ReadyLine> ready_;
  bool released_ = false;  // held_ was handed out and goes with the next line
};

// Copy Marks from First Bar, or Copy Marks and Slurs, over a stream of lines,
// with the contract of ArticulationWalk: `next` yields the lines, `emit`
// takes every line of the result with its fate, kept or changed; nothing is
// inserted. Returns false, having emitted nothing, when the first bar has no
// closing bar line ("Not enough bars.").
template <class Next, class Emit>
bool MarksWalk(MarksVariant variant, Next&& next, Emit&& emit) {
  std::vector<std::string> head;
  std::size_t start = 0;
  if (!detail::ReadFirstBar(next, head, start)) return false;
  for (const std::string& line : head) emit(line, LineFate::kKept);

  MarksCopier copier(head, start, variant);

  std::string_view line;
  if (copier.idle()) {
    while (next(line)) emit(line, LineFate::kKept);
    return true;
  }
  while (next(line)) {
    if (copier.Take(line)) {
      emit(line, LineFate::kKept);
      continue;
    }
    for (const MarksCopier::ReadyLine& ready : copier.ready()) emit(ready.text, ready.fate);
  }
  copier.Finish();
  for (const MarksCopier::ReadyLine& ready : copier.ready()) emit(ready.text, ready.fate);
  return true;
}

// Either variant on a line list, in place. Returns false, leaving the list
// unchanged, when the first bar has no closing bar line.
bool CopyMarks(ClipLineList& list, MarksVariant variant = MarksVariant::kMarks);

}  // namespace brevant
