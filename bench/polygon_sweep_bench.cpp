// The polygon sweep (polygon/) against Clipper's union on the same polygons, Clipper's
// scaled to integers fine enough that its rounding stays below a millionth of the shapes:
// - DenseStarUnion: the geometry kernel's dense star (denseStar(points, 100)) alone,
//   non-zero, at 100 and 400 vertices;
// - Star400: the path-operation plugin's weld case, a star of 400 vertices crossing
//   itself about 80 000 times and a blob at its centre, even-odd;
// - Zigzags300: two zigzags of 300 vertices crossing each other about 90 000 times,
//   even-odd;
// - Random60: two random polygons of 60 vertices each (fixed seeds), crossing themselves
//   and each other, non-zero and even-odd;
// - ConstantDensity: 10, 100 and 1,000 blobs and stars (the weld benchmark's layout, its
//   cubics flattened by the plugin's subdivision), each shape its own operand as a weld
//   takes them, against one Clipper union of all of them.
// Every side runs once before it is timed. After the runs the program prints, per case,
// our time over Clipper's.
#include <benchmark/benchmark.h>
// The plugin's library hands its fills' Clipper build options on to whatever links it;
// Debian's Clipper here is built without them, and its points must keep that layout.
#undef use_int32
#undef use_xyz
#include <clipper.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BvxPath/Path.h"
#include "CurveSubdivider.h"
#include "polygon/PolygonBoolean.h"
#include "support/BenchShapes.h"
#include "support/RatioReporter.h"

namespace {

using polygon::FillRule;
using polygon::Operation;

constexpr double kTwoPi = 6.283185307179586;

// One case's polygons, each with its operand, for both sides.
struct SweepCase {
  std::vector<std::vector<polygon::Point>> rings;
  std::vector<int> operands;
  std::vector<FillRule> rules;
  Operation operation = Operation::kUnion;
  double clipperScale = 1e6;
  ClipperLib::PolyFillType clipperFill = ClipperLib::pftNonZero;
  // Clipper takes operands 0 as its subject and every other as its clip.
};

std::vector<polygon::InputRing> InputRings(const SweepCase& c) {
  std::vector<polygon::InputRing> rings;
  for (size_t i = 0; i < c.rings.size(); ++i) rings.push_back({c.rings[i], c.operands[i]});
  return rings;
}

void RunOurs(benchmark::State& state, const SweepCase& c) {
  const std::vector<polygon::InputRing> rings = InputRings(c);
  benchmark::DoNotOptimize(polygon::ComputeBoolean(rings, c.rules, c.operation));
  size_t count = 0;
  for (auto _ : state) {
    const polygon::BooleanResult result = polygon::ComputeBoolean(rings, c.rules, c.operation);
    count = result.rings.size();
    benchmark::DoNotOptimize(count);
  }
  state.counters["rings"] = static_cast<double>(count);
}

void RunClipper(benchmark::State& state, const SweepCase& c) {
  ClipperLib::Paths subject, clip;
  for (size_t i = 0; i < c.rings.size(); ++i) {
    ClipperLib::Path path;
    for (const polygon::Point& p : c.rings[i]) {
      path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * c.clipperScale)),
                        static_cast<ClipperLib::cInt>(std::llround(p.y * c.clipperScale)));
    }
    (c.operands[i] == 0 ? subject : clip).push_back(path);
  }
  // A weld of many operands is one union of all their shapes, as the subject.
  const bool weld = c.rules.size() > 2;
  if (weld) {
    subject.insert(subject.end(), clip.begin(), clip.end());
    clip.clear();
  }
  const auto run = [&] {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    if (!clip.empty()) clipper.AddPaths(clip, ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, c.clipperFill, c.clipperFill);
    return solution.size();
  };
  benchmark::DoNotOptimize(run());
  size_t count = 0;
  for (auto _ : state) {
    count = run();
    benchmark::DoNotOptimize(count);
  }
  state.counters["rings"] = static_cast<double>(count);
}

// --- The shapes ------------------------------------------------------------------------

SweepCase KernelDenseStar(int points) {
  SweepCase c;
  const bvx::Path path(bvx::bench::denseStar(points, 100));
  for (const std::vector<bvx::Point>& polyline : path.polylines()) {
    std::vector<polygon::Point> ring;
    for (const bvx::Point& p : polyline) ring.push_back({p.x, p.y});
    if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    c.rings.push_back(ring);
    c.operands.push_back(0);
  }
  c.rules = {FillRule::kNonZero};
  return c;
}

