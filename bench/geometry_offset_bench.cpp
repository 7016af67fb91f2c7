// Speed of the path offset on paths of many cubic curves (one wavy ring, and a sheet of
// rings as the nesting layout offsets them), at an ordinary distance and at small ones,
// against Clipper's polygon offset (ClipperOffset) on the same paths flattened beforehand.
// Each side's accuracy is measured once, outside the timing, as its deviation from the
// exact offset: the largest difference between the distance and how far a point of the
// result lies from the input. Clipper's input is flattened, and its round joins made, to
// the deviation our result has, so that both are timed at the same accuracy. After the
// runs it prints our time as a ratio to Clipper's; the counters hold the deviations.
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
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
// Clipper works on integers: this many units to the deviation keep its rounding well below
// it.
constexpr double unitsPerDeviation = 16;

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
    contour.components.emplace_back(control(k, 1), control(k + 1, -1), k + 1 == curves ? contour.start : point(k + 1));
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

// How far a point lies from the input, measured finely.
double distanceFrom(const bvx::Path& input, const bvx::Point& point) {
  double best = std::numeric_limits<double>::infinity();
  for (const bvx::Contour& contour : input.contours()) {
    best = std::min(best, contour.distance(point, 1e-9 * input.bounds().maxDimension()));
  }
  return best;
}

// The largest difference between the distance and how far the points lie from the input.
template <class Points>
double deviation(const bvx::Path& input, double delta, const Points& points) {
  double largest = 0;
  for (const bvx::Point& p : points) {
    largest = std::max(largest, std::fabs(distanceFrom(input, p) - std::fabs(delta)));
  }
  return largest;
}

// Points of our result: each curve at its ends, its middle and its quarters.
std::vector<bvx::Point> samplesOf(const bvx::Path& result) {
  std::vector<bvx::Point> points;
  for (const bvx::Contour& contour : result.contours()) {
    for (const bvx::Curve& curve : contour.curves()) {
      for (int k = 0; k < 4; ++k) points.push_back(curve.value(k / 4.0));
    }
  }
  return points;
}

// Points of Clipper's result: its vertices and the middles of its edges.
std::vector<bvx::Point> samplesOf(const ClipperLib::Paths& result, double scale) {
  std::vector<bvx::Point> points;
  for (const ClipperLib::Path& polygon : result) {
    for (std::size_t k = 0; k < polygon.size(); ++k) {
      const ClipperLib::IntPoint& a = polygon[k];
      const ClipperLib::IntPoint& b = polygon[(k + 1) % polygon.size()];
      points.emplace_back(static_cast<double>(a.X) / scale, static_cast<double>(a.Y) / scale);
      points.emplace_back(static_cast<double>(a.X + b.X) / (2 * scale), static_cast<double>(a.Y + b.Y) / (2 * scale));
    }
  }
  return points;
}

struct Case {
  std::string name;
  bvx::Path path;
  double delta;
};

// A measurement made once per case and side: the benchmark calls its functions several
// times while it settles on an iteration count.
template <class Measure>
double once(const std::string& key, Measure&& measure) {
  static std::map<std::string, double> measured;
  const auto found = measured.find(key);
  if (found != measured.end()) return found->second;
  return measured.emplace(key, measure()).first->second;
}

double ourDeviation(const Case& c) {
  return once(c.name + "/ours", [&] {
    return deviation(c.path, c.delta, samplesOf(bvx::offset(c.path, c.delta, bvx::Contour::Join::round)));
  });
}

void offsetOurs(benchmark::State& state, const Case& c) {
  std::size_t contours = bvx::offset(c.path, c.delta, bvx::Contour::Join::round).contours().size();
  for (auto _ : state) {
    const bvx::Path result = bvx::offset(c.path, c.delta, bvx::Contour::Join::round);
    contours = result.contours().size();
    benchmark::DoNotOptimize(contours);
  }
  state.counters["contours"] = static_cast<double>(contours);
  state.counters["deviation"] = ourDeviation(c);
}

void offsetClipper(benchmark::State& state, const Case& c) {
  // At the accuracy of our result: flattened to that deviation, arcs made to it.
  const double target = ourDeviation(c);
  const double scale = unitsPerDeviation / target;
  const ClipperLib::Paths input = bvx::bench::clipperPolygons(bvx::bench::polylinesWithin(c.path, target), scale);
  std::size_t points = 0;
  for (const ClipperLib::Path& polygon : input) points += polygon.size();
  const auto run = [&] {
    ClipperLib::ClipperOffset offsetter(2, target * scale);
    offsetter.AddPaths(input, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    offsetter.Execute(solution, c.delta * scale);
    return solution;
  };
  const ClipperLib::Paths first = run();
  std::size_t contours = first.size();
  for (auto _ : state) {
    contours = run().size();
    benchmark::DoNotOptimize(contours);
  }
  state.counters["contours"] = static_cast<double>(contours);
  state.counters["inputPoints"] = static_cast<double>(points);
  state.counters["deviation"] =
      once(c.name + "/clipper", [&] { return deviation(c.path, c.delta, samplesOf(first, scale)); });
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<Case> cases = {
      {"Offset/ring16", ring(16), 2},
      {"Offset/ring64", ring(64), 2},
      {"Offset/ring256", ring(256), 2},
      {"Offset/sheet16x32", sheet(), 2},
      // Small distances: a thousandth and a hundred-thousandth of the ring's size.
      {"Offset/ring64small", ring(64), 0.2},
      {"Offset/ring64tiny", ring(64), 0.002},
      {"Offset/ring64inwardSmall", ring(64), -0.2},
  };
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark((c.name + "/ours").c_str(), offsetOurs, c)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((c.name + "/clipper").c_str(), offsetClipper, c)->Unit(benchmark::kMillisecond);
  }
  bvx::bench::RatioReporter reporter({"clipper"}, 2);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
