// Speed of the contour kernel's contour-contour intersection and flattening, against
// lib2geom's paths on the same fixed-seed contours, and of the self-intersection search
// on its own (lib2geom's path has none to compare with). After the runs it prints our time
// as a ratio to lib2geom's.
#include <benchmark/benchmark.h>

#include <2geom/path.h>

#include <random>
#include <utility>

#include "BvxPath/Contour.h"
#include "support/BenchShapes.h"
#include "support/Lib2geomShapes.h"
#include "support/RatioReporter.h"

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

const ContourPair& contours() {
  static const ContourPair pair = [] {
    std::mt19937_64 engine(contourSeed);
    bvx::Contour a = bvx::bench::wavyRing(engine, bvx::Point(0, 0), curvesPerContour);
    bvx::Contour b = bvx::bench::wavyRing(engine, bvx::Point(40, 15), curvesPerContour);
    Geom::Path referenceA = bvx::bench::referencePath(a);
    Geom::Path referenceB = bvx::bench::referencePath(b);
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

void flatteningRuleOnLib2geom(benchmark::State& state) {
  const ContourPair& pair = contours();
  std::size_t points = 0;
  for (auto _ : state) {
    points = bvx::bench::halvingRuleOnLib2geom(pair.referenceA, flatness) +
             bvx::bench::halvingRuleOnLib2geom(pair.referenceB, flatness);
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("ContourIntersection/ours", intersectionOurs);
  benchmark::RegisterBenchmark("ContourIntersection/lib2geom", intersectionLib2geom);
  benchmark::RegisterBenchmark("ContourSelfIntersection/ours", selfIntersectionOurs);
  benchmark::RegisterBenchmark("ContourFlattening/ours", flatteningOurs);
  benchmark::RegisterBenchmark("ContourFlattening/ourRuleOnLib2geom", flatteningRuleOnLib2geom);
  bvx::bench::RatioReporter reporter({"lib2geom", "ourRuleOnLib2geom"}, 3);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
