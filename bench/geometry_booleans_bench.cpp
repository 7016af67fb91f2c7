// Speed of the path booleans (union and difference) on many-curve paths, against lib2geom's
// path booleans on the same curves and against Clipper on the same paths flattened (the
// flattening done once, outside the timing). After the runs it prints our time as a ratio
// to each reference.
#include <benchmark/benchmark.h>

#include <2geom/intersection-graph.h>
#include <2geom/pathvector.h>
#include <clipper.hpp>

#include <random>
#include <vector>

#include "BvxPath/BooleanOperations.h"
#include "BvxPath/Path.h"
#include "support/BenchShapes.h"
#include "support/ClipperShapes.h"
#include "support/Lib2geomShapes.h"
#include "support/RatioReporter.h"

namespace {

constexpr int curvesPerRing = 48;
constexpr unsigned ringSeed = 20240614;
// Clipper works on integers; this keeps its rounding far below the flattening error.
constexpr double clipperScale = 1e6;
constexpr double flatness = 1.0001;

struct Operands {
  bvx::Path a;
  bvx::Path b;
  Geom::PathVector referenceA;
  Geom::PathVector referenceB;
  ClipperLib::Paths flatA;
  ClipperLib::Paths flatB;
};

ClipperLib::Paths flattened(const bvx::Path& path) {
  return bvx::bench::clipperPolygons(path.polylines(flatness), clipperScale);
}

// A: a wavy ring with a wavy hole; B: a wavy ring beside it, crossing both.
const Operands& operands() {
  static const Operands built = [] {
    std::mt19937_64 engine(ringSeed);
    bvx::Contour hole = bvx::bench::wavyRing(engine, bvx::Point(0, 0), curvesPerRing, 0.3);
    hole.reverse();
    const bvx::Path a(std::vector<bvx::Contour>{
        bvx::bench::wavyRing(engine, bvx::Point(0, 0), curvesPerRing), hole});
    const bvx::Path b(bvx::bench::wavyRing(engine, bvx::Point(60, 25), curvesPerRing));
    return Operands{a, b, bvx::bench::referencePaths(a), bvx::bench::referencePaths(b),
                    flattened(a), flattened(b)};
  }();
  return built;
}

void unionOurs(benchmark::State& state) {
  const Operands& o = operands();
  for (auto _ : state) benchmark::DoNotOptimize(bvx::unionWith(o.a, o.b));
}

void unionLib2geom(benchmark::State& state) {
  const Operands& o = operands();
  for (auto _ : state) {
    Geom::PathIntersectionGraph graph(o.referenceA, o.referenceB);
    benchmark::DoNotOptimize(graph.getUnion());
  }
}

void differenceOurs(benchmark::State& state) {
  const Operands& o = operands();
  for (auto _ : state) benchmark::DoNotOptimize(bvx::difference(o.a, o.b));
}

void differenceLib2geom(benchmark::State& state) {
  const Operands& o = operands();
  for (auto _ : state) {
    Geom::PathIntersectionGraph graph(o.referenceA, o.referenceB);
    benchmark::DoNotOptimize(graph.getAminusB());
  }
}

void clipperOperation(benchmark::State& state, ClipperLib::ClipType type) {
  const Operands& o = operands();
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(o.flatA, ClipperLib::ptSubject, true);
    clipper.AddPaths(o.flatB, ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    benchmark::DoNotOptimize(solution);
  }
}

void unionClipper(benchmark::State& state) { clipperOperation(state, ClipperLib::ctUnion); }
void differenceClipper(benchmark::State& state) {
  clipperOperation(state, ClipperLib::ctDifference);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("PathUnion/ours", unionOurs);
  benchmark::RegisterBenchmark("PathUnion/lib2geom", unionLib2geom);
  benchmark::RegisterBenchmark("PathUnion/clipper", unionClipper);
  benchmark::RegisterBenchmark("PathDifference/ours", differenceOurs);
  benchmark::RegisterBenchmark("PathDifference/lib2geom", differenceLib2geom);
  benchmark::RegisterBenchmark("PathDifference/clipper", differenceClipper);
  bvx::bench::RatioReporter reporter({"lib2geom", "clipper"}, 3);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
