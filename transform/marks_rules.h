// The rules of Copy Marks and Copy Marks and Slurs, as a linter's registry of
// checks: each rule the README names is one entry, under that name, with the
// outcome of a bar it keeps and through that the report's words. BarReader
// reads the bars as the rules see them, and Decide gives a later bar's plan.
//
// To add a rule: one entry in its table in marks_rules.cpp (a new outcome
// also takes its row in kOutcomes, which the compiler checks), one row of
// marks_rules_test.cpp under the entry's name, and one line of the README's
// rules by example, under that name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figure.h"
#include "marks.h"

namespace brevant::copy_marks {

// An outcome of a later bar: whether the bar counts among the later bars of
// "Of N later bars", and how the report names the bars of the outcome: its
// verb, then the rest, for one bar and for more ("3 have marks of their
// own").
struct Outcome {
  BarOutcome id;
  bool counted;
  std::string_view verb_one, verb_more, one, more;
};

inline constexpr Outcome kOutcomes[] = {
    {BarOutcome::kTookMarks, true, "takes", "take", "the marks", "the marks"},
    {BarOutcome::kWritersBar, true, "has", "have", "marks of its own", "marks of their own"},
    {BarOutcome::kOtherLength, true, "has", "have", "another length", "another length"},
    {BarOutcome::kOtherRhythm, true, "has", "have", "another rhythm", "another rhythm"},
    {BarOutcome::kOtherTie, true, "has", "have", "another tie", "another tie"},
    {BarOutcome::kOtherSecondVoice, true, "has", "have", "another second voice", "another second voice"},
    {BarOutcome::kSlurDoesNotFit, true, "does", "do", "not fit the first bar's slurs",
     "not fit the first bar's slurs"},
    {BarOutcome::kUnderPedal, true, "lies", "lie", "under the pedal, where no staccato goes",
     "under the pedal, where no staccato goes"},
    {BarOutcome::kNothingToTake, true, "holds", "hold", "tied notes where the marks go",
     "tied notes where the marks go"},
    {BarOutcome::kTooLong, true, "is", "are", "too long to read", "too long to read"},
    {BarOutcome::kNoTimedObjects, false, "holds", "hold", "no note", "no notes"},
};
constexpr bool EveryOutcomeHasItsRow() {
  if (std::size(kOutcomes) != kBarOutcomes) return false;
  for (std::size_t i = 0; i < kBarOutcomes; ++i) {
    if (kOutcomes[i].id != static_cast<BarOutcome>(i) || kOutcomes[i].verb_one.empty()) return false;
  }
  return true;
}
static_assert(EveryOutcomeHasItsRow(), "every outcome has its row in kOutcomes, in the order of BarOutcome");
constexpr const Outcome& OutcomeOf(BarOutcome id) { return kOutcomes[static_cast<std::size_t>(id)]; }

// The first bar's objects objects[begin] up to objects[end - 1]: those whose
// figure a later bar must repeat; `whole` when that is the whole bar.
struct Span {
  std::size_t begin = 0, end = 0;
  bool whole = true;
};

// A slur of the first bar: objects[first] up to objects[end - 1] hold
// "Slur", and it ends on objects[end]. A slur whose run reaches the bar's
// last timed object (end is then the number of objects) goes on over the
// closing bar line and ends on the first timed object of the next bar.
struct Slur {
  std::size_t first, end;
};

// A timed object of the first bar, with what the rules read of it: its
// marks, joined by commas, and the same without staccato and staccatissimo;
// whether it sounds the same pitches as the next one; whether a slur it
// gives goes on from it.
struct FirstBarObject {
  TimedObject object;
  std::string marks, marks_without_staccato;
  bool same_pitches_as_next = false, slur_goes_on = false;
};

// The first bar, read once. The views of its objects are of the head.
struct FirstBar {
  bool readable = false;  // every duration in it can be read
  std::uint64_t length = 0;
  std::vector<FirstBarObject> objects;
  bool gives_marks = false;  // a note or chord of it has a mark
  Span figure;               // what a later bar must repeat to take anything
  std::vector<Slur> slurs;   // the slurs it gives: none with Copy Marks
  bool pedal = false;        // the sustain pedal is down somewhere in it
  bool slur_onward = false;  // its last timed object holds "Slur"
  // It gives something to copy: its durations can be read, and it has a
  // mark or a slur that it gives.
  bool gives_something() const { return readable && (gives_marks || !slurs.empty()); }
  // Its last slur goes on over its bar line, so a later bar waits for the
  // first timed object of the bar after it.
  bool slur_over_bar_line() const { return !slurs.empty() && slurs.back().end == objects.size(); }
  const TimedObject& at(std::size_t i) const { return objects[i].object; }
};

// A later bar, as the rules see it once it is complete. The views of its
// objects are of its lines.
struct LaterBar {
  std::vector<TimedObject> objects;
  // The index of its object that faces the first of first.figure; none when
  // another number of its objects faces the figure.
  std::optional<std::size_t> facing;
  bool readable = true;  // every duration in it can be read
  std::uint64_t length = 0;
  bool too_long = false;            // it outgrew what the walk holds, and this is its start
  bool right_after_first = false;   // the first later bar with a timed object
  bool slur_into = false;           // the timed object before it holds "Slur"
  bool writers_accent = false;      // it holds a sforzando or rinforzando
  bool accent_text = false;         // it holds a text that spells an accent
  bool pedal = false;               // it lies under the sustain pedal
  bool slur_ends_on_first = false;  // a slur ends on its first timed object: the first
                                    // bar's own, or one copied over the bar line before
};

// The first timed object of the bar after a later bar, where a slur over the
// bar line would end.
struct NextStart {
  bool present = false;
  TimedObject object;
};

// Reads the bars as the rules see them: the first bar of a head, then the
// later bars line by line, and what runs on from one bar to the next (ties,
// slurs, the pedal). A line's view must stay valid while its bar is held.
class BarReader {
 public:
  // `head` stays while the reader does.
  BarReader(const Head& head, const MarksVariantDescription& variant);
  const FirstBar& first() const { return first_; }

