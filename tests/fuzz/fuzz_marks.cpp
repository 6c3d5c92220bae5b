// Copy Marks from First Bar on any clip: no duration and no pitch changes,
// the first bar stays, running it again changes nothing, and the line list
// and the stream give the same lines.
//
// What it may do to a line is checked loosely enough for any rule of which
// marks go where: nothing is inserted, and a changed line is a note or chord
// whose "Pos" and "Pos2" values, "Dur2" value, the rhythm of its "Dur" value
// (note value, dots, triplet, grace) and its slur or its lack of one are
// those it had. The rhythm tokens are named here, apart from the code under
// test.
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

// A slur starts or ends at the note: it decides which notes take syllables.
bool HasSlur(std::string_view value) {
  while (true) {
    const std::size_t comma = value.find(',');
    if (value.substr(0, comma) == "Slur") return true;
    if (comma == std::string_view::npos) return false;
    value.remove_prefix(comma + 1);
  }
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
  Check(HasSlur(own) == HasSlur(now), "a changed line keeps its slur or its lack of one", at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Lines input = SplitLines(data, size);

  Lines out;
  std::vector<LineFate> fates;
  Lines list;
  std::size_t start = 0;
  const std::size_t closing = CheckWalk([](auto&& next, auto&& emit) { return MarksWalk(next, emit); },
                                        [](Lines& lines) { return CopyMarks(lines); }, input, out, fates,
                                        list, start);
  if (closing == std::string::npos) return 0;
  CheckFates(input, out, fates, CheckChanged,
             [](std::string_view, std::size_t at) { Check(false, "nothing is inserted", at); });

  Lines again = list;
  Check(CopyMarks(again), "the result is walked again");
  Check(again == list, "a second run changes nothing");
  return 0;
}
