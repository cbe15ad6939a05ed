// A benchmark binary whose ratios do not depend on the machine: the times are
// set by hand, in different units, and the self-measured ratios are given.
#include <benchmark/benchmark.h>

#include "support/ratios.h"

namespace {

// The given seconds replace the measured time, because the benchmarks are registered with manual
// timing.
void manual_time(benchmark::State& state, double seconds) {
  for (auto _ : state) state.SetIterationTime(seconds);
}

void BM_TwoMilliseconds(benchmark::State& state) { manual_time(state, 0.002); }
void BM_OneMillisecond(benchmark::State& state) { manual_time(state, 0.001); }
void BM_Failing(benchmark::State& state) { state.SkipWithError("no peer"); }

BENCHMARK(BM_TwoMilliseconds)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// The units differ on purpose: the times read as 2 ms and 1000 us, so the ratio is 2 only if units
// are converted first.
BENCHMARK(BM_OneMillisecond)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Failing);

struct Paired {
  const char* name;
  const char* label;
  double ratio;
  double goal;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const Paired& paired : {Paired{"BM_OverGoal", "paired, over its goal", 1.25, 1.05},
                               Paired{"BM_WithinGoal", "paired, within its goal", 0.5, 1.1}}) {
    // Captured by copy, since the run starts after the loop and its temporary list are gone.
    benchmark::RegisterBenchmark(paired.name, [paired](benchmark::State& state) {
      for (auto _ : state) {
      }
      ostrel::bench::report_ratio(state, paired.label, paired.ratio, paired.goal);
    })->Iterations(1);
  }
  // The names must include the suffixes the library adds, so a changed iteration count has to be
  // changed here too.
  ostrel::bench::declare_ratio("two over one", "BM_TwoMilliseconds/iterations:3/manual_time",
                               "BM_OneMillisecond/iterations:3/manual_time");
  // The baseline is skipped with an error, so this ratio has no valid time to divide by.
  ostrel::bench::declare_ratio("against a failed run", "BM_OneMillisecond/iterations:3/manual_time", "BM_Failing");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
