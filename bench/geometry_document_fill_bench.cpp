// Speed of a pattern fill at document scale: horizontal lines over a 1000-unit square at
// kerf 0.1, 0.01 and 0.001 (about 10,000, 100,000 and 1,000,000 strips), through the kernel
// on a path already in hand and through the whole path-pattern-fill command line (path
// read, fill, SVG path data written). Each run's counter holds its strips. After the runs
// it prints, for each step from n to 10n strips, how much the time grew, beside the growth
// of n log n: a fill whose clipping scanned every crossing once per strip grew a hundredfold.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BvxGeoCommands/Commands.h"
#include "BvxPath/Path.h"
#include "BvxPath/PatternFill.h"
#include "BvxSVGPath/SVGPathData.h"

namespace {

const std::string squareText = "M 0 0 L 1000 0 L 1000 1000 L 0 1000 Z";
const std::vector<std::string> kerfs = {"0.1", "0.01", "0.001"};

void kernelFill(benchmark::State& state, double kerf) {
  const bvx::Path square = bvx::pathFromSVGPathData(squareText);
  std::size_t strips = 0;
  for (auto _ : state) {
    try {
      const bvx::Path strip = bvx::fill(square, bvx::Pattern::horizontalLines, kerf);
      strips = strip.contours().size();
      benchmark::DoNotOptimize(strips);
    } catch (const std::exception& error) {
      // A fill refused (by the kernel's work limit, say) has no time to report.
      state.SkipWithError(error.what());
      return;
    }
  }
  state.counters["strips"] = static_cast<double>(strips);
}

void commandFill(benchmark::State& state, const std::string& kerf) {
  const bvx::CommandConfiguration& root = bvx::Commands::configuration();
  const std::vector<std::string> words = {"path-pattern-fill", "--kerf", kerf, "--", squareText};
  std::size_t strips = 0;
  for (auto _ : state) {
    const bvx::Commands::Result result = bvx::Commands::execute(root, words);
    if (!result.error.empty()) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    // Every strip is one move in the path data.
    strips = 0;
    for (char c : result.output) strips += c == 'M' ? 1 : 0;
  }
  state.counters["strips"] = static_cast<double>(strips);
}

// The console output, then for each pair of runs of one kind whose strips differ about
// tenfold the ratio of their times beside that of n log n. With repetitions, the medians'.
class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
      const auto strips = run.counters.find("strips");
      if (strips == run.counters.end()) continue;
      const std::string name = run.run_name.str();
      Size& size = mSizes[name.substr(0, name.rfind('/'))][name];
      if (size.fromMedian && !median) continue;
      size = {strips->second.value, run.GetAdjustedRealTime(), median};
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [kind, sizes] : mSizes) {
      // The names sort by their kerf texts, not by size: the steps go by strips.
      std::vector<std::pair<std::string, Size>> ordered(sizes.begin(), sizes.end());
      std::sort(ordered.begin(), ordered.end(),
                [](const auto& a, const auto& b) { return a.second.strips < b.second.strips; });
      for (std::size_t k = 1; k < ordered.size(); ++k) {
        const auto& [smallName, small] = ordered[k - 1];
        const auto& [largeName, large] = ordered[k];
        if (!(small.strips > 1) || !(small.time > 0)) continue;
        const double n = small.strips;
        const double m = large.strips;
        std::printf("%s -> %s: strips x%.2f, time x%.2f (n log n: x%.2f)\n", smallName.c_str(), largeName.c_str(),
                    m / n, large.time / small.time, m * std::log(m) / (n * std::log(n)));
      }
    }
  }

 private:
  struct Size {
    double strips = 0;
    double time = 0;
    bool fromMedian = false;
  };
  std::map<std::string, std::map<std::string, Size>> mSizes;
};

}  // namespace

int main(int argc, char** argv) {
  for (const std::string& kerf : kerfs) {
    benchmark::RegisterBenchmark(("DocumentFill/kernel/kerf:" + kerf).c_str(), kernelFill, std::stod(kerf))
        ->Unit(benchmark::kMillisecond);
  }
  for (const std::string& kerf : kerfs) {
    benchmark::RegisterBenchmark(("DocumentFill/command/kerf:" + kerf).c_str(), commandFill, kerf)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
