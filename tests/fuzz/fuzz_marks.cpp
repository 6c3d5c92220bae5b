// Copy Marks from First Bar and Copy Marks and Slurs from First Bar on any
// clip: the line list and the stream give the same lines, the first bar
// stays, nothing is inserted, and running a variant again changes nothing.
//
// What they may do to a line is checked loosely enough for any rule of which
// marks go where, with the clip read by the tests' own oracle: a changed line
// is a note or chord whose "Dur" value alone changed, keeping every token it
// had, in front, and gaining marks (and with slurs "Slur") only; a bar whose
// writer marked a note or chord in it, or holds a sforzando, comes out as it
// went in; no staccato goes under the pedal that the first bar does not
// have; Copy Marks adds no slur, and Copy Marks and Slurs none over a tie
// and none that meets another at one note.
#include <algorithm>

#include "cliplines.h"
#include "fuzz_support.h"
#include "marks.h"
#include "marks_oracle.h"

using namespace brevant;
using namespace brevant::fuzz;

namespace {

void CheckChanged(std::string_view before, std::string_view after, std::size_t at, MarksVariant variant) {
  Check(oracle::TypeOf(after) == oracle::TypeOf(before), "a changed line keeps its type", at);
  Check(oracle::IsNoteOrChord(oracle::TypeOf(before)), "only notes and chords change", at);
  const auto was = oracle::Field(before, "Dur"), now = oracle::Field(after, "Dur");
  Check(was && now, "a changed line has a Dur value", at);
  const std::size_t was_at = static_cast<std::size_t>(was->data() - before.data());
  const std::size_t now_at = static_cast<std::size_t>(now->data() - after.data());
  Check(before.substr(0, was_at) == after.substr(0, now_at) &&
            before.substr(was_at + was->size()) == after.substr(now_at + now->size()),
        "nothing but the Dur value changes", at);
  const std::vector<std::string_view> own = oracle::DurTokens(before), tokens = oracle::DurTokens(after);
  Check(tokens.size() > own.size() && std::equal(own.begin(), own.end(), tokens.begin()),
        "a changed line keeps every token it had, in front", at);
  for (std::size_t i = own.size(); i < tokens.size(); ++i) {
    Check(!oracle::IsRhythm(tokens[i]), "only marks are added", at);
    Check(tokens[i] != "Slur" || variant == MarksVariant::kMarksAndSlurs, "Copy Marks adds no slur", at);
  }
}

// The later bars of the input, each checked against the result:
// - a bar with a mark or slur of its writer's, or a sforzando, stays as it
//   was;
// - a bar under the sustain pedal gains no staccato unless the first bar is
//   under it;
// - a slur added never starts on a note tied onward or tied into, nor on one
//   where another slur ends; it never ends on a note tied into, nor on one
//   where the writer's slur starts; it ends inside its bar, or on the first
//   timed object of the next bar.
void CheckBars(const Lines& input, const Lines& out, std::size_t start, std::size_t closing) {
  std::string_view timed_before;  // the timed object before the line
  bool pedal = false, first_pedal = false;
  for (std::size_t i = start; i <= closing; ++i) {
    if (oracle::IsTimed(oracle::TypeOf(input[i]))) timed_before = input[i];
    if (oracle::IsPedalMark(input[i])) pedal = oracle::PutsPedalDown(input[i]);
    first_pedal = first_pedal || oracle::PutsPedalDown(input[i]);
  }
  std::string_view slurred;  // the timed object before, when it gained a slur
  std::size_t slurred_bar = 0;
  std::size_t bar = closing + 1;
  while (bar < input.size()) {
    std::size_t end = bar;
    while (end < input.size() && !oracle::EndsABar(input[end])) ++end;
    const auto in_bar = [&](auto&& test) {
      return std::any_of(input.begin() + static_cast<std::ptrdiff_t>(bar),
                         input.begin() + static_cast<std::ptrdiff_t>(end), test);
    };
    const bool marked = in_bar([](const std::string& line) {
      return (oracle::IsNoteOrChord(oracle::TypeOf(line)) && oracle::HasMarkOrSlur(line)) ||
             oracle::IsWritersAccent(line);
    });
    const bool under_pedal = pedal || in_bar([](const std::string& line) { return oracle::PutsPedalDown(line); });
    bool timed = false;  // a timed object came in the bar
    for (std::size_t i = bar; i < end; ++i) {
      Check(!marked || out[i] == input[i], "a bar its writer marked stays as it was", i);
      if (oracle::IsPedalMark(input[i])) pedal = oracle::PutsPedalDown(input[i]);
      if (out[i] != input[i] && under_pedal && !first_pedal) {
        const std::vector<std::string_view> tokens = oracle::DurTokens(out[i]);
        Check(std::none_of(tokens.begin() + static_cast<std::ptrdiff_t>(oracle::DurTokens(input[i]).size()),
                           tokens.end(), oracle::IsStaccato),
              "no staccato goes under the pedal", i);
      }
      if (!oracle::IsTimed(oracle::TypeOf(input[i]))) continue;
      const bool gains = oracle::HasSlur(out[i]) && !oracle::HasSlur(input[i]);
      if (!slurred.empty()) {
        Check(!oracle::TiedInto(slurred, input[i]), "no slur ends on a note tied into", i);
        Check(!oracle::HasSlur(input[i]), "no slur added ends where the writer's starts", i);
        Check(slurred_bar == bar || (!timed && !gains), "a slur added ends in its bar or on the next bar's first note",
              i);
      }
      if (gains) {
        Check(!oracle::TiedOnward(input[i]), "no slur starts on a note tied onward", i);
        Check(timed_before.empty() || !oracle::TiedInto(timed_before, input[i]), "no slur starts on a note tied into",
              i);
        Check(slurred.empty() || slurred_bar == bar, "no slur added starts where another ends", i);
        Check(timed_before.empty() || !oracle::HasSlur(timed_before), "no slur added starts where the writer's ends",
              i);
      }
      slurred = gains ? std::string_view(input[i]) : std::string_view();
      slurred_bar = bar;
      timed_before = input[i];
      timed = true;
    }
    if (end < input.size() && !slurred.empty() && slurred_bar == bar) {
      // It goes on over the bar line: a timed object must follow.
      bool follows = false;
      for (std::size_t i = end + 1; i < input.size() && !oracle::EndsABar(input[i]); ++i) {
        follows = follows || oracle::IsTimed(oracle::TypeOf(input[i]));
      }
      Check(follows, "a slur over the bar line ends on a timed object", end);
    }
    Check(end < input.size() || slurred.empty() || slurred_bar != bar, "a slur added ends inside the clip", end);
    bar = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Lines input = SplitLines(data, size);

  for (const MarksVariant variant : {MarksVariant::kMarks, MarksVariant::kMarksAndSlurs}) {
    Lines out;
    std::vector<LineFate> fates;
    Lines list;
    std::size_t start = 0;
    const std::size_t closing =
        CheckWalk([&](auto&& next, auto&& emit) { return MarksWalk(variant, next, emit); },
                  [&](Lines& lines) { return CopyMarks(lines, variant); }, input, out, fates, list, start);
    if (closing == std::string::npos) return 0;
    CheckFates(
        input, out, fates,
        [&](std::string_view before, std::string_view after, std::size_t at) {
          CheckChanged(before, after, at, variant);
        },
        [](std::string_view, std::size_t at) { Check(false, "nothing is inserted", at); });
    CheckBars(input, out, start, closing);

    Lines again = list;
    Check(CopyMarks(again, variant), "the result is walked again");
    Check(again == list, "a second run changes nothing");
  }
  return 0;
}
