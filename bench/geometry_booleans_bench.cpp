// Speed of the path booleans against lib2geom's path booleans on the same cubics, and
// against Clipper on the same paths flattened to the deviation our results have (the
// operation's tolerance, 1e-5 of the drawing: our crossings are found that closely), the
// flattening done once, outside the timing, and Clipper's allocations warmed by one run
// first. Two workloads: two wavy rings of 48 cubics, one with a hole; and pairs of blobs of
// eight cubics each, 20 and 100 pairs, one operation per pair. Then the union of a dense
// self-crossing star of 100, 400 and 1,000 vertices against Clipper on its exact vertices;
// lib2geom's booleans take only the crossings between two operands, never those of a path
// with itself, and have no operation to compare there; nor with the union of two random
// self-crossing polygons of 60 vertices (fixed seed), non-zero, against Clipper on their
// exact vertices. Every side runs once before it is timed, so that no timing includes the
// allocator's first growth, and each timed run only counts the pieces of its answers (as
// lib2geom's side does): the areas the counters show are measured once, after the timing.
// After the runs it prints our time as a ratio to each reference; each benchmark's
// counters hold its accuracy.
#include <benchmark/benchmark.h>

#include <2geom/intersection-graph.h>
#include <2geom/pathvector.h>
#include <clipper.hpp>

#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BvxPath/BooleanOperations.h"
#include "BvxPath/Path.h"
#include "BvxPrimitive/Error.h"
#include "support/BenchShapes.h"
#include "support/ClipperShapes.h"
#include "support/Lib2geomShapes.h"
#include "support/RandomPolygons.h"
#include "support/RatioReporter.h"

namespace {

constexpr unsigned ringSeed = 20240614;
constexpr unsigned blobSeed = 20240615;
constexpr int curvesPerRing = 48;
constexpr int curvesPerBlob = 8;
// Clipper works on integers: this many units to the deviation keeps its rounding far below
// the flattening.
constexpr double unitsPerDeviation = 16;

struct Operand {
  bvx::Path ours;
  Geom::PathVector reference;
  ClipperLib::Paths flat;
};

// One operation's operands: pairs (a, b), each as our path, as lib2geom's and flattened.
struct Workload {
  std::vector<std::pair<Operand, Operand>> pairs;
  double deviation = 0;
  double clipperScale = 0;
};

Operand operand(const bvx::Path& path, double deviation, double scale) {
  return {path, bvx::bench::referencePaths(path),
          bvx::bench::clipperPolygons(bvx::bench::polylinesWithin(path, deviation), scale)};
}

Workload workloadOf(const std::vector<std::pair<bvx::Path, bvx::Path>>& pairs) {
  Workload workload;
  for (const auto& [a, b] : pairs) {
    workload.deviation = std::fmax(workload.deviation, bvx::Path::intersectionDefaultTolerance({a, b}));
  }
  workload.clipperScale = unitsPerDeviation / workload.deviation;
  for (const auto& [a, b] : pairs) {
    workload.pairs.emplace_back(operand(a, workload.deviation, workload.clipperScale),
                                operand(b, workload.deviation, workload.clipperScale));
  }
  return workload;
}

// A: a wavy ring with a wavy hole; B: a wavy ring beside it, crossing both.
const Workload& rings() {
  static const Workload built = [] {
    std::mt19937_64 engine(ringSeed);
    bvx::Contour hole = bvx::bench::wavyRing(engine, bvx::Point(0, 0), curvesPerRing, 0.3);
    hole.reverse();
    const bvx::Path a(std::vector<bvx::Contour>{bvx::bench::wavyRing(engine, bvx::Point(0, 0), curvesPerRing), hole});
    const bvx::Path b(bvx::bench::wavyRing(engine, bvx::Point(60, 25), curvesPerRing));
    return workloadOf({{a, b}});
  }();
  return built;
}

// Pairs of blobs of radius 10 whose centres lie 4 to 12 apart: they cross a few times.
Workload blobs(int count) {
  std::mt19937_64 engine(blobSeed);
  std::uniform_real_distribution<double> distance(4, 12);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  std::vector<std::pair<bvx::Path, bvx::Path>> pairs;
  for (int k = 0; k < count; ++k) {
    const double r = distance(engine);
    const double a = angle(engine);
    pairs.emplace_back(
        bvx::Path(bvx::bench::cubicBlob(engine, bvx::Point(0, 0), curvesPerBlob, 10)),
        bvx::Path(bvx::bench::cubicBlob(engine, bvx::Point(r * std::cos(a), r * std::sin(a)), curvesPerBlob, 10)));
  }
  return workloadOf(pairs);
}

const Workload& blobs20() {
  static const Workload built = blobs(20);
  return built;
}

const Workload& blobs100() {
  static const Workload built = blobs(100);
  return built;
}

using OurOperation = bvx::Path (*)(const bvx::Path&, const bvx::Path&, std::optional<double>);
using ReferenceOperation = Geom::PathVector (Geom::PathIntersectionGraph::*)();

struct Operation {
  const char* name;
  OurOperation ours;
  ReferenceOperation lib2geom;
  ClipperLib::ClipType clipper;
};

const Operation operations[] = {
    {"PathUnion", bvx::unionWith, &Geom::PathIntersectionGraph::getUnion, ClipperLib::ctUnion},
    {"PathIntersection", bvx::intersection, &Geom::PathIntersectionGraph::getIntersection, ClipperLib::ctIntersection},
    {"PathDifference", bvx::difference, &Geom::PathIntersectionGraph::getAminusB, ClipperLib::ctDifference},
    {"PathSymmetricDifference", bvx::symmetricDifference, &Geom::PathIntersectionGraph::getXOR, ClipperLib::ctXor},
};

double areaOf(const bvx::Path& path) {
  double area = 0;
  for (const bvx::Contour& contour : path.contours()) area += contour.signedArea();
  return area;
}

ClipperLib::Paths clipperRun(const Operand& a, const Operand& b, ClipperLib::ClipType type) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(a.flat, ClipperLib::ptSubject, true);
  clipper.AddPaths(b.flat, ClipperLib::ptClip, true);
  ClipperLib::Paths solution;
  clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return solution;
}

