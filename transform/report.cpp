#include "report.h"

#include <iterator>
#include <numeric>

#include "marks_rules.h"

namespace brevant {

namespace {

// How the report names the later bars of one outcome: its verb, then the
// rest, for one bar and for more. A verb the item before has already said
// is left out ("3 have marks of their own, 2 another rhythm").
struct Reason {
  BarOutcome outcome;
  std::string_view verb_one, verb_more;
  std::string_view one, more;
};

// In the order of the rules. A bar that took marks changed something, so
// no report names it; nor one without a note, chord or rest.
constexpr Reason kReasons[] = {
    {BarOutcome::kWriters, "has", "have", "marks of its own", "marks of their own"},
    {BarOutcome::kOtherLength, "has", "have", "another length", "another length"},
    {BarOutcome::kOtherRhythm, "has", "have", "another rhythm", "another rhythm"},
    {BarOutcome::kOtherTie, "has", "have", "another tie", "another tie"},
    {BarOutcome::kOtherSecondVoice, "has", "have", "another second voice", "another second voice"},
    {BarOutcome::kSlurDoesNotFit, "does", "do", "not fit the first bar's slurs", "not fit the first bar's slurs"},
    {BarOutcome::kUnderPedal, "lies", "lie", "under the pedal, where no staccato goes",
     "under the pedal, where no staccato goes"},
    {BarOutcome::kNothingToTake, "holds", "hold", "tied notes where the marks go", "tied notes where the marks go"},
    {BarOutcome::kTooLong, "is", "are", "too long to read", "too long to read"},
};

// Whether two verbs are the same word, for one bar or for more.
bool SameVerb(const Reason& a, const Reason& b) { return a.verb_one == b.verb_one; }

// "Of 6 later bars, 3 have marks of their own, 2 another rhythm." or, for
// one bar, "The bar after it has another rhythm."
std::string Counts(const MarksTally& tally) {
  const std::size_t bars = std::accumulate(std::begin(kReasons), std::end(kReasons), std::size_t{0},
                                           [&](std::size_t sum, const Reason& reason) { return sum + tally.of(reason.outcome); });
  if (bars == 0) return "No bar with notes follows the first bar: select the bars that should take its marks too.";
  std::string text;
  if (bars == 1) {
    for (const Reason& reason : kReasons) {
      if (tally.of(reason.outcome) == 1) text = "The bar after it " + std::string(reason.verb_one) + " " + std::string(reason.one);
    }
    return text + ".";
  }
  text = "Of " + std::to_string(bars) + " later bars";
  const Reason* before = nullptr;
  for (const Reason& reason : kReasons) {
    const std::size_t count = tally.of(reason.outcome);
    if (count == 0) continue;
    text += ", " + std::to_string(count) + " ";
    if (before == nullptr || !SameVerb(*before, reason)) {
      text += std::string(count == 1 ? reason.verb_one : reason.verb_more) + " ";
    }
    text += count == 1 ? reason.one : reason.more;
    before = &reason;
  }
  return text + ".";
}

}  // namespace

std::string NothingCopiedReport(std::string_view title, MarksVariant variant, const MarksTally& tally) {
  std::string why;
  switch (tally.first_bar) {
    case MarksTally::FirstBarReading::kUnreadable: why = "Brevant cannot read the note values of the first bar."; break;
    case MarksTally::FirstBarReading::kNoMarks:
      why = copy_marks::VariantOf(variant).nothing_in_first_bar;
      break;
    case MarksTally::FirstBarReading::kHasMarks:
      why = tally.first_bar_shorter() ? "The first bar is shorter than the bars after it: select from a bar line."
                                    : Counts(tally);
      break;
  }
  return std::string(title) + ": nothing to copy. " + why;
}

}  // namespace brevant
