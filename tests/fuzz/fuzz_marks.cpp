// Copy Marks from First Bar and Copy Marks and Slurs from First Bar on any
// clip: the line list and the stream give the same lines and refuse alike,
// and every property of marks_properties.h holds.
#include "cliplines.h"
#include "fuzz_support.h"
#include "marks.h"
#include "marks_properties.h"

using namespace brevant;
using namespace brevant::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Lines input = SplitLines(data, size);

  for (const MarksVariant variant : {MarksVariant::kMarks, MarksVariant::kMarksAndSlurs}) {
    Lines out;
    std::vector<LineFate> fates;
    Lines list;
    std::size_t start = 0;
    const std::size_t closing =
        CheckWalk([&](LineSource& in, LineSink& out) { return CopyMarks(variant, in, out); },
                  [&](Lines& lines) { return CopyMarks(lines, variant); }, input, out, fates, list, start);
    if (closing == std::string::npos) return 0;
    properties::CheckMarksResult(variant, input, out, fates,
                                 [](const char* property, std::size_t line) { Fail(property, line); });
  }
  return 0;
}
