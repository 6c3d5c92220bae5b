// "Copy Marks from First Bar": the first bar's articulation onto the later
// bars of its length, without touching rhythm, slurs, ties or structure.
//
// Where "Copy Articulation from First Bar" lays the first bar's lines over the
// later bars object by object, this variant puts each mark on the note that
// stands at the same place in its bar and lasts as long:
//
// - Durations are read from the "Dur" field, counted in ticks of a 768th of a
//   whole note; a chord or rest chord with a "Dur2" field lasts the shorter
//   of the two. In each bar the first timed object (note, chord, rest, rest
//   chord) has onset 0, each next one the previous onset plus the previous
//   duration. The place of a timed object is its onset, with grace notes
//   counted apart; a bar's length is the sum of its durations. A bar ends at
//   a bar line or a line of the empty type; what follows the last one is a
//   bar too, which changes only when it has the first bar's length.
// - Only a later bar of the first bar's length, with every duration readable,
//   changes. In it a note or chord at the place of a note or chord of the
//   first bar, of the same duration (or both grace notes), takes that
//   object's marks (the "Dur" tokens that are not rhythm) but "Slur" in place
//   of its own: its rhythm tokens come first, then the marks, then its own
//   "Slur" when it had one. A note tied into (every position tied in the
//   timed object before it) keeps its text; a note tied onward keeps its own
//   staccato and staccatissimo and takes none.
// - Nothing happens when the first bar's length cannot be read, or when no
//   note or chord of the first bar has a mark other than "Slur".
//
// Only "Dur" values of notes and chords ever change; no line is inserted or
// removed, and running the variant on its own result changes nothing. The
// walk streams: it holds the first bar and, of a later bar that may still
// turn out to be of the first bar's length, the lines from its first note
// that may take marks on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cliplines.h"

namespace brevant {

// Ticks of a whole note: every duration the host writes is a whole number
// of them.
inline constexpr std::uint32_t kWholeNoteTicks = 768;

// Where a field's value lies in a line: after the first occurrence of its key
// ("|Dur:", "|Dur2:"), up to the next "|" or the end of the line.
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

// What the variant reads of a timed object's line: where its "Dur" and "Pos"
// values are, and how long the object lasts: the duration of "Dur", or with
// a "Dur2" field the shorter of the two, unreadable without a "Dur" field or
// when either cannot be read.
struct Timing {
  FieldSpan dur;
  Duration duration;
  // How the "Dur" value is laid out: when `rhythm_first`, its rhythm tokens
  // all come first, up to `rhythm_end` (an offset in the value), and only
  // non-empty marks follow them, as the host writes it.
  bool rhythm_first = false;
  std::size_t rhythm_end = 0;
  bool slur = false;  // "Dur" holds a "Slur" token
  // The first "|Pos:" and "|Pos2:" fields, which tell the ties.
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

// The first bar as marks, and the walk through the later bars that puts them
// on. Take each later line in turn, and Finish() after the last; each time,
// the line goes out as it is, or ready() are the lines of the result that are
// done, in order. A later bar that may still change is held from its first
// note that may take marks on, until its length is known, so ready() may be
// empty, or hold several lines.
class MarksCopier {
 public:
  // `head`: lines 0 up to the closing bar line; the first bar runs from the
  // first-bar start `start` up to that line, which it leaves out.
  MarksCopier(const std::vector<std::string>& head, std::size_t start);

  // Nothing to put on any later line: the first bar's length cannot be read,
  // or no note or chord of it has a mark but "Slur".
  bool idle() const { return idle_; }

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
  // A place in a bar: the onset, then grace notes in turn before the main
  // object at that onset. Places grow along a bar.
  struct Place {
    std::uint64_t onset;
    std::uint32_t order;
    bool operator<(const Place& other) const {
      return onset != other.onset ? onset < other.onset : order < other.order;
    }
    bool operator==(const Place& other) const { return onset == other.onset && order == other.order; }
  };
  static constexpr std::uint32_t kMain = UINT32_MAX;

  struct NoteMarks {
    Place place;
    Duration duration;
    std::string marks;  // the marks but "Slur", joined by commas
  };

  // The onsets of one bar as its timed objects come.
  class Clock {
   public:
    // False once a duration could not be read: the bar has no length.
    bool readable() const { return readable_; }
    std::uint64_t onset() const { return onset_; }
    // The place of a timed object of this duration.
    Place PlaceOf(const Duration& duration) const { return {onset_, duration.grace ? graces_ : kMain}; }
    void Pass(const Duration& duration);

