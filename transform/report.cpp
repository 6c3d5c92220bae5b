/*
 * Turns a MarksTally into one sentence: the tool's title, then a reason picked by the first bar's
 * state. Only when that bar gives marks and is not shorter does Counts add a count of later bars
 * by outcome, in kOutcomes order.
 */
#include "report.h"

#include <iterator>
#include <numeric>

#include "marks_rules.h"

namespace brevant {

namespace {

using copy_marks::kOutcomes;
using copy_marks::Outcome;

// "Of 6 later bars, 3 have marks of their own, 2 another rhythm." or, for
// one bar, "The bar after it has another rhythm." A verb the item before has
// already said is left out.
std::string Counts(const MarksTally& tally) {
  // Only counted outcomes add to the total; counted tallies 3 and 2 with an uncounted 4 give 5
  // bars, and the 4 never shows in the sentence.
  const std::size_t bars =
      std::accumulate(std::begin(kOutcomes), std::end(kOutcomes), std::size_t{0},
                      [&](std::size_t sum, const Outcome& o) { return sum + (o.counted ? tally.of(o.id) : 0); });
  if (bars == 0) return "No bar with notes follows the first bar: select the bars that should take its marks too.";
  std::string text = bars == 1 ? "The bar after it" : "Of " + std::to_string(bars) + " later bars";
  const Outcome* before = nullptr;
  for (const Outcome& outcome : kOutcomes) {
    const std::size_t count = tally.of(outcome.id);
    if (count == 0 || !outcome.counted) continue;
    // With one bar the counted tallies sum to 1, so the first nonzero one is the only one and ends
    // the sentence.
    if (bars == 1) return text.append(" ").append(outcome.verb_one).append(" ").append(outcome.one).append(".");
    text += ", " + std::to_string(count) + " ";
    // Compared by verb_one even when the plural is printed, so "3 have ..., 2 another rhythm"
    // drops the repeated verb.
    if (before == nullptr || before->verb_one != outcome.verb_one) {
      text.append(count == 1 ? outcome.verb_one : outcome.verb_more).append(" ");
    }
    text += count == 1 ? outcome.one : outcome.more;
    before = &outcome;
  }
  return text + ".";
}

}  // namespace

std::string NothingCopiedReport(const MarksTally& tally) {
  std::string why;
  switch (tally.first_bar) {
    case MarksTally::FirstBar::kUnreadable: why = "Brevant cannot read the note values of the first bar."; break;
    case MarksTally::FirstBar::kGivesNothing: why = tally.variant->nothing_in_first_bar; break;
    case MarksTally::FirstBar::kGivesMarks:
      why = tally.first_bar_shorter() ? "The first bar is shorter than the bars after it: select from a bar line."
                                      : Counts(tally);
      break;
  }
  return std::string(tally.variant->title) + ": nothing to copy. " + why;
}

}  // namespace brevant
