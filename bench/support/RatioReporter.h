// The console output of a benchmark program, then for every "<operation>/ours<suffix>" the
// ratio of its real time to that of "<operation>/<reference><suffix>" for each reference
// beside it (below 1: we are faster), and the same ratio of each counter named to the
// reporter (below 1: we use less). Run with repetitions, the ratios are those of the mean
// and the median; a single run's ratio would be that of the last repetition only.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bvx::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // With aggregates, the suffixes of --benchmark_repetitions' mean and median get ratios
  // too; without, only plain runs. Ratios are printed with the given decimals.
  RatioReporter(std::vector<std::string> references, int decimals, bool aggregates = true,
                std::vector<std::string> counters = {})
      : mReferences(std::move(references)),
        mDecimals(decimals),
        mAggregates(aggregates),
        mCounterNames(std::move(counters)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
      for (const std::string& counter : mCounterNames) {
        if (const auto found = run.counters.find(counter); found != run.counters.end()) {
          mCounters[{run.benchmark_name(), counter}] = found->second.value;
        }
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::string ours = "/ours";
    for (const auto& [name, time] : mTimes) {
      const std::string::size_type at = name.find(ours);
      if (at == std::string::npos) continue;
      const std::string suffix = name.substr(at + ours.size());
      if (!mAggregates && !suffix.empty()) continue;
      // Spreads have no ratio (manual-time runs put "/manual_time" before the suffix).
      if (suffix.ends_with("_stddev") || suffix.ends_with("_cv")) continue;
      if (suffix.empty() && mAggregates && mTimes.contains(name + "_median")) continue;
      for (const std::string& referenceName : mReferences) {
        const std::string reference = name.substr(0, at + 1) + referenceName + suffix;
        const auto found = mTimes.find(reference);
        if (found == mTimes.end() || found->second <= 0) continue;
        std::printf("%s: ours / %s = %.*f\n", name.c_str(), referenceName.c_str(), mDecimals, time / found->second);
        for (const std::string& counter : mCounterNames) {
          const auto own = mCounters.find({name, counter});
          const auto theirs = mCounters.find({reference, counter});
          if (own == mCounters.end() || theirs == mCounters.end() || theirs->second <= 0) continue;
          std::printf("%s: ours / %s %s = %.*f\n", name.c_str(), referenceName.c_str(), counter.c_str(), mDecimals,
                      own->second / theirs->second);
        }
      }
    }
  }

 private:
  std::vector<std::string> mReferences;
  int mDecimals;
  bool mAggregates;
  std::vector<std::string> mCounterNames;
  std::map<std::string, double> mTimes;
  std::map<std::pair<std::string, std::string>, double> mCounters;
};

// Runs the registered benchmarks with the command line's options, reporting to the
// reporter; 1 when the command line has an option Google Benchmark does not know.
inline int runWithRatios(int argc, char** argv, RatioReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bvx::bench