   private:
    std::uint64_t onset_ = 0;
    std::uint32_t graces_ = 0;
    bool readable_ = true;
  };

  // A line of a later bar held until the bar's length is known: its text,
  // and for a note or chord that takes marks when the bar has the first
  // bar's length, the first bar's note and what is needed of its "Dur" value.
  static constexpr std::size_t kNoNote = SIZE_MAX;
  struct HeldLine {
    std::size_t begin = 0, size = 0;  // in held_text_
    std::size_t note = kNoNote;
    FieldSpan dur;
    std::size_t rhythm_end = 0;
    bool rhythm_first = false, slur = false, onward = false;  // see Timing; tied onward
    bool changes = false;                                     // it becomes its text in new_text_
    std::size_t new_begin = 0, new_size = 0;
  };

  // ReadTiming, with the scans of the last few "Dur" values kept: a part
  // repeats a handful of them.
  Timing Read(std::string_view line, std::string_view type);
  struct ScannedDur {
    bool used = false;
    std::string value;
    Duration duration;
    bool rhythm_first = false;
    std::size_t rhythm_end = 0;
    bool slur = false;
  };

  void StartBar();
  void EndBar();
  void TakeTimed(std::string_view line, std::string_view type, ObjectKind kind);
  bool KeepsItsMarks(std::string_view line, const Timing& timing, std::size_t note) const;
  void Remake(std::string_view line, const HeldLine& held, const std::string& marks, std::string& out);
  // Holds `line`, with the first bar's `note` whose marks it may take.
  void Hold(std::string_view line, std::size_t note = kNoNote, const Timing* timing = nullptr);
  bool holding() const { return !held_.empty() && !released_; }
  void Pass(std::string_view line) {
    if (ready_.empty()) {
      passed_ = true;
    } else {
      ready_.push_back({line, LineFate::kKept});
    }
  }
  void Release(bool with_changes);
  // Of a timed object's "Pos" and "Pos2" values.
  void NoteTies(std::string_view pos, std::string_view pos2);
  bool TiedInto(std::string_view pos);
  bool TiedOnward(std::string_view pos);

  bool idle_ = true;
  // The first bar, in the order of its places, and its length.
  std::vector<NoteMarks> notes_;
  std::uint64_t length_ = 0;

  // The later bar being walked: it may still change while `open_`.
  Clock clock_;
  bool open_ = true;
  std::size_t next_note_ = 0;
  std::vector<HeldLine> held_;
  std::string held_text_;
  std::string new_text_;
  bool released_ = false;  // held_ was handed out and goes with the next line
  bool passed_ = false;    // the line taken goes out alone, as it is

  // The positions tied onward in the last timed object, across bar lines.
  std::vector<int> tied_;

  std::vector<ReadyLine> ready_;
  std::array<ScannedDur, 4> scanned_;
  std::size_t next_scanned_ = 0;
};

// Copy Marks from First Bar over a stream of lines, with the contract of
// ArticulationWalk: `next` yields the lines, `emit` takes every line of the
// result with its fate, kept or changed; nothing is inserted. Returns false,
// having emitted nothing, when the first bar has no closing bar line ("Not
// enough bars.").
template <class Next, class Emit>
bool MarksWalk(Next&& next, Emit&& emit) {
  std::vector<std::string> head;
  std::size_t start = 0;
  if (!detail::ReadFirstBar(next, head, start)) return false;
  for (const std::string& line : head) emit(line, LineFate::kKept);

  MarksCopier copier(head, start);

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

// Copy Marks from First Bar on a line list, in place. Returns false, leaving
// the list unchanged, when the first bar has no closing bar line.
bool CopyMarks(ClipLineList& list);

// The two transformations a program offers: Copy Articulation from First
// Bar, or with --keep-rhythm Copy Marks from First Bar.
enum class Transformation { kCopyArticulation, kCopyMarks };

// The walk of `transformation` over a stream of lines (see ArticulationWalk).
template <class Next, class Emit>
bool TransformationWalk(Transformation transformation, Next&& next, Emit&& emit) {
  return transformation == Transformation::kCopyMarks ? MarksWalk(next, emit) : ArticulationWalk(next, emit);
}

}  // namespace brevant
