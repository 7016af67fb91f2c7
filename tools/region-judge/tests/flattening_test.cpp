// The flattening's stated bound: every point of the curve lies within the bound of the
// chords (and the chords' ends lie on the curve), for curves that bend, loop and cusp,
// far from the origin too, without many more chords than the bound needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "region_judge/Flattening.h"

namespace region_judge {
namespace {

Point CubicAt(const Point p[4], double t) {
  const double s = 1 - t;
  const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
  return Point{a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

double DistanceToChord(const Point& p, const Point& a, const Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The largest distance of a sample of the curve from the polygon's chords (the closing
// chord, which is no part of the curve, left out).
double FarthestSampleFromChords(const Point p[4], const std::vector<Point>& polygon) {
  double farthest = 0;
  for (int i = 0; i <= 4000; ++i) {
    const Point q = CubicAt(p, i / 4000.0);
    double nearest = INFINITY;
    for (size_t k = 0; k + 1 < polygon.size(); ++k)
      nearest = std::min(nearest, DistanceToChord(q, polygon[k], polygon[k + 1]));
    farthest = std::max(farthest, nearest);
  }
  return farthest;
}

struct CurveCase {
  const char* name;
  Point p[4];
  double bound;
};

TEST(CurveFlattening, EveryPointOfTheCurveLiesWithinTheBoundOfTheChords) {
  const std::vector<CurveCase> cases{
      {"S bend", {{0, 3}, {1, 6}, {5, 0}, {6, 3}}, 1e-3},
      {"loop", {{0, 0}, {10, 10}, {-5, 10}, {5, 0}}, 1e-4},
      {"cusp", {{0, 0}, {10, 10}, {0, 10}, {10, 0}}, 1e-4},
      {"quarter circle", {{10, 0}, {10, 5.522847498307936}, {5.522847498307936, 10}, {0, 10}}, 1e-6},
      {"small and far away", {{1e7, 1e7}, {1e7 + 0.01, 1e7 + 0.02}, {1e7 + 0.03, 1e7 - 0.01}, {1e7 + 0.04, 1e7}}, 1e-6},
  };
  for (const CurveCase& c : cases) {
    PathShape shape{Subpath{c.p[0], {Segment{SegmentKind::kCubic, c.p[1], c.p[2], c.p[3]}}, false}};
    const Rings rings = FlattenShape(shape, c.bound);
    ASSERT_EQ(rings.size(), 1u) << c.name;
    const std::vector<Point>& polygon = rings[0].points;
    EXPECT_EQ(polygon.front(), c.p[0]) << c.name;
    EXPECT_EQ(polygon.back(), c.p[3]) << c.name;
    // The samples are no denser than the chords, so a sample may lie a little off the
    // farthest point; the bound itself is what is checked, with the samples' own rounding.
    EXPECT_LE(FarthestSampleFromChords(c.p, polygon), c.bound * (1 + 1e-6) + 1e-15 * std::fabs(c.p[0].x)) << c.name;
    // Halving adaptively needs no more than twice the chords of the uniform split the
    // bound asks for, rounded up to a power of two.
    const double uniform = std::ceil(std::sqrt(CubicChordDeviationBound(c.p[0], c.p[1], c.p[2], c.p[3]) / c.bound));
    EXPECT_LE(static_cast<double>(polygon.size() - 1), 4 * std::exp2(std::ceil(std::log2(uniform)))) << c.name;
  }
}

TEST(CurveFlattening, QuadraticsMeetTheBoundToo) {
  const Point p0{0, 0}, p1{5, 10}, p2{10, 0};
  const Rings rings = FlattenShape(ReadPathText("M 0 0 Q 5 10 10 0"), 1e-4);
  ASSERT_EQ(rings.size(), 1u);
  const Point asCubic[4] = {p0,
                            {p0.x + 2 * (p1.x - p0.x) / 3, p0.y + 2 * (p1.y - p0.y) / 3},
                            {p2.x + 2 * (p1.x - p2.x) / 3, p2.y + 2 * (p1.y - p2.y) / 3},
                            p2};
  EXPECT_LE(FarthestSampleFromChords(asCubic, rings[0].points), 1e-4 * (1 + 1e-6));
}

TEST(CurveFlattening, BelowTheRoundingOfItsCoordinatesTheBoundYieldsToIt) {
  // A bound of 1e-12 at 1e7 lies under the spacing of the doubles there: the flattening
  // stops at their rounding instead of halving forty times over.
  const Rings rings = FlattenShape(ReadPathText("M 1e7 1e7 C 10000001 10000001 10000002 10000000 10000003 1e7"), 1e-12);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_LT(rings[0].points.size(), 200000u);
}

TEST(CurveFlattening, SubpathsBecomeClosedRingsWithoutRepeatedPoints) {
  const Rings rings = FlattenShape(ReadPathText("M 0 0 L 1 0 L 1 0 L 1 1 L 0 0 Z M 5 5 L 6 6 M 9 9"), 1);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0].points, (std::vector<Point>{{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(rings[1].points, (std::vector<Point>{{5, 5}, {6, 6}}));
  EXPECT_DOUBLE_EQ(Perimeter(rings), 2 + std::sqrt(2.0) + 2 * std::sqrt(2.0));
}

}  // namespace
}  // namespace region_judge
