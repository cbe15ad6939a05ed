#pragma once
// How a benchmark binary hands its ratios to scripts/run-benchmarks.sh, which
// reads them from Google Benchmark's JSON output:
// - a benchmark that measures its own ratio (against a peer in the same loop)
//   reports the counters "ratio" and "goal" and labels itself with the figure;
// - a ratio of two benchmarks' times is declared in the context.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ostrel::bench {

// Names the time of `numerator` over the time of `denominator`; call before
// the benchmarks run.
inline void declare_ratio(const std::string& label, const std::string& numerator, const std::string& denominator) {
  benchmark::AddCustomContext("ratio " + label, numerator + " / " + denominator);
}

// A figure without a goal: reported, never marked missed.
// The middle sample (the upper one of an even count); 0 without samples.
inline double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.empty() ? 0 : samples[samples.size() / 2];
}

inline void report_ratio(benchmark::State& state, const std::string& label, double ratio) {
  state.counters["ratio"] = ratio;
  state.SetLabel(label);
}

inline void report_ratio(benchmark::State& state, const std::string& label, double ratio, double goal) {
  report_ratio(state, label, ratio);
  state.counters["goal"] = goal;
}

}  // namespace ostrel::bench
