// Copy Marks from First Bar on any clip: no duration and no pitch changes,
// the first bar stays, running it again changes nothing, and the line list
// and the stream give the same lines.
//
// What it may do to a line is checked loosely enough for any rule of which
// marks go where: a changed line is a note or chord whose "Pos" and "Pos2"
// values, "Dur2" value and the rhythm of its "Dur" value (note value, dots,
// triplet, grace) are those it had; an inserted line is a first-bar mark
// object, never a timed one. The rhythm tokens and the mark objects are
// named here, apart from the code under test.
#include <algorithm>

#include "cliplines.h"
#include "fuzz_support.h"
#include "marks.h"

using namespace brevant;
using namespace brevant::fuzz;

namespace {

bool IsRhythm(std::string_view token) {
  static constexpr std::string_view kRhythm[] = {"Whole", "Half", "4th", "8th", "16th", "32nd", "64th",
                                                 "Dotted", "DblDotted", "Triplet", "Triplet=First",
                                                 "Triplet=End", "Grace"};
  return std::find(std::begin(kRhythm), std::end(kRhythm), token) != std::end(kRhythm);
}

// The rhythm tokens of a "Dur" value, sorted: the same ones make the same
// duration in any order.
std::vector<std::string_view> RhythmOf(std::string_view value) {
  std::vector<std::string_view> tokens;
  while (true) {
    const std::size_t comma = value.find(',');
    const std::string_view token = value.substr(0, comma);
    if (IsRhythm(token)) tokens.push_back(token);
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  std::sort(tokens.begin(), tokens.end());
  return tokens;
}

bool IsMarkObjectType(std::string_view type) {
  return type == "DynamicVariance" || type == "TempoVariance" || type == "SustainPedal";
}

void CheckSameValue(std::string_view before, std::string_view after, std::string_view key, const char* property,
                    std::size_t at) {
  bool had = false, has = false;
  const std::string_view own = ValueAfter(before, key, had);
  const std::string_view now = ValueAfter(after, key, has);
  Check(had == has && own == now, property, at);
}

void CheckChanged(std::string_view before, std::string_view after, std::size_t at) {
  const ObjectKind kind = KindOf(GetObjectType(before));
  Check(GetObjectType(after) == GetObjectType(before), "a changed line keeps its type", at);
  Check(kind == ObjectKind::kNote || kind == ObjectKind::kChord, "only notes and chords change", at);
  CheckSameValue(before, after, "|Pos:", "a changed line keeps its Pos", at);
  CheckSameValue(before, after, "|Pos2:", "a changed line keeps its Pos2", at);
  CheckSameValue(before, after, "|Dur2:", "a changed line keeps its Dur2", at);
  bool had = false, has = false;
  const std::string_view own = ValueAfter(before, "|Dur:", had);
  const std::string_view now = ValueAfter(after, "|Dur:", has);
  Check(had && has, "a changed line has a Dur value", at);
  Check(RhythmOf(own) == RhythmOf(now), "a changed line keeps the rhythm tokens of its Dur", at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Lines input = SplitLines(data, size);

  std::vector<Emitted> out;
  const bool walked = WalkStream([](auto&& next, auto&& emit) { return MarksWalk(next, emit); }, input, out);
  Lines list = input;
  Check(CopyMarks(list) == walked, "list and stream agree on a refusal");

  std::size_t start = 0;
  const std::size_t closing = ClosingBarLine(input, start);
  Check(walked == (closing != std::string::npos), "a refusal exactly when no bar line closes the first bar");
  if (!walked) {
    Check(out.empty(), "a refusal emits nothing");
    Check(list == input, "a refusal leaves the list as it was");
    return 0;
  }
  Check(list == TextsOf(out), "list and stream give the same lines");

  for (std::size_t i = 0; i <= closing; ++i) {
    Check(i < out.size() && out[i].fate == LineFate::kKept && out[i].text == input[i],
          "the lines up to the closing bar line stay", i);
  }
  const auto first_bar_begin = input.begin() + static_cast<std::ptrdiff_t>(start);
  const auto first_bar_end = input.begin() + static_cast<std::ptrdiff_t>(closing);
  CheckFates(input, out, CheckChanged, [&](std::string_view line, std::size_t at) {
    Check(at > closing, "nothing is inserted into the first bar", at);
    Check(IsMarkObjectType(GetObjectType(line)), "only mark objects are inserted", at);
    Check(std::find(first_bar_begin, first_bar_end, std::string(line)) != first_bar_end,
          "an inserted line is a first-bar line", at);
  });

  Lines again = list;
  Check(CopyMarks(again), "the result is walked again");
  Check(again == list, "a second run changes nothing");
  return 0;
}
