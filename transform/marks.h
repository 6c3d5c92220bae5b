// "Copy Marks from First Bar" and "Copy Marks and Slurs from First Bar": the
// first bar's articulation onto the later bars that repeat its figure,
// without touching a rhythm, a pitch, a tie or the writer's own marks.
//
// Where "Copy Articulation from First Bar" lays the first bar's lines over the
// later bars object by object, these variants change only the "Dur" values
// of notes and chords, in the later bars that take marks. The marks of a note
// or chord are the tokens of its "Dur" value that are neither rhythm (note
// value, dots, triplet, grace) nor "Slur". figure.h says how a bar's figure
// is read: the places, durations, kinds, ties and second voices of its timed
// objects. A bar ends at a bar line or a line of the empty type; what follows
// the last one is a bar too.
//
// The rules stand in marks_rules.cpp as a table for each variant, one entry a
// rule, named with the words the README uses for it and in the order the
// report counts the bars: a later bar that one of them keeps takes nothing,
// and counts as that rule's outcome. A bar that no rule keeps takes, note
// for note over the first bar's figure, the marks of the first bar's object
// at its place (with slurs, also "Slur" where a slur of the first bar goes
// on from it).
//
// The pedal: a bar under the sustain pedal (a pedal mark in it that is no
// release, or the last one before it is no release) takes no staccato or
// staccatissimo, unless the first bar has the pedal down somewhere in it.
// Ties: a note or chord tied into keeps its text; one tied onward at any
// position of its "Pos" takes no staccato or staccatissimo. The new "Dur"
// value is the note's own rhythm tokens, then the copied marks, then "Slur"
// when a slur goes on from it; a note that takes nothing keeps its line byte
// for byte. Nothing happens when the first bar's length cannot be read, or
// when none of its notes and chords has marks (for Copy Marks and Slurs:
// marks or a slur). Each bar is decided from the clip as it came in, but for
// a slur the bar before it was given over the bar line.
//
// No line is inserted or removed, and running a variant on its own result
// changes nothing. The walk streams: it holds the first bar and one later
// bar (with a slur over the first bar's bar line, also the next bar up to
// its first timed object), at most kMaxBarLines lines or kMaxBarBytes bytes
// in all; a longer bar goes out as it is.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cliplines.h"

namespace brevant {

enum class MarksVariant { kMarks, kMarksAndSlurs };

// The most of later bars the walk holds to decide them; a bar with more lines
// or more text goes out as it is.
inline constexpr std::size_t kMaxBarLines = 4096;
inline constexpr std::size_t kMaxBarBytes = std::size_t{1} << 20;

// What became of a later bar, in the order of the rules.
enum class BarOutcome {
  kTook,              // it took marks, or slurs
  kWriters,           // the writer marked it: a mark or slur of its own, a slur coming in, an accent
  kOtherLength,       // a pickup, a change of metre, the part of a bar where the selection ends
  kOtherRhythm,       // another figure where it counts: another rhythm,
  kOtherTie,          // another tie,
  kOtherSecondVoice,  // another second voice
  kSlurDoesNotFit,    // with slurs: one of the first bar's slurs does not fit it
  kUnderPedal,        // all it would take are staccatos, left out under the pedal
  kNothingToTake,     // what faces the first bar's marks is tied into
  kTooLong,           // more than the walk holds
  kNoTimedObjects,    // it holds no note, chord or rest
  kNothingToCopy,     // the first bar has nothing to copy
};
inline constexpr std::size_t kBarOutcomes = static_cast<std::size_t>(BarOutcome::kNothingToCopy) + 1;

// What the walk did with the later bars, for a report when nothing changed.
struct MarksTally {
  // The first bar: it has something to copy, its durations cannot be read,
  // or it has no marks (with slurs: no marks and no slurs).
  enum class FirstBarReading { kHasMarks, kUnreadable, kNoMarks };
  FirstBarReading first_bar = FirstBarReading::kHasMarks;
  std::size_t bars[kBarOutcomes] = {};  // later bars by outcome
  // The later bars with notes that a bar line closes, and of them those
  // longer than the first bar.
  std::size_t closed_bars = 0, closed_bars_longer = 0;

  std::size_t of(BarOutcome outcome) const { return bars[static_cast<std::size_t>(outcome)]; }
  // A line changed: a bar took marks.
  bool changed() const { return of(BarOutcome::kTook) > 0; }
  // The first bar is shorter than every later bar that a bar line closes,
  // and there is one: the selection starts inside a bar.
  bool first_bar_shorter() const { return closed_bars > 0 && closed_bars_longer == closed_bars; }
};

// The walk through the later bars that puts the first bar's marks on. Take
// each later line in turn, and Finish() after the last; each time, ready()
// are the lines of the result that are done, in order. A later bar is held
// until it is decided, so ready() may be empty, or hold a whole bar.
class MarksCopier {
 public:
  // `head`: lines 0 up to the closing bar line; the first bar runs from the
  // first-bar start `start` up to that line, which it leaves out.
  MarksCopier(const std::vector<std::string>& head, std::size_t start, MarksVariant variant);
  ~MarksCopier();
  MarksCopier(const MarksCopier&) = delete;
  MarksCopier& operator=(const MarksCopier&) = delete;

  struct ReadyLine {
    std::string_view text;
    LineFate fate;
  };
  // Takes the next later line. The views of ready() stay valid until the
  // next Take() or Finish().
  void Take(std::string_view line);
  void Finish();
  const std::vector<ReadyLine>& ready() const;
  // What became of the later bars so far; whole after Finish().
  const MarksTally& tally() const;

 private:
  class Walk;
  std::unique_ptr<Walk> walk_;
};

// Copy Marks from First Bar, or Copy Marks and Slurs, over a stream of lines,
// with the contract of ArticulationWalk: `next` yields the lines, `emit`
// takes every line of the result with its fate, kept or changed; nothing is
// inserted. Returns false, having emitted nothing, when the first bar has no
// closing bar line ("Not enough bars."). With `tally`, it also tells what
// became of the later bars.
template <class Next, class Emit>
bool MarksWalk(MarksVariant variant, Next&& next, Emit&& emit, MarksTally* tally = nullptr) {
  std::vector<std::string> head;
  std::size_t start = 0;
  if (!detail::ReadFirstBar(next, head, start)) return false;
  for (const std::string& line : head) emit(line, LineFate::kKept);

  MarksCopier copier(head, start, variant);
  const auto hand_out = [&] {
    for (const MarksCopier::ReadyLine& ready : copier.ready()) emit(ready.text, ready.fate);
  };
  std::string_view line;
  while (next(line)) {
    copier.Take(line);
    hand_out();
  }
  copier.Finish();
  hand_out();
  if (tally != nullptr) *tally = copier.tally();
  return true;
}

// Either variant on a line list, in place. Returns false, leaving the list
// unchanged, when the first bar has no closing bar line. With `tally`, it
// also tells what became of the later bars.
bool CopyMarks(ClipLineList& list, MarksVariant variant = MarksVariant::kMarks, MarksTally* tally = nullptr);

}  // namespace brevant