void runOurs(benchmark::State& state, const Workload& workload, const Operation& operation) {
  for (const auto& [a, b] : workload.pairs) benchmark::DoNotOptimize(operation.ours(a.ours, b.ours, {}));
  for (auto _ : state) {
    std::size_t contours = 0;
    for (const auto& [a, b] : workload.pairs) contours += operation.ours(a.ours, b.ours, {}).contours().size();
    benchmark::DoNotOptimize(contours);
  }
  double area = 0;
  for (const auto& [a, b] : workload.pairs) area += areaOf(operation.ours(a.ours, b.ours, {}));
  state.counters["deviation"] = workload.deviation;
  state.counters["area"] = area;
}

void runLib2geom(benchmark::State& state, const Workload& workload, const Operation& operation) {
  for (const auto& [a, b] : workload.pairs) {
    Geom::PathIntersectionGraph graph(a.reference, b.reference);
    benchmark::DoNotOptimize((graph.*operation.lib2geom)());
  }
  std::size_t paths = 0;
  for (auto _ : state) {
    paths = 0;
    for (const auto& [a, b] : workload.pairs) {
      Geom::PathIntersectionGraph graph(a.reference, b.reference);
      paths += (graph.*operation.lib2geom)().size();
    }
    benchmark::DoNotOptimize(paths);
  }
  state.counters["paths"] = static_cast<double>(paths);
}

void runClipper(benchmark::State& state, const Workload& workload, const Operation& operation) {
  for (const auto& [a, b] : workload.pairs) benchmark::DoNotOptimize(clipperRun(a, b, operation.clipper));
  for (auto _ : state) {
    std::size_t polygons = 0;
    for (const auto& [a, b] : workload.pairs) polygons += clipperRun(a, b, operation.clipper).size();
    benchmark::DoNotOptimize(polygons);
  }
  double area = 0;
  for (const auto& [a, b] : workload.pairs) {
    for (const ClipperLib::Path& polygon : clipperRun(a, b, operation.clipper)) area += ClipperLib::Area(polygon);
  }
  const double scale = workload.clipperScale;
  // The flattening's deviation, and the rounding to Clipper's integers.
  state.counters["deviation"] = workload.deviation + 0.5 / scale;
  state.counters["area"] = area / (scale * scale);
}

// Times `run` (a kernel operation answering its contour count). A refusal by the work limit
// is reported as the benchmark's error rather than ending the program, which would lose the
// figures of every benchmark after it. The filter DenseStarUnion/100 runs the star of 1,000
// vertices too, whose half a million crossings are more than the crossing graph may spend:
// a refusal reported there is not one of the 100-vertex star.
template <class Run>
void timeKernel(benchmark::State& state, const Run& run) {
  std::size_t contours = 0;
  try {
    benchmark::DoNotOptimize(run());
    for (auto _ : state) {
      contours = run();
      benchmark::DoNotOptimize(contours);
    }
  } catch (const bvx::WorkLimitError& refused) {
    state.SkipWithError(refused.what());
    return;
  }
  state.counters["contours"] = static_cast<double>(contours);
}

// --- The dense star ----------------------------------------------------------------------

struct Star {
  bvx::Path ours;
  ClipperLib::Paths flat;
};

