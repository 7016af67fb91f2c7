// Speed of the contour kernel's contour-contour intersection and flattening, against
// lib2geom's paths on the same fixed-seed contours, and of the self-intersection search
// on its own (lib2geom's path has none to compare with). After the runs it prints our time
// as a ratio to lib2geom's.
#include <benchmark/benchmark.h>

#include <2geom/bezier-curve.h>
#include <2geom/path.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "BvxPath/Contour.h"

namespace {

constexpr int curvesPerContour = 48;
constexpr unsigned contourSeed = 20240612;
constexpr double flatness = 1.0001;

struct ContourPair {
  bvx::Contour a;
  bvx::Contour b;
  Geom::Path referenceA;
  Geom::Path referenceB;
};

Geom::Point geom(const bvx::Point& p) { return {p.x, p.y}; }

// A closed wavy ring of cubics around the centre: radii vary between 60 and 140, so two
// rings with nearby centres cross each other a few dozen times.
bvx::Contour ring(std::mt19937_64& engine, bvx::Point center) {
  std::uniform_real_distribution<double> radius(60, 140);
  const double sector = 2 * std::numbers::pi / curvesPerContour;
  const auto polar = [&](double r, double angle) {
    return bvx::Point(center.x + r * std::cos(angle), center.y + r * std::sin(angle));
  };
  const bvx::Point start = polar(radius(engine), 0);
  bvx::Contour contour(start, {});
  for (int k = 0; k < curvesPerContour; ++k) {
    const double angle = k * sector;
    const bvx::Point end = k + 1 == curvesPerContour ? start : polar(radius(engine), angle + sector);
    contour.components.emplace_back(polar(radius(engine), angle + sector / 3),
                                    polar(radius(engine), angle + 2 * sector / 3), end);
  }
  return contour;
}

Geom::Path referencePath(const bvx::Contour& contour) {
  Geom::Path path(geom(contour.start));
  for (const bvx::Contour::Component& component : contour.components) {
    path.appendNew<Geom::CubicBezier>(geom(*component.c0), geom(*component.c1), geom(component.p));
  }
  path.close(true);
  return path;
}

const ContourPair& contours() {
  static const ContourPair pair = [] {
    std::mt19937_64 engine(contourSeed);
    bvx::Contour a = ring(engine, bvx::Point(0, 0));
    bvx::Contour b = ring(engine, bvx::Point(40, 15));
    Geom::Path referenceA = referencePath(a);
    Geom::Path referenceB = referencePath(b);
    return ContourPair{std::move(a), std::move(b), std::move(referenceA), std::move(referenceB)};
  }();
  return pair;
}

// Each library at its default accuracy: ours 1e-5 of the drawing's size, lib2geom its
// EPSILON. Our hierarchy is built inside the loop, as lib2geom builds its sweep per call.
void intersectionOurs(benchmark::State& state) {
  const ContourPair& pair = contours();
  std::size_t crossings = 0;
  for (auto _ : state) {
    const bvx::Contour::Hierarchy tree = pair.b.boundingHierarchy();
    crossings = pair.a.intersections(pair.b, &tree).size();
    benchmark::DoNotOptimize(crossings);
  }
  state.counters["crossings"] = static_cast<double>(crossings);
}

void intersectionLib2geom(benchmark::State& state) {
  const ContourPair& pair = contours();
  std::size_t crossings = 0;
  for (auto _ : state) {
    crossings = pair.referenceA.intersect(pair.referenceB).size();
    benchmark::DoNotOptimize(crossings);
  }
  state.counters["crossings"] = static_cast<double>(crossings);
}

void selfIntersectionOurs(benchmark::State& state) {
  // Both rings as one contour: it crosses itself where the rings cross.
  bvx::Contour both = contours().a;
  const bvx::Contour& b = contours().b;
  both.components.emplace_back(b.start);
  both.components.insert(both.components.end(), b.components.begin(), b.components.end());
  both.close();
  std::size_t crossings = 0;
  for (auto _ : state) {
    const bvx::Contour::Hierarchy tree = both.boundingHierarchy();
    crossings = both.selfIntersections(&tree).size();
    benchmark::DoNotOptimize(crossings);
  }
  state.counters["crossings"] = static_cast<double>(crossings);
}

void flatteningOurs(benchmark::State& state) {
  const ContourPair& pair = contours();
  std::size_t points = 0;
  for (auto _ : state) {
    points = pair.a.polyline(flatness).size() + pair.b.polyline(flatness).size();
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}

// lib2geom has no flattening of its own: the same halving rule on its de Casteljau split.
void flattenWithLib2geom(const Geom::CubicBezier& curve, std::vector<Geom::Point>& points) {
  const double polygon = Geom::distance(curve[0], curve[1]) + Geom::distance(curve[1], curve[2]) +
                         Geom::distance(curve[2], curve[3]);
  const double ratio = polygon / Geom::distance(curve[0], curve[3]);
  if (ratio > flatness && std::isfinite(ratio)) {
    const auto halves = curve.subdivide(0.5);
    flattenWithLib2geom(halves.first, points);
    flattenWithLib2geom(halves.second, points);
    return;
  }
  points.push_back(curve[3]);
}

std::size_t flattenPath(const Geom::Path& path) {
  std::vector<Geom::Point> polyline{path.initialPoint()};
  for (const Geom::Curve& segment : path) {
    if (const auto* cubic = dynamic_cast<const Geom::CubicBezier*>(&segment)) {
      flattenWithLib2geom(*cubic, polyline);
    } else {
      polyline.push_back(segment.finalPoint());  // the closing line
    }
  }
  return polyline.size();
}

void flatteningLib2geom(benchmark::State& state) {
  const ContourPair& pair = contours();
  std::size_t points = 0;
  for (auto _ : state) {
    points = flattenPath(pair.referenceA) + flattenPath(pair.referenceB);
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}

// The console output, then for every "<operation>/ours<suffix>" with a
// "<operation>/lib2geom<suffix>" beside it, the ratio of their real times (below 1: we are
// faster).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::string ours = "/ours";
    for (const auto& [name, time] : times_) {
      const std::string::size_type at = name.find(ours);
      if (at == std::string::npos) continue;
      const std::string suffix = name.substr(at + ours.size());
      if (suffix == "_stddev" || suffix == "_cv") continue;
      std::string reference = name;
      reference.replace(at, ours.size(), "/lib2geom");
      const auto found = times_.find(reference);
      if (found == times_.end() || found->second <= 0) continue;
      std::printf("%s: ours / lib2geom = %.3f\n", name.c_str(), time / found->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("ContourIntersection/ours", intersectionOurs);
  benchmark::RegisterBenchmark("ContourIntersection/lib2geom", intersectionLib2geom);
  benchmark::RegisterBenchmark("ContourSelfIntersection/ours", selfIntersectionOurs);
  benchmark::RegisterBenchmark("ContourFlattening/ours", flatteningOurs);
  benchmark::RegisterBenchmark("ContourFlattening/lib2geom", flatteningLib2geom);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
