// Copy Articulation from First Bar, Copy Marks and Copy Marks and Slurs from
// First Bar on the same line lists of growing size. The first bar starts with
// a dynamic and a pedal mark, so Copy Articulation inserts lines in front of
// the first note of every later bar; the later bars repeat the first bar's
// figure without marks, so Copy Marks puts the staccato on the first note of
// each and Copy Marks and Slurs the slur on the rising pair after it as well,
// but every ninth bar, whose last sixteenth is tied onward, is another figure
// and takes nothing. The walks must stay linear all the same.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "articulation.h"
#include "marks.h"

namespace {

brevant::ClipLineList MakeClip(int bars) {
  brevant::ClipLineList lines = {"!NoteWorthyComposerClip(2.75,Single)", "|Dynamic|Style:mf", "|SustainPedal|Pos:-9",
                                 "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:16th,Slur|Pos:1",
                                 "|Note|Dur:16th|Pos:2",         "|Bar"};
  for (int bar = 0; bar < bars; ++bar) {
    lines.push_back("|Note|Dur:4th|Pos:" + std::to_string(bar % 9 - 4));
    lines.push_back("|Note|Dur:16th|Pos:2");
    lines.push_back(bar % 9 == 8 ? "|Note|Dur:16th|Pos:3^" : "|Note|Dur:16th|Pos:3");
    lines.push_back("|Bar");
  }
  lines.push_back("!NoteWorthyComposerClip-End");
  return lines;
}

template <class Transformation>
void BM_Transformation(benchmark::State& state, Transformation transformation) {
  const brevant::ClipLineList clip = MakeClip(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    brevant::ClipLineList list = clip;
    state.ResumeTiming();
    benchmark::DoNotOptimize(transformation(list));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(clip.size()));
  state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Complexity(
      benchmark::oN);
}

void BM_CopyArticulation(benchmark::State& state) {
  BM_Transformation(state, [](brevant::ClipLineList& list) { return brevant::CopyArticulation(list); });
}
void BM_CopyMarks(benchmark::State& state) {
  BM_Transformation(state, [](brevant::ClipLineList& list) { return brevant::CopyMarks(list); });
}
void BM_CopyMarksAndSlurs(benchmark::State& state) {
  BM_Transformation(state,
                    [](brevant::ClipLineList& list) { return brevant::CopyMarks(list, brevant::MarksVariant::kMarksAndSlurs); });
}
BENCHMARK(BM_CopyArticulation)->Apply(Sizes);
BENCHMARK(BM_CopyMarks)->Apply(Sizes);
BENCHMARK(BM_CopyMarksAndSlurs)->Apply(Sizes);

}  // namespace

// On these machines memory touched for the first time costs more than the
// walk itself. Keep freed memory in the heap, so that every size is timed on
// memory it has touched before and the figures compare the walk, not the
// kernel's page faults.
int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
