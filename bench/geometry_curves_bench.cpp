// Speed of the curve kernel's curve-curve intersection against lib2geom on the same
// fixed-seed curves, and of its flattening against the same halving rule run on
// lib2geom's Bezier type (lib2geom has no flattening of its own). After the runs it prints
// our time as a ratio to each reference.
#include <benchmark/benchmark.h>

#include <2geom/bezier-curve.h>

#include <random>
#include <vector>

#include "BvxPath/Curve.h"
#include "support/Lib2geomShapes.h"
#include "support/RatioReporter.h"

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

void flatteningRuleOnLib2geom(benchmark::State& state) {
  const std::vector<Geom::CubicBezier>& list = curves().reference;
  std::size_t points = 0;
  for (auto _ : state) {
    points = 0;
    for (const Geom::CubicBezier& curve : list) {
      std::vector<Geom::Point> polyline{curve[0]};
      bvx::bench::halvingRuleOnLib2geom(curve, flatness, polyline);
      points += polyline.size();
    }
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("CurveIntersection/ours", intersectionOurs);
  benchmark::RegisterBenchmark("CurveIntersection/lib2geom", intersectionLib2geom);
  benchmark::RegisterBenchmark("CurveFlattening/ours", flatteningOurs);
  benchmark::RegisterBenchmark("CurveFlattening/ourRuleOnLib2geom", flatteningRuleOnLib2geom);
  bvx::bench::RatioReporter reporter({"lib2geom", "ourRuleOnLib2geom"}, 3);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
