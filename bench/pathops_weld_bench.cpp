// Weld (union) of many shapes on the path-operation plugin's own boolean engine, as the
// weld handler runs it (PathBooleanEngine::WeldPaths on the placed inputs' texts), against
// one Clipper union of the same shapes flattened by the engine's own curve subdivision
// (so both sides work on the same polygons; Clipper on integers at 1e-4 units).
//
// Layouts: shapes scattered at a constant density (the drawing grows with their number,
// so most unions stay local, as on a real mat); the same shapes crowded into one square
// (every shape overlaps the pile); and one dense star of 400 vertices crossing itself
// about 80 000 times, united with a blob at its centre (both sides even-odd); and two
// zigzags crossing each other about 90 000 times; and two random self-crossing polygons
// of 60 vertices (fixed seed; both sides even-odd, as the plugin reads a path).
// The request cases weld the same layouts as the host asks for it, through the plugin's
// weld handler (PathOperation::Weld on a built request: placing the inputs, the engine's
// weld, measuring the answer), beside the same Clipper union.
// After the timings the program prints, per case, our time over Clipper's.
#include <benchmark/benchmark.h>
// The plugin's library hands its fills' Clipper build options on to whatever links it;
// Debian's Clipper here is built without them, and its points must keep that layout.
#undef use_int32
#undef use_xyz
#include <clipper.hpp>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "CurveSubdivider.h"
#include "PathBooleanEngine.h"
#include "PathOperation.h"
#include "support/RandomPolygons.h"
#include "support/RatioReporter.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kClipperScale = 1e4;

struct Shape {
  std::string text;
  ClipperLib::Path flat;
};

std::string Number(double v) { return std::to_string(v); }

ClipperLib::IntPoint ToClipper(double x, double y) {
  return {static_cast<ClipperLib::cInt>(std::llround(x * kClipperScale)),
          static_cast<ClipperLib::cInt>(std::llround(y * kClipperScale))};
}

// A blob of cubics (even i) or a star polygon (odd i) of radius 20 to 40 around (cx, cy).
Shape MakeShape(std::mt19937& random, int i, double cx, double cy) {
  auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
  const double radius = uniform(20, 40);
  const int n = 8;
  std::vector<double> radii;
  for (int k = 0; k < n; ++k) radii.push_back(radius * uniform(0.75, 1.0));
  Shape shape;
  auto point = [&](int k) {
    const double a = kTwoPi * k / n;
    return std::pair<double, double>{cx + radii[k % n] * std::cos(a), cy + radii[k % n] * std::sin(a)};
  };
  shape.text = "M " + Number(point(0).first) + " " + Number(point(0).second);
  shape.flat.push_back(ToClipper(point(0).first, point(0).second));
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
      shape.text += " C " + Number(x1) + " " + Number(y1) + " " + Number(x2) + " " + Number(y2) + " " + Number(x3) +
                    " " + Number(y3);
      subdivider.Clear();
      subdivider.Subdivide(0, x0, y0, x1, y1, x2, y2, x3, y3, 0, 1);
      for (const auto& p : subdivider.mSubdivision) shape.flat.push_back(ToClipper(p.x, p.y));
    }
    shape.flat.push_back(ToClipper(x3, y3));
  }
  shape.text += " Z";
  if (!ClipperLib::Orientation(shape.flat)) ClipperLib::ReversePath(shape.flat);
  return shape;
}

// N shapes over a square whose side grows with the square root of N: about one shape
// per 60 by 60 cell, so neighbours overlap and clusters form but the pile never fills.
std::vector<Shape> ConstantDensityShapes(int count) {
  std::mt19937 random(12345);
  const double side = 60 * std::sqrt(static_cast<double>(count));
  std::vector<Shape> shapes;
  for (int i = 0; i < count; ++i)
    shapes.push_back(MakeShape(random, i, side * (random() / 4294967296.0), side * (random() / 4294967296.0)));
  return shapes;
}

