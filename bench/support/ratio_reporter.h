#pragma once
// A console reporter that remembers each benchmark's time per iteration, so a
// binary can end with "ratio <label> = N.NNx" lines comparing two benchmarks
// of the same run (scripts/run-benchmarks.sh collects them).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace ostrel::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints the time of `numerator` over the time of `denominator`.
  void print_ratio(const std::string& label, const std::string& numerator, const std::string& denominator) const {
    auto a = times_.find(numerator), b = times_.find(denominator);
    if (a == times_.end() || b == times_.end() || b->second <= 0) return;
    std::printf("ratio %s = %.2fx\n", label.c_str(), a->second / b->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace ostrel::bench
