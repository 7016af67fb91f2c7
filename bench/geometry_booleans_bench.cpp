// Speed of the path booleans (union and difference) on many-curve paths, against lib2geom's
// path booleans on the same curves and against Clipper on the same paths flattened (the
// flattening done once, outside the timing). After the runs it prints our time as a ratio
// to each reference.
#include <benchmark/benchmark.h>

#include <2geom/bezier-curve.h>
#include <2geom/intersection-graph.h>
#include <2geom/path.h>
#include <2geom/pathvector.h>
#include <clipper.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "BvxPath/BooleanOperations.h"
#include "BvxPath/Path.h"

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

Geom::Point geom(const bvx::Point& p) { return {p.x, p.y}; }

// A closed wavy ring of cubics around the centre, each cubic inside its own sector so that
// the ring does not cross itself; radii vary between 60 and 140, so two rings with nearby
// centres cross each other a few dozen times.
bvx::Contour ring(std::mt19937_64& engine, bvx::Point center, double scale) {
  std::uniform_real_distribution<double> radius(60 * scale, 140 * scale);
  const double sector = 2 * std::numbers::pi / curvesPerRing;
  const auto polar = [&](double r, double angle) {
    return bvx::Point(center.x + r * std::cos(angle), center.y + r * std::sin(angle));
  };
  const bvx::Point start = polar(radius(engine), 0);
  bvx::Contour contour(start, {});
  for (int k = 0; k < curvesPerRing; ++k) {
    const double angle = k * sector;
    const bvx::Point end = k + 1 == curvesPerRing ? start : polar(radius(engine), angle + sector);
    contour.components.emplace_back(polar(radius(engine), angle + sector / 3),
                                    polar(radius(engine), angle + 2 * sector / 3), end);
  }
  return contour;
}

Geom::PathVector reference(const bvx::Path& path) {
  Geom::PathVector result;
  for (const bvx::Contour& contour : path.contours()) {
    Geom::Path out(geom(contour.start));
    for (const bvx::Contour::Component& component : contour.components) {
      out.appendNew<Geom::CubicBezier>(geom(*component.c0), geom(*component.c1), geom(component.p));
    }
    out.close(true);
    result.push_back(out);
  }
  return result;
}

ClipperLib::Paths flattened(const bvx::Path& path) {
  ClipperLib::Paths result;
  for (const std::vector<bvx::Point>& polyline : path.polylines(flatness)) {
    ClipperLib::Path polygon;
    for (const bvx::Point& p : polyline) {
      polygon.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * clipperScale)),
                           static_cast<ClipperLib::cInt>(std::llround(p.y * clipperScale)));
    }
    result.push_back(std::move(polygon));
  }
  return result;
}

// A: a wavy ring with a wavy hole; B: a wavy ring beside it, crossing both.
const Operands& operands() {
  static const Operands built = [] {
    std::mt19937_64 engine(ringSeed);
    bvx::Contour hole = ring(engine, bvx::Point(0, 0), 0.3);
    hole.reverse();
    const bvx::Path a(std::vector<bvx::Contour>{ring(engine, bvx::Point(0, 0), 1), hole});
    const bvx::Path b(ring(engine, bvx::Point(60, 25), 1));
    return Operands{a, b, reference(a), reference(b), flattened(a), flattened(b)};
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

// The console output, then for every "<operation>/ours<suffix>" the ratio of its real time
// to that of "<operation>/lib2geom<suffix>" and "<operation>/clipper<suffix>" (below 1: we
// are faster).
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
      // Plain runs and the mean and median of repetitions; the spread has no ratio.
      const std::string suffix = name.substr(at + ours.size());
      if (suffix == "_stddev" || suffix == "_cv") continue;
      for (const char* referenceName : {"lib2geom", "clipper"}) {
        const std::string reference = name.substr(0, at + 1) + referenceName + suffix;
        const auto found = times_.find(reference);
        if (found == times_.end() || found->second <= 0) continue;
        std::printf("%s: ours / %s = %.3f\n", name.c_str(), referenceName, time / found->second);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("PathUnion/ours", unionOurs);
  benchmark::RegisterBenchmark("PathUnion/lib2geom", unionLib2geom);
  benchmark::RegisterBenchmark("PathUnion/clipper", unionClipper);
  benchmark::RegisterBenchmark("PathDifference/ours", differenceOurs);
  benchmark::RegisterBenchmark("PathDifference/lib2geom", differenceLib2geom);
  benchmark::RegisterBenchmark("PathDifference/clipper", differenceClipper);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
