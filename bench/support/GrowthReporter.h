// The console output of a benchmark program, then for every "<name>/<n>" with a
// "<name>/<10n>" beside it the ratio of their real times: how a case grows with its size.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bvx::bench {

class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, time] : mTimes) {
      const std::string::size_type slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      const std::string size = name.substr(slash + 1);
      if (size.empty() || size.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string larger = name.substr(0, slash + 1) + size + "0";
      const auto found = mTimes.find(larger);
      if (found == mTimes.end() || time <= 0) continue;
      std::printf("%s -> %s: growth %.1f\n", name.c_str(), larger.c_str(), found->second / time);
    }
  }

 protected:
  // Each run's real time in the unit it reports, by the run's name.
  const std::map<std::string, double>& times() const { return mTimes; }

 private:
  std::map<std::string, double> mTimes;
};

}  // namespace bvx::bench
