// Copy Articulation from First Bar on any clip: the line list and the stream
// give the same lines; the lines up to the closing bar line never change; a
// changed line keeps its type and its second voice; only other objects of
// the first bar are inserted, and never a note, chord, rest or rest chord.
#include <algorithm>

#include "articulation.h"
#include "fuzz_support.h"

using namespace brevant;
using namespace brevant::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Lines input = SplitLines(data, size);

  Lines out;
  std::vector<LineFate> fates;
  Lines list;
  std::size_t start = 0;
  const std::size_t closing = CheckWalk([](LineSource& in, LineSink& out) { return CopyArticulation(in, out); },
                                        [](Lines& lines) { return CopyArticulation(lines); }, input, out, fates,
                                        list, start);
  if (closing == std::string::npos) return 0;

  const auto first_bar_begin = input.begin() + static_cast<std::ptrdiff_t>(start);
  const auto first_bar_end = input.begin() + static_cast<std::ptrdiff_t>(closing) + 1;
  CheckFates(
      input, out, fates,
      [&](std::string_view before, std::string_view after, std::size_t at) {
        const ObjectKind kind = ClipLine(before).kind;
        Check(GetObjectType(after) == GetObjectType(before), "a changed line keeps its type", at);
        Check(kind == ObjectKind::kNote || kind == ObjectKind::kChord || kind == ObjectKind::kRest,
              "only notes, chords and rests change", at);
        Check(std::find(first_bar_begin, first_bar_end, std::string(after)) != first_bar_end ||
                  kind != ObjectKind::kRest,
              "a rest becomes a copy of a first-bar line", at);
        if (kind == ObjectKind::kRest) return;
        bool had = false, has = false;
        const std::string_view own = ValueAfter(before, "|Pos2:", had);
        const std::string_view now = ValueAfter(after, "|Pos2:", has);
        Check(had == has, "a changed chord keeps or lacks its second voice", at);
        Check(own == now, "a changed chord keeps its second voice's positions", at);
      },
      [&](std::string_view line, std::size_t at) {
        Check(at > closing, "nothing is inserted into the first bar", at);
        Check(!IsNoteLike(ClipLine(line).kind), "no note, chord, rest or rest chord is inserted", at);
        Check(std::find(first_bar_begin, first_bar_end, std::string(line)) != first_bar_end,
              "an inserted line is a first-bar line", at);
      });
  return 0;
}
