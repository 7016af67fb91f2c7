// Speed of the path offset on paths of many cubic curves (one wavy ring, and a sheet of
// rings as the nesting layout offsets them), against Clipper's polygon offset on the same
// paths flattened beforehand. After the runs it prints our time as a ratio to Clipper's.
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BvxPath/Path.h"
#include "BvxPath/PathOffset.h"
#include "support/ClipperShapes.h"
#include "support/RatioReporter.h"

namespace {

constexpr unsigned shapeSeed = 20241217;
constexpr double delta = 2;
// Clipper works on integers: drawing units are scaled to thousandths.
constexpr double clipperScale = 1000;
// Our round joins are cubic quarter arcs, off the circle by about 2.7e-4 of the radius;
// Clipper's arcs are given the same accuracy.
constexpr double arcAccuracy = 2.7e-4 * delta;

// A closed wavy ring of smooth cubics around the centre, radii between 80 and 120 units:
// its offset by 2 neither vanishes nor folds, so all the work is the offset itself.
bvx::Contour wavyRing(std::mt19937_64& engine, bvx::Point center, int curves) {
  std::uniform_real_distribution<double> radius(80, 120);
  const double sector = 2 * std::numbers::pi / curves;
  std::vector<double> radii(static_cast<std::size_t>(curves));
  for (double& r : radii) r = radius(engine);
  const auto point = [&](int k) {
    const double angle = k * sector;
    const double r = radii[static_cast<std::size_t>((k % curves + curves) % curves)];
    return bvx::Point(center.x + r * std::cos(angle), center.y + r * std::sin(angle));
  };
  // Catmull-Rom tangents keep the ring smooth at every vertex.
  const auto control = [&](int k, int towards) {
    const bvx::Point p = point(k);
    const bvx::Point before = point(k - towards);
    const bvx::Point after = point(k + towards);
    return p.offsetBy((after.x - before.x) / 6, (after.y - before.y) / 6);
  };
  bvx::Contour contour(point(0), {});
  for (int k = 0; k < curves; ++k) {
    contour.components.emplace_back(control(k, 1), control(k + 1, -1),
                                    k + 1 == curves ? contour.start : point(k + 1));
  }
  return contour;
}

bvx::Path ring(int curves) {
  std::mt19937_64 engine(shapeSeed);
  return bvx::Path(wavyRing(engine, bvx::Point(0, 0), curves));
}

// Sixteen rings of 32 curves each, 300 units apart: one path of many items.
bvx::Path sheet() {
  std::mt19937_64 engine(shapeSeed);
  std::vector<bvx::Contour> rings;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      rings.push_back(wavyRing(engine, bvx::Point(300 * column, 300 * row), 32));
    }
  }
  return bvx::Path(std::move(rings));
}

void offsetOurs(benchmark::State& state, const bvx::Path& path) {
  std::size_t contours = 0;
  for (auto _ : state) {
    const bvx::Path result = bvx::offset(path, delta, bvx::Contour::Join::round);
    contours = result.contours().size();
    benchmark::DoNotOptimize(contours);
  }
  state.counters["contours"] = static_cast<double>(contours);
}

void offsetClipper(benchmark::State& state, const bvx::Path& path) {
  const ClipperLib::Paths input = bvx::bench::clipperPolygons(path.polylines(), clipperScale);
  std::size_t points = 0;
  for (const ClipperLib::Path& polygon : input) points += polygon.size();
  std::size_t contours = 0;
  for (auto _ : state) {
    ClipperLib::ClipperOffset offsetter(2, arcAccuracy * clipperScale);
    offsetter.AddPaths(input, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    offsetter.Execute(solution, delta * clipperScale);
    contours = solution.size();
    benchmark::DoNotOptimize(contours);
  }
  state.counters["contours"] = static_cast<double>(contours);
  state.counters["inputPoints"] = static_cast<double>(points);
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<std::pair<std::string, bvx::Path>> shapes = {
      {"Offset/ring16", ring(16)},
      {"Offset/ring64", ring(64)},
      {"Offset/ring256", ring(256)},
      {"Offset/sheet16x32", sheet()},
  };
  for (const auto& [name, path] : shapes) {
    benchmark::RegisterBenchmark((name + "/ours").c_str(), offsetOurs, path)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/clipper").c_str(), offsetClipper, path)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  bvx::bench::RatioReporter reporter({"clipper"}, 2, false);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
