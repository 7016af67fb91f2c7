// Weld (union) of N overlapping shapes on the path-operation plugin's own boolean engine,
// folded pairwise as the weld handler does, against one Clipper union of the same
// shapes flattened by the engine's own curve subdivision.
#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "CurveSubdivider.h"
#include "PathBooleanEngine.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kClipperScale = 1e4;

struct Shape {
  std::string text;
  ClipperLib::Path flat;
};

std::string Number(double v) { return std::to_string(v); }

// Alternating curved blobs and star polygons scattered over a 200 by 200 square, so
// that each overlaps several others.
std::vector<Shape> MakeShapes(int count) {
  std::mt19937 random(12345);
  auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
  std::vector<Shape> shapes;
  for (int i = 0; i < count; ++i) {
    const double cx = uniform(0, 200), cy = uniform(0, 200), radius = uniform(20, 40);
    const int n = 8;
    std::vector<double> radii;
    for (int k = 0; k < n; ++k) radii.push_back(radius * uniform(0.75, 1.0));
    Shape shape;
    auto point = [&](int k) {
      const double a = kTwoPi * k / n;
      return std::pair<double, double>{cx + radii[k % n] * std::cos(a), cy + radii[k % n] * std::sin(a)};
    };
    auto addFlat = [&](double x, double y) {
      shape.flat.emplace_back(static_cast<ClipperLib::cInt>(std::llround(x * kClipperScale)),
                              static_cast<ClipperLib::cInt>(std::llround(y * kClipperScale)));
    };
    shape.text = "M " + Number(point(0).first) + " " + Number(point(0).second);
    addFlat(point(0).first, point(0).second);
    CurveSubdivider subdivider;
    const double handle = 4.0 / 3.0 * std::tan(kTwoPi / n / 4);
    for (int k = 0; k < n; ++k) {
      const auto [x0, y0] = point(k);
      const auto [x3, y3] = point(k + 1);
      if (i % 2 == 1) {
        shape.text += " L " + Number(x3) + " " + Number(y3);
      } else {
        const double a0 = kTwoPi * k / n, a1 = kTwoPi * (k + 1) / n;
        const double x1 = x0 - handle * radii[k] * std::sin(a0), y1 = y0 + handle * radii[k] * std::cos(a0);
        const double x2 = x3 + handle * radii[(k + 1) % n] * std::sin(a1);
        const double y2 = y3 - handle * radii[(k + 1) % n] * std::cos(a1);
        shape.text += " C " + Number(x1) + " " + Number(y1) + " " + Number(x2) + " " + Number(y2) + " " +
                      Number(x3) + " " + Number(y3);
        subdivider.Clear();
        subdivider.Subdivide(0, x0, y0, x1, y1, x2, y2, x3, y3, 0, 1);
        for (const auto& p : subdivider.subdivision) addFlat(p.x, p.y);
      }
      addFlat(x3, y3);
    }
    shape.text += " Z";
    if (!ClipperLib::Orientation(shape.flat)) ClipperLib::ReversePath(shape.flat);
    shapes.push_back(shape);
  }
  return shapes;
}

void EngineWeld(benchmark::State& state) {
  const std::vector<Shape> shapes = MakeShapes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string welded = shapes[0].text;
    for (size_t k = 1; k < shapes.size(); ++k) {
      PathBooleanEngine engine;
      std::string out;
      engine.CombinePaths(out, welded.c_str(), shapes[k].text.c_str(), 0);
      welded.swap(out);
    }
    benchmark::DoNotOptimize(welded);
  }
}

void ClipperUnion(benchmark::State& state) {
  const std::vector<Shape> shapes = MakeShapes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    for (const Shape& shape : shapes) clipper.AddPath(shape.flat, ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    benchmark::DoNotOptimize(solution);
  }
}

BENCHMARK(EngineWeld)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperUnion)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
