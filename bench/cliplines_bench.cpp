// Copy Articulation from First Bar and Copy Marks from First Bar on the same
// line lists of growing size. The first bar starts with a dynamic and a
// pedal mark, so Copy Articulation inserts lines in front of the first note
// of every later bar; the later bars have the first bar's length, so Copy
// Marks changes the first note of each (but after a tie) and holds the bar
// until its bar line. The walks must stay linear all the same.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "cliplines.h"
#include "marks.h"

namespace {

brevant::ClipLineList MakeClip(int bars) {
  brevant::ClipLineList lines = {"!NoteWorthyComposerClip(2.75,Single)", "|Dynamic|Style:mf", "|SustainPedal|Pos:-9",
                                 "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:8th|Pos:1", "|Bar"};
  for (int bar = 0; bar < bars; ++bar) {
    lines.push_back("|Note|Dur:4th,Tenuto|Pos:" + std::to_string(bar % 9 - 4));
    lines.push_back("|Note|Dur:8th|Pos:2^");
    lines.push_back("|Bar");
  }
  lines.push_back("!NoteWorthyComposerClip-End");
  return lines;
}

template <bool (*Transformation)(brevant::ClipLineList&)>
void BM_Transformation(benchmark::State& state) {
  const brevant::ClipLineList clip = MakeClip(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    brevant::ClipLineList list = clip;
    state.ResumeTiming();
    benchmark::DoNotOptimize(Transformation(list));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(clip.size()));
  state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Complexity(
      benchmark::oN);
}

void BM_CopyArticulation(benchmark::State& state) { BM_Transformation<brevant::CopyArticulation>(state); }
void BM_CopyMarks(benchmark::State& state) { BM_Transformation<brevant::CopyMarks>(state); }
BENCHMARK(BM_CopyArticulation)->Apply(Sizes);
BENCHMARK(BM_CopyMarks)->Apply(Sizes);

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
