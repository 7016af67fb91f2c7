// Speed of the curve kernel's curve-curve intersection and flattening, against lib2geom on
// the same fixed-seed curves. After the runs it prints our time as a ratio to lib2geom's.
#include <benchmark/benchmark.h>

#include <2geom/bezier-curve.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BvxPath/Curve.h"

namespace {

constexpr int curveCount = 64;
constexpr unsigned curveSeed = 20240611;
constexpr double flatness = 1.0001;

struct CurveSet {
  std::vector<bvx::Curve> ours;
  std::vector<Geom::CubicBezier> reference;
};

// Random cubics in a 100 × 100 box: neighbours in the list cross a few times on average.
const CurveSet& curves() {
  static const CurveSet set = [] {
    std::mt19937_64 engine(curveSeed);
    std::uniform_real_distribution<double> coordinate(0, 100);
    CurveSet result;
    for (int i = 0; i < curveCount; ++i) {
      bvx::Point p[4];
      for (bvx::Point& point : p) point = bvx::Point(coordinate(engine), coordinate(engine));
      result.ours.emplace_back(p[0], p[1], p[2], p[3]);
      result.reference.emplace_back(Geom::Point(p[0].x, p[0].y), Geom::Point(p[1].x, p[1].y),
                                    Geom::Point(p[2].x, p[2].y), Geom::Point(p[3].x, p[3].y));
    }
    return result;
  }();
  return set;
}

// Each library at its default accuracy: ours 1e-4 of the curves' size, lib2geom's 1e-6
// in parameter precision.
void intersectionOurs(benchmark::State& state) {
  const std::vector<bvx::Curve>& list = curves().ours;
  std::size_t crossings = 0;
  for (auto _ : state) {
    crossings = 0;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
      crossings += list[i].intersections(list[i + 1]).size();
    }
    benchmark::DoNotOptimize(crossings);
  }
  state.counters["crossings"] = static_cast<double>(crossings);
}

void intersectionLib2geom(benchmark::State& state) {
  const std::vector<Geom::CubicBezier>& list = curves().reference;
  std::size_t crossings = 0;
  for (auto _ : state) {
    crossings = 0;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
      crossings += list[i].intersect(list[i + 1]).size();
    }
    benchmark::DoNotOptimize(crossings);
  }
  state.counters["crossings"] = static_cast<double>(crossings);
}

void flatteningOurs(benchmark::State& state) {
  const std::vector<bvx::Curve>& list = curves().ours;
  std::size_t points = 0;
  for (auto _ : state) {
    points = 0;
    for (const bvx::Curve& curve : list) points += curve.polyline(flatness).size();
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

void flatteningLib2geom(benchmark::State& state) {
  const std::vector<Geom::CubicBezier>& list = curves().reference;
  std::size_t points = 0;
  for (auto _ : state) {
    points = 0;
    for (const Geom::CubicBezier& curve : list) {
      std::vector<Geom::Point> polyline{curve[0]};
      flattenWithLib2geom(curve, polyline);
      points += polyline.size();
    }
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}

// The console output, then for every "<operation>/ours<suffix>" with a
// "<operation>/lib2geom<suffix>" beside it, the ratio of their real times (below 1: we are
// faster). With --benchmark_repetitions the suffixes name the aggregates (_mean, _median).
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
      if (suffix == "_stddev" || suffix == "_cv") continue;  // spreads have no ratio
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
  benchmark::RegisterBenchmark("CurveIntersection/ours", intersectionOurs);
  benchmark::RegisterBenchmark("CurveIntersection/lib2geom", intersectionLib2geom);
  benchmark::RegisterBenchmark("CurveFlattening/ours", flatteningOurs);
  benchmark::RegisterBenchmark("CurveFlattening/lib2geom", flatteningLib2geom);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
