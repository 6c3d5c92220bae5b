// Copy Marks from First Bar and Copy Marks and Slurs from First Bar on any
// clip: the line list and the stream give the same lines, the first bar
// stays, nothing is inserted, and running a variant again changes nothing.
//
// What they may do to a line is checked loosely enough for any rule of which
// marks go where, with the clip read by the tests' own oracle: a changed line
// is a note or chord whose "Dur" value alone changed, keeping every token it
// had, in front, and gaining marks (and with slurs "Slur") only; a bar whose
// writer marked a note or chord in it comes out as it went in; Copy Marks
// adds no slur, and Copy Marks and Slurs none over a tie.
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

// The later bars of the input, each checked against the result: a bar with
// a mark or slur of its writer's stays as it was, and a slur added never
// starts on a note tied onward or tied into, nor ends on one tied into.
void CheckBars(const Lines& input, const Lines& out, std::size_t closing) {
  std::string_view timed_before;  // the timed object before the line
  for (std::size_t i = 0; i <= closing; ++i) {
    if (oracle::IsTimed(oracle::TypeOf(input[i]))) timed_before = input[i];
  }
  std::size_t bar = closing + 1;
  while (bar < input.size()) {
    std::size_t end = bar;
    while (end < input.size() && !oracle::EndsABar(input[end])) ++end;
    const bool marked = std::any_of(input.begin() + static_cast<std::ptrdiff_t>(bar),
                                    input.begin() + static_cast<std::ptrdiff_t>(end), [](const std::string& line) {
                                      return oracle::IsNoteOrChord(oracle::TypeOf(line)) && oracle::HasMarkOrSlur(line);
                                    });
    std::string_view slurred;  // the note before, when it gained a slur
    for (std::size_t i = bar; i < end; ++i) {
      Check(!marked || out[i] == input[i], "a bar its writer marked stays as it was", i);
      if (!oracle::IsTimed(oracle::TypeOf(input[i]))) continue;
      if (!slurred.empty()) Check(!oracle::TiedInto(slurred, input[i]), "no slur ends on a note tied into", i);
      slurred = {};
      if (oracle::HasSlur(out[i]) && !oracle::HasSlur(input[i])) {
        Check(!oracle::TiedOnward(input[i]), "no slur starts on a note tied onward", i);
        Check(timed_before.empty() || !oracle::TiedInto(timed_before, input[i]), "no slur starts on a note tied into",
              i);
        slurred = input[i];
      }
      timed_before = input[i];
    }
    Check(slurred.empty(), "a slur added ends inside its bar", end);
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
    CheckBars(input, out, closing);

    Lines again = list;
    Check(CopyMarks(again, variant), "the result is walked again");
    Check(again == list, "a second run changes nothing");
  }
  return 0;
}
