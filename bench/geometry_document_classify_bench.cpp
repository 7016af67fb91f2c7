// Geometry commands on drawings of document size, run whole through execute() as the host
// runs them: the self-crossing test and the classification of a path of many circles, the
// overlapping pairs of many paths (empty ones, which meet nothing, circles that each
// overlap their neighbours, and strips rising at 45 degrees a unit apart, whose boxes all
// meet though no two overlap), and the flattening of a path of many circles into M,L path
// data. Each runs at n and 10n; after the runs the program prints the growth of the time
// from n to 10n (10 for a cost that grows with n, 100 for one that grows with its square).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BvxGeoCommands/Commands.h"
#include "BvxPath/Path.h"
#include "BvxSVGPath/SVGPathData.h"
#include "support/GrowthReporter.h"

namespace {

using Words = std::vector<std::string>;

// Circles of radius 4 on a grid of pitch `pitch`, ten to a row: with a pitch of 10 they
// are apart, with 6 each overlaps its neighbours.
std::vector<bvx::Contour> circleGrid(int count, double pitch) {
  std::vector<bvx::Contour> contours;
  contours.reserve(static_cast<std::size_t>(count));
  const int perRow = count >= 1000 ? 100 : 30;
  for (int k = 0; k < count; ++k) {
    const bvx::Point center(1000 + pitch * (k % perRow), -500 + pitch * (k / perRow));
    contours.push_back(bvx::Path::circle(center, 4).contours().front());
  }
  return contours;
}

// One path of `count` separate circles, as path data.
const std::string& circlesPathText(int count) {
  static std::map<int, std::string> texts;
  auto found = texts.find(count);
  if (found == texts.end()) {
    found = texts.emplace(count, bvx::svgPathData(bvx::Path(circleGrid(count, 10)))).first;
  }
  return found->second;
}

void runLine(benchmark::State& state, const Words& words) {
  const bvx::CommandConfiguration& root = bvx::Commands::configuration();
  for (auto _ : state) {
    const bvx::Commands::Result result = bvx::Commands::execute(root, words);
    if (!result.error.empty()) {
      state.SkipWithError(result.error.substr(0, 200).c_str());
      return;
    }
    benchmark::DoNotOptimize(result.output.data());
  }
}

void intersectsSelf(benchmark::State& state) {
  runLine(state, {"path-intersects-self", "--", circlesPathText(static_cast<int>(state.range(0)))});
}

void classify(benchmark::State& state) {
  runLine(state, {"path-classify", "--", circlesPathText(static_cast<int>(state.range(0)))});
}

void overlappingEmptyPaths(benchmark::State& state) {
  Words words{"path-overlapping-pairs", "--"};
  words.resize(words.size() + static_cast<std::size_t>(state.range(0)));
  runLine(state, words);
}

void overlappingCircles(benchmark::State& state) {
  Words words{"path-overlapping-pairs", "--"};
  for (const bvx::Contour& circle : circleGrid(static_cast<int>(state.range(0)), 6)) {
    words.push_back(bvx::svgPathData(circle));
  }
  runLine(state, words);
}

// 760 or 7,600 strips: each 8,000 long and half a unit high, so that every box meets every
// other's.
void overlappingStrips(benchmark::State& state) {
  Words words{"path-overlapping-pairs", "--"};
  for (int k = 0; k < state.range(0); ++k) {
    words.push_back("M" + std::to_string(0.01 * (k % 10)) + "," + std::to_string(k) +
                    " l8000,8000 l0,0.5 l-8000,-8000 Z");
  }
  runLine(state, words);
}

void convertML(benchmark::State& state) {
  runLine(state, {"path-command-convert-ml", "--", circlesPathText(static_cast<int>(state.range(0)))});
}

}  // namespace

BENCHMARK(intersectsSelf)->Name("path-intersects-self/circles")->Arg(900)->Arg(9000)->Unit(benchmark::kMillisecond);
BENCHMARK(classify)->Name("path-classify/circles")->Arg(900)->Arg(9000)->Unit(benchmark::kMillisecond);
BENCHMARK(overlappingEmptyPaths)
    ->Name("path-overlapping-pairs/empty")
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(overlappingCircles)
    ->Name("path-overlapping-pairs/circles")
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(overlappingStrips)->Name("path-overlapping-pairs/strips")->Arg(760)->Arg(7600)->Unit(benchmark::kMillisecond);
BENCHMARK(convertML)->Name("path-command-convert-ml/circles")->Arg(900)->Arg(9000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  bvx::bench::GrowthReporter reporter;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