  // A later bar begins, right after the line before it was read.
  void StartBar(LaterBar& bar);
  // What the timed object `line` would be, read next.
  void Peek(const ClipLine& line, TimedObject& object) const { reader_.Peek(line, object); }
  void ReadLine(const ClipLine& line, LaterBar& bar);
  // A line read only for what it carries on.
  void PassLine(const ClipLine& line);
  // The bar is complete: its length, its objects facing the first bar's
  // figure, and whether a slur ends on its first object.
  void EndBar(LaterBar& bar);
  // The bar before was given a slur over its bar line.
  void SlurCopiedOver(bool copied) { slur_copied_over_ = copied; }

 private:
  ClipReader reader_;
  FirstBar first_;
  bool right_after_first_ = true;
  bool slur_copied_over_ = false;
  TimedObject passing_;
};

// What a note of a later bar is given: marks joined by commas, and whether a
// slur goes on from it.
struct Given {
  std::string_view marks;
  bool slur = false;
  bool nothing() const { return marks.empty() && !slur; }
};

// The plan of a later bar: what became of it, and what each of its timed
// objects takes (all of them nothing unless it took marks).
struct Plan {
  BarOutcome outcome = BarOutcome::kNoTimedObjects;
  std::vector<Given> given;  // by timed object; empty when it took nothing

  Given For(std::size_t object) const { return given.empty() ? Given{} : given[object]; }
  // A slur goes on from its last timed object to the next bar's first.
  bool SlurOverBarLine() const { return !given.empty() && given.back().slur; }
};

// The entries. A bar rule keeps a later bar as it is when its test holds; a
// bar that more than one keeps counts as the first's. A slur rule is a test
// of one slur of the first bar on a later bar, all of which "all slurs or
// nothing" asks. A note rule decides what a note of a bar that no bar rule
// keeps takes of the marks the first bar's note at its place gives: all of
// them, all but staccato and staccatissimo, or nothing. A bar that takes
// nothing counts as the earliest outcome of the note rules that took
// something away, or as nothing to take.
struct BarRule {
  std::string_view name;  // as the README names it
  const Outcome& outcome;
  bool (*keeps)(const FirstBar& first, const LaterBar& bar, const NextStart& next);
};
struct SlurRule {
  std::string_view name;
  const Outcome& outcome;
  bool (*fits)(const FirstBar& first, const Slur& slur, const LaterBar& bar, const NextStart& next);
};
enum class Leaves { kAll, kAllButStaccato, kNothing };
struct NoteRule {
  std::string_view name;
  const Outcome& outcome;
  Leaves (*leaves)(const FirstBar& first, const LaterBar& bar, const TimedObject& note);
};
extern const std::span<const BarRule> kBarRules;
extern const std::span<const SlurRule> kSlurRules;
extern const std::span<const NoteRule> kNoteRules;

// The plan of a later bar, from the first bar, the bar, and the first timed
// object of the bar after it.
void Decide(const FirstBar& first, const LaterBar& bar, const NextStart& next, Plan& plan);

}  // namespace brevant::copy_marks
