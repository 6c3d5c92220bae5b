// The rules of Copy Marks from First Bar and Copy Marks and Slurs from First
// Bar, in the manner of a linter's registry of checks: the bars as the rules
// see them, a table of named rules for each variant, and Decide, which gives
// the whole plan of a later bar: what became of it, and what each of its
// notes and chords takes. The walk (marks.cpp) reads the bars, writes each
// bar's plan and counts its outcome.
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

// The first bar's objects first.objects[begin] up to first.objects[end - 1]:
// those whose figure a later bar must repeat; `whole` when the later bar
// must hold no other timed object.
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

// The first bar, read once.
struct FirstBar {
  bool readable = false;  // every duration in it can be read
  std::uint64_t length = 0;
  std::vector<TimedObject> objects;  // their views are not kept
  // Of each object: its marks, joined by commas, and the same without
  // staccato and staccatissimo; its highest position.
  std::vector<std::string> marks, marks_without_staccato;
  std::vector<std::optional<int>> highest;
  // Whether objects[i] and objects[i + 1] sound the same pitches.
  std::vector<bool> same_pitches_as_next;
  bool has_marks = false;    // a note or chord of it has a mark
  Span figure;               // what a later bar must repeat to take anything
  std::vector<Slur> slurs;   // the slurs it gives: none with Copy Marks
  bool pedal = false;        // the sustain pedal is down somewhere in it
  bool slur_onward = false;  // its last timed object holds "Slur"
};

// A later bar, once it is complete.
struct LaterBar {
  std::span<const TimedObject> objects;
  // Its objects that face the first bar's figure, one for each (FaceFigure);
  // none when it has another number of objects there.
  std::optional<std::span<const TimedObject>> facing;
  bool readable = true;  // every duration in it can be read
  std::uint64_t length = 0;
  bool too_long = false;            // it outgrew what the walk holds, and this is its start
  bool right_after_first = false;   // no timed object stands between it and the first bar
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
  BarOutcome outcome;
  std::vector<Given> given;  // by timed object; empty when it took nothing

  Given For(std::size_t object) const { return given.empty() ? Given{} : given[object]; }
  // A slur goes on from its last timed object to the next bar's first.
  bool SlurOverBarLine() const { return !given.empty() && given.back().slur; }
};

// A rule: it keeps a later bar as it is when its test, a pure function of
// the first bar, the later bar and the first timed object of the bar after
// it, holds. A bar that more than one rule keeps counts as the first.
struct Rule {
  std::string_view name;  // as the README says it
  BarOutcome outcome;     // of a bar it keeps
  bool (*keeps)(const FirstBar& first, const LaterBar& bar, const NextStart& next);
};

// A variant: whether it gives the first bar's slurs (and so asks for its
// whole figure), its rules, in the order the report counts them, and what
// the report says when its first bar gives nothing.
struct Variant {
  bool slurs;
  std::span<const Rule> rules;
  // What the report says of a first bar that gives nothing to copy.
  std::string_view nothing_in_first_bar;
};

// The variant's description, the one place that tells the variants apart.
Variant VariantOf(MarksVariant variant);

// The first bar: the lines of `head` from the first-bar start `start` up to
// its closing bar line, read by `reader`, which goes on into the later bars.
FirstBar ReadFirstBar(const std::vector<std::string>& head, std::size_t start, const Variant& variant,
                      ClipReader& reader);

// The objects of a later bar that face first.figure, one for each; none when
// the bar has another number of objects there.
std::optional<std::span<const TimedObject>> FaceFigure(const FirstBar& first, const LaterBar& bar);

// The first bar has something to copy: its durations can be read, and it has
// a mark or a slur that it gives.
bool HasSomethingToCopy(const FirstBar& first);
// The first bar's last slur goes on over its bar line, so a later bar waits
// for the first timed object of the bar after it.
bool HasSlurOverBarLine(const FirstBar& first);

// The plan of a later bar, from the first bar, the bar, and the first timed
// object of the bar after it.
Plan Decide(const Variant& variant, const FirstBar& first, const LaterBar& bar, const NextStart& next);

}  // namespace brevant::copy_marks
