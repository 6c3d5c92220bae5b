// The line a run of Copy Marks that changed nothing says, from made-up
// tallies: each outcome for one bar and for more, the order and the words
// they share, and what the first bar says of itself.
#include "report.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace brevant {
namespace {

using O = BarOutcome;
using F = MarksTally::FirstBar;

MarksTally Tally(MarksVariant variant, std::vector<std::pair<O, std::size_t>> bars, F first_bar = F::kGivesMarks) {
  MarksTally tally;
  tally.variant = &DescriptionOf(variant);
  tally.first_bar = first_bar;
  for (const auto& [outcome, count] : bars) tally.bars[static_cast<std::size_t>(outcome)] = count;
  return tally;
}

TEST(NothingCopiedReport, EachOutcomeForOneBarAndForMore) {
  const struct {
    O outcome;
    const char* one;   // the bar after the first
    const char* more;  // three later bars
  } cases[] = {
      {O::kWritersBar, "The bar after it has marks of its own.", "Of 3 later bars, 3 have marks of their own."},
      {O::kOtherLength, "The bar after it has another length.", "Of 3 later bars, 3 have another length."},
      {O::kOtherRhythm, "The bar after it has another rhythm.", "Of 3 later bars, 3 have another rhythm."},
      {O::kOtherTie, "The bar after it has another tie.", "Of 3 later bars, 3 have another tie."},
      {O::kOtherSecondVoice, "The bar after it has another second voice.",
       "Of 3 later bars, 3 have another second voice."},
      {O::kSlurDoesNotFit, "The bar after it does not fit the first bar's slurs.",
       "Of 3 later bars, 3 do not fit the first bar's slurs."},
      {O::kUnderPedal, "The bar after it lies under the pedal, where no staccato goes.",
       "Of 3 later bars, 3 lie under the pedal, where no staccato goes."},
      {O::kNothingToTake, "The bar after it holds tied notes where the marks go.",
       "Of 3 later bars, 3 hold tied notes where the marks go."},
      {O::kTooLong, "The bar after it is too long to read.", "Of 3 later bars, 3 are too long to read."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NothingCopiedReport(Tally(MarksVariant::kMarks, {{c.outcome, 1}})),
              std::string("Copy Marks from First Bar: nothing to copy. ") + c.one);
    EXPECT_EQ(NothingCopiedReport(Tally(MarksVariant::kMarksAndSlurs, {{c.outcome, 3}})),
              std::string("Copy Marks and Slurs from First Bar: nothing to copy. ") + c.more);
  }
}

// The counts come in the order of the outcomes, whatever bars came first;
// a verb said already is left out, and one bar takes the verb for one. Bars
// with no note, chord or rest are no later bars.
TEST(NothingCopiedReport, CountsInTheRulesOrder) {
  const struct {
    std::vector<std::pair<O, std::size_t>> bars;
    const char* report;
  } cases[] = {
      {{{O::kTooLong, 1}, {O::kOtherRhythm, 2}, {O::kWritersBar, 3}},
       "Of 6 later bars, 3 have marks of their own, 2 another rhythm, 1 is too long to read."},
      {{{O::kUnderPedal, 1}, {O::kNothingToTake, 1}},
       "Of 2 later bars, 1 lies under the pedal, where no staccato goes, 1 holds tied notes where the marks go."},
      {{{O::kOtherTie, 1}, {O::kOtherSecondVoice, 1}, {O::kSlurDoesNotFit, 2}},
       "Of 4 later bars, 1 has another tie, 1 another second voice, 2 do not fit the first bar's slurs."},
      {{{O::kOtherLength, 1}, {O::kNoTimedObjects, 4}}, "The bar after it has another length."},
      {{{O::kNoTimedObjects, 2}},
       "No bar with notes follows the first bar: select the bars that should take its marks too."},
      {{}, "No bar with notes follows the first bar: select the bars that should take its marks too."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NothingCopiedReport(Tally(MarksVariant::kMarks, c.bars)),
              std::string("Copy Marks from First Bar: nothing to copy. ") + c.report);
  }
}

// What the first bar says of itself comes before any count.
TEST(NothingCopiedReport, TheFirstBar) {
  EXPECT_EQ(NothingCopiedReport(Tally(MarksVariant::kMarks, {{O::kOtherRhythm, 2}}, F::kGivesNothing)),
            "Copy Marks from First Bar: nothing to copy. The first bar has no marks.");
  EXPECT_EQ(NothingCopiedReport(Tally(MarksVariant::kMarksAndSlurs, {}, F::kGivesNothing)),
            "Copy Marks and Slurs from First Bar: nothing to copy. The first bar has no marks and no slurs.");
  EXPECT_EQ(NothingCopiedReport(Tally(MarksVariant::kMarks, {{O::kOtherRhythm, 2}}, F::kUnreadable)),
            "Copy Marks from First Bar: nothing to copy. Brevant cannot read the note values of the first bar.");
  // Shorter than every later bar that a bar line closes, and there is one.
  MarksTally shorter = Tally(MarksVariant::kMarks, {{O::kOtherLength, 3}});
  shorter.closed_bars = shorter.closed_bars_longer = 2;
  EXPECT_EQ(NothingCopiedReport(shorter), "Copy Marks from First Bar: nothing to copy. The first bar is shorter "
                                          "than the bars after it: select from a bar line.");
  shorter.closed_bars = 3;
  EXPECT_EQ(NothingCopiedReport(shorter),
            "Copy Marks from First Bar: nothing to copy. Of 3 later bars, 3 have another length.");
}

}  // namespace
}  // namespace brevant
