// What Copy Marks from First Bar and Copy Marks and Slurs from First Bar may
// do to any clip, checked loosely enough for any rule of which marks go
// where, with the clip read by the tests' own oracle. The unit tests check
// it on generated clips, the fuzz target on any input.
//
// - The result has the input's lines, each kept or changed, none inserted;
//   the lines up to the first bar's closing bar line stay.
// - A changed line is a note or chord whose "Dur" value alone changed,
//   keeping every token it had, in front, and gaining marks (and with slurs
//   "Slur") only.
// - A later bar changes only when it has the first bar's length and nobody
//   marked it: no mark or slur of a note or chord of its own, no slur coming
//   into it but the first bar's own (which comes into the first later bar
//   with a timed object, past bars without one), no sforzando and no accent
//   written as a text.
// - No staccato goes under the pedal that the first bar does not have.
// - Copy Marks adds no slur; Copy Marks and Slurs none over a tie, none that
//   meets another at one note, and none that ends outside the clip or past
//   the next bar's first timed object.
// - Running the variant again on its result changes nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cliplines.h"
#include "marks.h"
#include "marks_oracle.h"
#include "walk_stream.h"

namespace brevant::properties {

// The first bar's closing bar line by the oracle: from line 1, or 2 when
// line 1 is a bar line, up to the next bar line, line of the empty type or
// the last line. npos when no bar line closes it.
inline std::size_t ClosingBarLine(const Lines& lines, std::size_t& start) {
  const auto type = [&](std::size_t i) { return i < lines.size() ? oracle::TypeOf(lines[i]) : std::string_view(); };
  start = type(1) == "Bar" ? 2 : 1;
  for (std::size_t i = start + 1;; ++i) {
    const std::string_view t = type(i);
    if (t.empty()) return std::string::npos;
    if (t == "Bar" || i + 1 >= lines.size()) return i;
  }
}

// A line a variant changed.
template <class Fail>
void CheckChanged(MarksVariant variant, std::string_view before, std::string_view after, std::size_t at,
                  Fail&& fail) {
  if (oracle::TypeOf(after) != oracle::TypeOf(before)) fail("a changed line keeps its type", at);
  if (!oracle::IsNoteOrChord(oracle::TypeOf(before))) fail("only notes and chords change", at);
  const auto was = oracle::Field(before, "Dur"), now = oracle::Field(after, "Dur");
  if (!was || !now) return fail("a changed line has a Dur value", at);
  const auto was_at = static_cast<std::size_t>(was->data() - before.data());
  const auto now_at = static_cast<std::size_t>(now->data() - after.data());
  if (before.substr(0, was_at) != after.substr(0, now_at) ||
      before.substr(was_at + was->size()) != after.substr(now_at + now->size())) {
    fail("nothing but the Dur value changes", at);
  }
  const std::vector<std::string_view> own = oracle::DurTokens(before), tokens = oracle::DurTokens(after);
  if (tokens.size() <= own.size() || !std::equal(own.begin(), own.end(), tokens.begin())) {
    return fail("a changed line keeps every token it had, in front, and gains one", at);
  }
  for (std::size_t i = own.size(); i < tokens.size(); ++i) {
    if (oracle::IsRhythm(tokens[i])) fail("only marks are added", at);
    if (tokens[i] == "Slur" && variant != MarksVariant::kMarksAndSlurs) fail("Copy Marks adds no slur", at);
    if (tokens[i] == "Slur" && oracle::TiedOnward(before)) fail("no slur starts on a note tied onward", at);
  }
}

// The later bars of the input, each against the result.
template <class Fail>
void CheckBars(const Lines& input, const Lines& out, std::size_t start, std::size_t closing, Fail&& fail) {
  std::string_view timed_before;  // the timed object before the line
  bool pedal = false, first_pedal = false;
  for (std::size_t i = start; i <= closing; ++i) {
    if (oracle::IsTimed(oracle::TypeOf(input[i]))) timed_before = input[i];
    if (oracle::IsPedalMark(input[i])) pedal = oracle::PutsPedalDown(input[i]);
    first_pedal = first_pedal || oracle::PutsPedalDown(input[i]);
  }
  const auto first_length = oracle::BarLength(
      std::vector<std::string_view>(input.begin() + static_cast<std::ptrdiff_t>(start),
                                    input.begin() + static_cast<std::ptrdiff_t>(closing)));
  std::string_view slurred;  // the timed object before, when it gained a slur
  bool timed_later = false;  // a timed object came after the first bar
  std::size_t slurred_bar = 0;
  for (std::size_t bar = closing + 1; bar < input.size();) {
    std::size_t end = bar;
    while (end < input.size() && !oracle::EndsABar(input[end])) ++end;
    const std::vector<std::string_view> lines(input.begin() + static_cast<std::ptrdiff_t>(bar),
                                              input.begin() + static_cast<std::ptrdiff_t>(end));
    const auto any = [&](auto&& test) { return std::any_of(lines.begin(), lines.end(), test); };
    const bool slur_into = timed_later && oracle::HasSlur(timed_before);
    const bool marked = slur_into || any([](std::string_view line) {
                          return (oracle::IsNoteOrChord(oracle::TypeOf(line)) && oracle::HasMarkOrSlur(line)) ||
                                 oracle::IsWritersAccent(line);
                        });
    const bool may_change = !marked && first_length && oracle::BarLength(lines) == first_length;
    const bool under_pedal = pedal || any([](std::string_view line) { return oracle::PutsPedalDown(line); });
    bool timed = false;  // a timed object came in the bar
    for (std::size_t i = bar; i < end; ++i) {
      if (!may_change && out[i] != input[i]) fail("a bar its writer marked, or of another length, stays as it was", i);
      if (oracle::IsPedalMark(input[i])) pedal = oracle::PutsPedalDown(input[i]);
      if (out[i] != input[i] && under_pedal && !first_pedal) {
        const std::vector<std::string_view> tokens = oracle::DurTokens(out[i]);
        const std::size_t own = std::min(tokens.size(), oracle::DurTokens(input[i]).size());
        if (std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(own), tokens.end(), oracle::IsStaccato)) {
          fail("no staccato goes under the pedal", i);
        }
      }
      if (!oracle::IsTimed(oracle::TypeOf(input[i]))) continue;
      const bool gains = oracle::HasSlur(out[i]) && !oracle::HasSlur(input[i]);
      if (!slurred.empty()) {
        if (oracle::TiedInto(slurred, input[i])) fail("no slur ends on a note tied into", i);
        if (oracle::HasSlur(input[i])) fail("no slur added ends where the writer's starts", i);
        if (slurred_bar != bar && (timed || gains)) fail("a slur added ends in its bar or on the next bar's first note", i);
      }
      if (gains) {
        if (!timed_before.empty() && oracle::TiedInto(timed_before, input[i])) fail("no slur starts on a note tied into", i);
        if (!slurred.empty() && slurred_bar != bar) fail("no slur added starts where another ends", i);
        if (!timed_before.empty() && oracle::HasSlur(timed_before)) fail("no slur added starts where the writer's ends", i);
      }
      slurred = gains ? std::string_view(input[i]) : std::string_view();
      slurred_bar = bar;
      timed_before = input[i];
      timed = timed_later = true;
    }
    if (end < input.size() && !slurred.empty() && slurred_bar == bar) {
      // It goes on over the bar line: a timed object must follow.
      bool follows = false;
      for (std::size_t i = end + 1; i < input.size() && !oracle::EndsABar(input[i]); ++i) {
        follows = follows || oracle::IsTimed(oracle::TypeOf(input[i]));
      }
      if (!follows) fail("a slur over the bar line ends on a timed object", end);
    }
    if (end == input.size() && !slurred.empty() && slurred_bar == bar) fail("a slur added ends inside the clip", end);
    bar = end + 1;
  }
}

// Every property of a run of `variant` on `input`, which gave `out` on a
// stream with `fates`: `fail(property, line)` is called for each one broken.
template <class Fail>
void CheckMarksResult(MarksVariant variant, const Lines& input, const Lines& out, const std::vector<LineFate>& fates,
                      Fail&& fail) {
  std::size_t start = 0;
  const std::size_t closing = ClosingBarLine(input, start);
  if (closing == std::string::npos) return;
  if (out.size() != input.size() || fates.size() != out.size()) return fail("every line read comes out once", 0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (fates[i] == LineFate::kInserted) fail("nothing is inserted", i);
    if ((fates[i] == LineFate::kChanged) != (out[i] != input[i])) fail("a line is changed exactly when it differs", i);
    if (i <= closing && out[i] != input[i]) fail("the lines up to the closing bar line stay", i);
    if (out[i] != input[i]) CheckChanged(variant, input[i], out[i], i, fail);
  }
  CheckBars(input, out, start, closing, fail);
  Lines again = out;
  if (!CopyMarks(again, variant)) fail("the result is walked again", 0);
  if (again != out) fail("a second run changes nothing", 0);
}

}  // namespace brevant::properties
