// "Copy Marks from First Bar": the first bar's articulation onto every later
// bar, without touching rhythm or structure.
//
// Where "Copy Articulation from First Bar" lays the first bar's lines over the
// later bars object by object, this variant puts each mark where the note
// stands at the same place in its bar, so bars in other rhythms take it too:
//
// - Durations are read from the "Dur" field, counted in ticks of a 768th of a
//   whole note. In each bar the first timed object (note, chord, rest, rest
//   chord) has onset 0, each next one the previous onset plus the previous
//   duration; after an unreadable duration the rest of the bar has none. The
//   place of a timed object is its onset, with grace notes counted apart.
// - A later note or chord at the place of a note or chord of the first bar
//   takes that object's marks (the "Dur" tokens that are not rhythm) in
//   place of its own; its rhythm tokens and every other byte stay.
// - The first bar's dynamic variances, tempo variances and sustain pedals are
//   inserted in front of the first timed object at the same onset of every
//   later bar, unless the same line already stands there.
//
// No duration, pitch or structural object (clef, key, time signature,
// tempo, ending, flow mark, text, instrument) ever changes, no line is
// removed, and running the variant on its own result changes nothing. The
// walk streams: it holds the first bar and the mark lines of a later bar
// that stand in front of its next timed object.
#pragma once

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
};
Duration ReadDuration(std::string_view value);

// What the variant reads of a timed object's line: where its "Dur" value is
// and its duration, unreadable without a "Dur" field or with a "Dur2" field
// of another or an unreadable duration.
struct Timing {
  FieldSpan dur;
  Duration duration;
  // How the "Dur" value is laid out: when `rhythm_first`, its rhythm tokens
  // all come first, up to `rhythm_end` (an offset in the value), and only
  // non-empty marks follow them, as the host writes it.
  bool rhythm_first = false;
  std::size_t rhythm_end = 0;
};
Timing ReadTiming(std::string_view line);

// True for the objects of a first bar that are copied as lines: dynamic
// variances, tempo variances and sustain pedals.
bool IsMarkObject(std::string_view type);

// The first bar as marks, and the walk through the later bars that puts them
// on. Take each later line in turn; then inserts() are the lines that go in
// front of it, in order, and changed() tells whether it becomes text().
class MarksCopier {
 public:
  // `head`: lines 0 up to the closing bar line; the first bar runs from the
  // first-bar start `start` up to that line, which it leaves out.
  MarksCopier(const std::vector<std::string>& head, std::size_t start);

  // Nothing to put on any later line: the first bar has no timed object
  // whose marks or mark objects could be copied.
  bool idle() const { return notes_.empty() && objects_.empty(); }

  void Take(std::string_view line);
  const std::vector<const std::string*>& inserts() const { return inserts_; }
  bool changed() const { return changed_; }
  const std::string& text() const { return text_; }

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
    std::string marks;  // the marks, joined by commas
  };
  struct ObjectsAt {
    std::uint64_t onset;
    std::vector<std::string> lines;
  };

  // The onsets of one bar as its timed objects come.
  class Clock {
   public:
    bool has_onset() const { return has_onset_; }
    // The place of a timed object of this duration, which must have an onset.
    Place PlaceOf(const Duration& duration) const { return {onset_, duration.grace ? graces_ : kMain}; }
    // True when no timed object has been met at the current onset yet.
    bool fresh() const { return fresh_; }
    void Pass(const Duration& duration);

   private:
    std::uint64_t onset_ = 0;
    std::uint32_t graces_ = 0;
    bool has_onset_ = true;
    bool fresh_ = true;
  };

  void Learn(std::string_view line);
  void StartBar();
  void TakeTimed(std::string_view line, ObjectKind kind);
  void InsertObjectsAt(std::uint64_t onset);
  void PutMarks(std::string_view line, const Timing& timing, const std::string& marks);

  // The first bar, in the order of its places and onsets.
  std::vector<NoteMarks> notes_;
  std::vector<ObjectsAt> objects_;

  // The later bar being walked.
  Clock clock_;
  std::size_t next_note_ = 0;
  std::size_t next_objects_ = 0;
  std::vector<std::string> pending_;  // mark objects since the last timed object

  std::vector<const std::string*> inserts_;
  bool changed_ = false;
  std::string text_;
  std::string value_;  // the "Dur" value being made
};

// Copy Marks from First Bar over a stream of lines, with the contract of
// ArticulationWalk: `next` yields the lines, `emit` takes every line of the
// result with its fate. Returns false, having emitted nothing, when the first
// bar has no closing bar line ("Not enough bars.").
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
    copier.Take(line);
    for (const std::string* mark : copier.inserts()) emit(*mark, LineFate::kInserted);
    if (copier.changed()) {
      emit(copier.text(), LineFate::kChanged);
    } else {
      emit(line, LineFate::kKept);
    }
  }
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