// The weld benchmark's shape: a blob of cubics (even i) or a star polygon (odd i) of
// radius 20 to 40 around (cx, cy), the cubics flattened by the plugin's subdivision.
std::vector<polygon::Point> WeldShape(std::mt19937& random, int i, double cx, double cy) {
  auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
  const double radius = uniform(20, 40);
  const int n = 8;
  std::vector<double> radii;
  for (int k = 0; k < n; ++k) radii.push_back(radius * uniform(0.75, 1.0));
  auto point = [&](int k) {
    const double a = kTwoPi * k / n;
    return polygon::Point{cx + radii[k % n] * std::cos(a), cy + radii[k % n] * std::sin(a)};
  };
  std::vector<polygon::Point> ring{point(0)};
  CurveSubdivider subdivider;
  const double handle = 4.0 / 3.0 * std::tan(kTwoPi / n / 4);
  for (int k = 0; k < n; ++k) {
    const polygon::Point p0 = point(k), p3 = point(k + 1);
    if (i % 2 == 0) {
      const double a0 = kTwoPi * k / n, a1 = kTwoPi * (k + 1) / n;
      const double x1 = p0.x - handle * radii[k] * std::sin(a0), y1 = p0.y + handle * radii[k] * std::cos(a0);
      const double x2 = p3.x + handle * radii[(k + 1) % n] * std::sin(a1);
      const double y2 = p3.y - handle * radii[(k + 1) % n] * std::cos(a1);
      subdivider.Clear();
      subdivider.Subdivide(0, p0.x, p0.y, x1, y1, x2, y2, p3.x, p3.y, 0, 1);
      for (const auto& q : subdivider.mSubdivision) ring.push_back({q.x, q.y});
    }
    if (k + 1 < n) ring.push_back(p3);
  }
  return ring;
}

SweepCase PluginStar400() {
  SweepCase c;
  std::vector<polygon::Point> star;
  const int n = 400, step = 199;
  for (int k = 0; k < n; ++k) {
    const double a = kTwoPi * ((k * step) % n) / n;
    star.push_back({500 + 500 * std::cos(a), 500 + 500 * std::sin(a)});
  }
  std::mt19937 random(777);
  c.rings = {star, WeldShape(random, 0, 500, 500)};
  c.operands = {0, 1};
  c.rules = {FillRule::kEvenOdd, FillRule::kEvenOdd};
  c.clipperScale = 1e4;
  c.clipperFill = ClipperLib::pftEvenOdd;
  return c;
}

std::vector<polygon::Point> Zigzag(int n, bool upright) {
  std::vector<polygon::Point> ring;
  for (int k = 0; k < n; ++k) {
    const double along = 1000.0 * k / (n - 1), across = k % 2 == 1 ? 1000 : 0;
    ring.push_back(upright ? polygon::Point{along, across} : polygon::Point{across, along});
  }
  return ring;
}

SweepCase Zigzags300() {
  SweepCase c;
  c.rings = {Zigzag(300, true), Zigzag(300, false)};
  c.operands = {0, 1};
  c.rules = {FillRule::kEvenOdd, FillRule::kEvenOdd};
  c.clipperScale = 1e4;
  c.clipperFill = ClipperLib::pftEvenOdd;
  return c;
}

SweepCase Random60(FillRule rule) {
  SweepCase c;
  std::mt19937 random(60);
  for (int operand = 0; operand < 2; ++operand) {
    std::vector<polygon::Point> ring;
    for (int k = 0; k < 60; ++k) {
      const double x = 1000 * (random() / 4294967296.0);
      ring.push_back({x, 1000 * (random() / 4294967296.0)});
    }
    c.rings.push_back(ring);
    c.operands.push_back(operand);
  }
  c.rules = {rule, rule};
  c.clipperFill = rule == FillRule::kEvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
  return c;
}

// N shapes over a square whose side grows with the square root of N (the weld
// benchmark's layout): most unions stay local.
SweepCase ConstantDensity(int count) {
  SweepCase c;
  std::mt19937 random(12345);
  const double side = 60 * std::sqrt(static_cast<double>(count));
  for (int i = 0; i < count; ++i) {
    const double cx = side * (random() / 4294967296.0);
    const double cy = side * (random() / 4294967296.0);
    c.rings.push_back(WeldShape(random, i, cx, cy));
    c.operands.push_back(i);
    c.rules.push_back(FillRule::kNonZero);
  }
  c.clipperScale = 1e4;
  return c;
}

void Register(const std::string& name, std::function<SweepCase()> make) {
  static std::map<std::string, SweepCase> built;
  const auto get = [name, make]() -> const SweepCase& {
    auto found = built.find(name);
    if (found == built.end()) found = built.emplace(name, make()).first;
    return found->second;
  };
  benchmark::RegisterBenchmark((name + "/ours").c_str(), [get](benchmark::State& s) {
    RunOurs(s, get());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((name + "/clipper").c_str(), [get](benchmark::State& s) {
    RunClipper(s, get());
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  Register("DenseStarUnion100", [] { return KernelDenseStar(100); });
  Register("DenseStarUnion400", [] { return KernelDenseStar(400); });
  Register("Star400", PluginStar400);
  Register("Zigzags300", Zigzags300);
  Register("Random60NonZero", [] { return Random60(FillRule::kNonZero); });
  Register("Random60EvenOdd", [] { return Random60(FillRule::kEvenOdd); });
  for (const int count : {10, 100, 1000}) {
    Register("ConstantDensity" + std::to_string(count), [count] { return ConstantDensity(count); });
  }
  bvx::bench::RatioReporter reporter({"clipper"}, 2);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
