// "Copy Marks from First Bar" and "Copy Marks and Slurs from First Bar": the
// first bar's marks (with slurs, its slurs too) onto the later bars that
// repeat its figure, changing only the "Dur" values of their notes and
// chords, by the rules the README names (marks_rules.h). The walk holds one
// later bar at a time (with a slur over the first bar's bar line, also the
// next bar up to its first timed object), up to kMaxBarLines lines or
// kMaxBarBytes bytes; a longer bar goes out as it is.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "cliplines.h"

namespace brevant {

enum class MarksVariant { kMarks, kMarksAndSlurs };

// A variant: its title, what its report says of a first bar that gives
// nothing, and whether it gives the first bar's slurs (and so asks a later
// bar for the whole figure): the one place that tells the variants apart.
struct MarksVariantDescription {
  std::string_view title, nothing_in_first_bar;
  bool slurs;
};
inline constexpr MarksVariantDescription kMarksVariants[] = {
    {"Copy Marks from First Bar", "The first bar has no marks.", false},
    {"Copy Marks and Slurs from First Bar", "The first bar has no marks and no slurs.", true},
};
constexpr const MarksVariantDescription& DescriptionOf(MarksVariant variant) {
  return kMarksVariants[static_cast<std::size_t>(variant)];
}

// The most of a later bar the walk holds; a longer bar goes out as it is.
inline constexpr std::size_t kMaxBarLines = 4096;
inline constexpr std::size_t kMaxBarBytes = std::size_t{1} << 20;

// What became of a later bar, in the order the report counts them. Each
// outcome has its row in kOutcomes (marks_rules.h), with the report's words.
enum class BarOutcome {
  kTookMarks,         // it took marks, or slurs
  kWritersBar,        // the writer marked it
  kOtherLength,
  kOtherRhythm,
  kOtherTie,
  kOtherSecondVoice,
  kSlurDoesNotFit,    // with slurs: one of the first bar's slurs does not fit it
  kUnderPedal,        // all it would take are staccatos, left out under the pedal
  kNothingToTake,     // what faces the first bar's marks is tied into
  kTooLong,           // more than the walk holds
  kNoTimedObjects,    // it holds no note, chord or rest
  kEnd                // no outcome: their number
};
inline constexpr std::size_t kBarOutcomes = static_cast<std::size_t>(BarOutcome::kEnd);

// What a run did with the later bars: all that its report needs.
struct MarksTally {
  const MarksVariantDescription* variant = nullptr;
  // The first bar gives something to copy, its durations cannot be read, or
  // it gives nothing (the variant says how).
  enum class FirstBar { kGivesMarks, kUnreadable, kGivesNothing };
  FirstBar first_bar = FirstBar::kGivesMarks;
  std::array<std::size_t, kBarOutcomes> bars{};  // later bars by outcome
  // The later bars with notes that a bar line closes, and of them those
  // longer than the first bar.
  std::size_t closed_bars = 0, closed_bars_longer = 0;

  std::size_t of(BarOutcome outcome) const { return bars[static_cast<std::size_t>(outcome)]; }
  // A line changed: a bar took marks.
  bool changed() const { return of(BarOutcome::kTookMarks) > 0; }
  // The first bar is shorter than every later bar that a bar line closes,
  // and there is one: the selection starts inside a bar.
  bool first_bar_shorter() const { return closed_bars > 0 && closed_bars_longer == closed_bars; }
};

// Either variant over a stream of lines: `out` takes every line of the
// result, kept or changed; nothing is inserted. Returns false, having put
// nothing, when the first bar has no closing bar line ("Not enough bars.").
// With `tally`, it also tells what became of the later bars.
bool CopyMarks(MarksVariant variant, LineSource& in, LineSink& out, MarksTally* tally = nullptr);

// Either variant on a line list, in place. Returns false, leaving the list
// unchanged, when the first bar has no closing bar line.
bool CopyMarks(ClipLineList& list, MarksVariant variant = MarksVariant::kMarks, MarksTally* tally = nullptr);

}  // namespace brevant