const Star& star(int points) {
  static std::map<int, Star> built;
  auto found = built.find(points);
  if (found == built.end()) {
    const bvx::Path path(bvx::bench::denseStar(points, 100));
    // A polygon: Clipper gets its vertices exactly, to a millionth of a unit.
    found = built.emplace(points, Star{path, bvx::bench::clipperPolygons(path.polylines(), 1e6)}).first;
  }
  return found->second;
}

void starOurs(benchmark::State& state, int points) {
  const Star& s = star(points);
  timeKernel(state, [&] { return bvx::unionWith(s.ours, bvx::Path()).contours().size(); });
}

// Times `run` (a Clipper union answering its contour count), its allocations warmed by one
// run first.
template <class Run>
void timeClipper(benchmark::State& state, const Run& run) {
  benchmark::DoNotOptimize(run());
  std::size_t contours = 0;
  for (auto _ : state) {
    contours = run();
    benchmark::DoNotOptimize(contours);
  }
  state.counters["contours"] = static_cast<double>(contours);
}

void starClipper(benchmark::State& state, int points) {
  const Star& s = star(points);
  const auto run = [&] {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(s.flat, ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return solution.size();
  };
  timeClipper(state, run);
}

// --- Random polygons --------------------------------------------------------------------

constexpr unsigned randomPolygonSeed = 20240616;

struct PolygonPair {
  bvx::Path a, b;
  ClipperLib::Paths flatA, flatB;
};

// Two polygons of `vertices` vertices over a square of 100, on a grid of a millionth: the
// vertices Clipper gets at its scale of a million are exactly ours.
const PolygonPair& randomPair(int vertices) {
  static std::map<int, PolygonPair> built;
  auto found = built.find(vertices);
  if (found == built.end()) {
    const auto polygons = bvx::bench::randomPolygons(randomPolygonSeed, 2, vertices, 100, 1e6);
    const auto path = [](const bvx::bench::PolygonVertices& polygon) {
      std::vector<bvx::Point> points;
      for (const auto& [x, y] : polygon) points.emplace_back(x, y);
      return bvx::Path(bvx::Contour::fromPolyLinearPoints(points.back(), points));
    };
    PolygonPair pair{path(polygons[0]), path(polygons[1]), {}, {}};
    pair.flatA = bvx::bench::clipperPolygons(pair.a.polylines(), 1e6);
    pair.flatB = bvx::bench::clipperPolygons(pair.b.polylines(), 1e6);
    found = built.emplace(vertices, std::move(pair)).first;
  }
  return found->second;
}

void randomOurs(benchmark::State& state, int vertices) {
  const PolygonPair& pair = randomPair(vertices);
  timeKernel(state, [&] { return bvx::unionWith(pair.a, pair.b).contours().size(); });
}

void randomClipper(benchmark::State& state, int vertices) {
  const PolygonPair& pair = randomPair(vertices);
  const auto run = [&] {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(pair.flatA, ClipperLib::ptSubject, true);
    clipper.AddPaths(pair.flatB, ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return solution.size();
  };
  timeClipper(state, run);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::pair<std::string, const Workload& (*)()>> workloads = {
      {"rings", rings}, {"blobs20", blobs20}, {"blobs100", blobs100}};
  for (const Operation& operation : operations) {
    for (const auto& [name, workload] : workloads) {
      const std::string prefix = std::string(operation.name) + "/" + name + "/";
      const Operation* op = &operation;
      const auto get = workload;
      benchmark::RegisterBenchmark((prefix + "ours").c_str(), [op, get](benchmark::State& s) {
        runOurs(s, get(), *op);
      })->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((prefix + "lib2geom").c_str(), [op, get](benchmark::State& s) {
        runLib2geom(s, get(), *op);
      })->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((prefix + "clipper").c_str(), [op, get](benchmark::State& s) {
        runClipper(s, get(), *op);
      })->Unit(benchmark::kMicrosecond);
    }
  }
  // A star of 2,000 vertices crosses itself 2 million times, beyond the kernel's work limit:
  // geometry_work_limit_bench times its refusal.
  for (const int points : {100, 400, 1000}) {
    const std::string prefix = "DenseStarUnion/" + std::to_string(points) + "/";
    // The largest star takes seconds a run: one run each.
    const auto once = [points](benchmark::internal::Benchmark* b) {
      b->Unit(benchmark::kMillisecond);
      if (points >= 1000) b->Iterations(1)->Repetitions(1);
    };
    once(benchmark::RegisterBenchmark((prefix + "ours").c_str(), starOurs, points));
    once(benchmark::RegisterBenchmark((prefix + "clipper").c_str(), starClipper, points));
  }
  benchmark::RegisterBenchmark("RandomPolygons/60/ours", randomOurs, 60)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RandomPolygons/60/clipper", randomClipper, 60)->Unit(benchmark::kMicrosecond);
  bvx::bench::RatioReporter reporter({"lib2geom", "clipper"}, 3);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