// N shapes over a fixed 200 by 200 square: they pile into one blob.
std::vector<Shape> CrowdedShapes(int count) {
  std::mt19937 random(12345);
  std::vector<Shape> shapes;
  for (int i = 0; i < count; ++i)
    shapes.push_back(MakeShape(random, i, 200 * (random() / 4294967296.0), 200 * (random() / 4294967296.0)));
  return shapes;
}

std::vector<std::string> Texts(const std::vector<Shape>& shapes) {
  std::vector<std::string> texts;
  for (const Shape& s : shapes) texts.push_back(s.text);
  return texts;
}

void Weld(benchmark::State& state, const std::vector<std::string>& texts) {
  for (auto _ : state) {
    PathBooleanEngine engine;
    std::string out;
    engine.WeldPaths(out, texts);
    benchmark::DoNotOptimize(out);
  }
}

void ClipperUnionNonZero(benchmark::State& state, const std::vector<Shape>& shapes) {
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    for (const Shape& shape : shapes) clipper.AddPath(shape.flat, ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    benchmark::DoNotOptimize(solution);
  }
}

void ConstantDensityOurs(benchmark::State& state) {
  Weld(state, Texts(ConstantDensityShapes(static_cast<int>(state.range(0)))));
}
void ConstantDensityClipper(benchmark::State& state) {
  ClipperUnionNonZero(state, ConstantDensityShapes(static_cast<int>(state.range(0))));
}
void CrowdedOurs(benchmark::State& state) { Weld(state, Texts(CrowdedShapes(static_cast<int>(state.range(0))))); }
void CrowdedClipper(benchmark::State& state) {
  ClipperUnionNonZero(state, CrowdedShapes(static_cast<int>(state.range(0))));
}

// The texts as the host sends them: each its own input, placed where it lies.
google::protobuf::RepeatedPtrField<NativePathOperation::PathData> WeldInputs(const std::vector<Shape>& shapes) {
  google::protobuf::RepeatedPtrField<NativePathOperation::PathData> paths;
  for (const Shape& shape : shapes) {
    NativePathOperation::PathData* data = paths.Add();
    data->set_path(shape.text);
    data->mutable_transform()->set_a(1);
    data->mutable_transform()->set_d(1);
  }
  return paths;
}

void WeldRequest(benchmark::State& state, const std::vector<Shape>& shapes) {
  const auto paths = WeldInputs(shapes);
  PathOperation operation("", "", {});
  for (auto _ : state) {
    NativePathOperation::PathResult result;
    operation.Weld(paths, result);
    benchmark::DoNotOptimize(result);
  }
}

void ConstantDensityRequestOurs(benchmark::State& state) {
  WeldRequest(state, ConstantDensityShapes(static_cast<int>(state.range(0))));
}
void CrowdedRequestOurs(benchmark::State& state) {
  WeldRequest(state, CrowdedShapes(static_cast<int>(state.range(0))));
}

// Vertex k of the star joins vertex k + 199 (of 400 on a circle of radius 500): every
// edge passes near the centre and crosses nearly all others. The blob at the centre is
// the second input.
struct StarInput {
  std::string star, blob;
  ClipperLib::Path starFlat, blobFlat;
};

StarInput DenseStar() {
  StarInput input;
  const int n = 400, step = 199;
  for (int k = 0; k < n; ++k) {
    const double a = kTwoPi * ((k * step) % n) / n;
    const double x = 500 + 500 * std::cos(a), y = 500 + 500 * std::sin(a);
    input.star += (k == 0 ? "M " : " L ") + Number(x) + " " + Number(y);
    input.starFlat.push_back(ToClipper(x, y));
  }
  input.star += " Z";
  std::mt19937 random(777);
  Shape blob = MakeShape(random, 0, 500, 500);
  input.blob = blob.text;
  input.blobFlat = blob.flat;
  return input;
}

void Star400Ours(benchmark::State& state) {
  const StarInput input = DenseStar();
  Weld(state, {input.star, input.blob});
}

void Star400Clipper(benchmark::State& state) {
  const StarInput input = DenseStar();
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    clipper.AddPath(input.starFlat, ClipperLib::ptSubject, true);
    clipper.AddPath(input.blobFlat, ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    benchmark::DoNotOptimize(solution);
  }
}

// Two zigzags of 300 vertices across one square, one with its teeth upright and one
// lying down: every tooth of one crosses every tooth of the other (about 90 000
// crossings), the kind of input that once ran for minutes. Both sides even-odd.
std::string Zigzag(int n, bool upright, ClipperLib::Path& flat) {
  std::string text;
  for (int k = 0; k < n; ++k) {
    const double along = 1000.0 * k / (n - 1), across = k % 2 == 1 ? 1000 : 0;
    const double x = upright ? along : across, y = upright ? across : along;
    text += (k == 0 ? "M " : " L ") + Number(x) + " " + Number(y);
    flat.push_back(ToClipper(x, y));
  }
  return text + " Z";
}

void Zigzags300Ours(benchmark::State& state) {
  ClipperLib::Path upright, lying;
  Weld(state, {Zigzag(300, true, upright), Zigzag(300, false, lying)});
}

void Zigzags300Clipper(benchmark::State& state) {
  ClipperLib::Path upright, lying;
  Zigzag(300, true, upright);
  Zigzag(300, false, lying);
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    clipper.AddPath(upright, ClipperLib::ptSubject, true);
    clipper.AddPath(lying, ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    benchmark::DoNotOptimize(solution);
  }
}

// Polygons over a square of 1,000 on Clipper's grid: the texts and Clipper's integers hold
// the same vertices.
constexpr unsigned kRandomPolygonSeed = 60606;

std::vector<std::string> RandomPolygonTexts(int vertices, std::vector<ClipperLib::Path>& flat) {
  std::vector<std::string> texts;
  for (const auto& polygon : bvx::bench::randomPolygons(kRandomPolygonSeed, 2, vertices, 1000, kClipperScale)) {
    std::string text;
    ClipperLib::Path& path = flat.emplace_back();
    for (const auto& [x, y] : polygon) {
      text += (text.empty() ? "M " : " L ") + Number(x) + " " + Number(y);
      path.push_back(ToClipper(x, y));
    }
    texts.push_back(text + " Z");
  }
  return texts;
}

void RandomPolygonsOurs(benchmark::State& state) {
  std::vector<ClipperLib::Path> flat;
  Weld(state, RandomPolygonTexts(static_cast<int>(state.range(0)), flat));
}

void RandomPolygonsClipper(benchmark::State& state) {
  std::vector<ClipperLib::Path> flat;
  RandomPolygonTexts(static_cast<int>(state.range(0)), flat);
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    clipper.AddPath(flat[0], ClipperLib::ptSubject, true);
    clipper.AddPath(flat[1], ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    benchmark::DoNotOptimize(solution);
  }
}

BENCHMARK(ConstantDensityOurs)
    ->Name("ConstantDensity/ours")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ConstantDensityClipper)
    ->Name("ConstantDensity/clipper")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedOurs)->Name("Crowded/ours")->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedClipper)->Name("Crowded/clipper")->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(ConstantDensityRequestOurs)
    ->Name("ConstantDensityRequest/ours")
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ConstantDensityClipper)
    ->Name("ConstantDensityRequest/clipper")
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedRequestOurs)->Name("CrowdedRequest/ours")->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedClipper)->Name("CrowdedRequest/clipper")->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(Star400Ours)->Name("Star400/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Star400Clipper)->Name("Star400/clipper")->Unit(benchmark::kMillisecond);
BENCHMARK(Zigzags300Ours)->Name("Zigzags300/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Zigzags300Clipper)->Name("Zigzags300/clipper")->Unit(benchmark::kMillisecond);
BENCHMARK(RandomPolygonsOurs)->Name("RandomPolygons/ours")->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(RandomPolygonsClipper)->Name("RandomPolygons/clipper")->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bvx::bench::RatioReporter reporter({"clipper"}, 2);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
