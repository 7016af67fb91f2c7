// The cubic flattener: exact point lists for straight and degenerate segments, the
// tolerance and length stop, the depth cap, and termination on input that never
// becomes flat.
#include "util/CubicBezierFlattener.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Cubic = std::array<double, 8>;  // x1, y1, x2, y2, x3, y3, x4, y4

std::vector<_POINTDOUBLE> Flatten(CubicBezierFlattener& flattener, const Cubic& c, bool lengthStop = false,
                                  int level = 0) {
  flattener.Clear();
  flattener.RecursiveSubdivide(level, lengthStop, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
  return flattener.points;
}

std::vector<_POINTDOUBLE> Flatten(const Cubic& c, bool lengthStop = false) {
  CubicBezierFlattener flattener;
  return Flatten(flattener, c, lengthStop);
}

void ExpectPoints(const std::vector<_POINTDOUBLE>& actual, const std::vector<_POINTDOUBLE>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].x, expected[i].x) << "point " << i;
    EXPECT_EQ(actual[i].y, expected[i].y) << "point " << i;
  }
}

// A symmetric arch from (0, 0) to (10, 0) that needs several levels to flatten.
constexpr Cubic kArch = {0, 0, 0, 10, 10, 10, 10, 0};
// Straight from (0, 0) to (10, 0) with evenly spaced control points: B(t) = (10 t, 0).
constexpr Cubic kStraight = {0, 0, 10.0 / 3, 0, 20.0 / 3, 0, 10, 0};

TEST(CubicBezierFlattener, StartsWithTheDocumentedSettings) {
  CubicBezierFlattener flattener;
  EXPECT_EQ(flattener.distanceToleranceSquare, 0.09000000357627869);
  EXPECT_EQ(flattener.distanceToleranceSquare, static_cast<double>(0.09f));
  EXPECT_EQ(flattener.angleTolerance, 0.5);
  EXPECT_EQ(flattener.recursionLimit, CubicBezierFlattener::kRecursionLimit);
  EXPECT_TRUE(flattener.points.empty());
}

TEST(CubicBezierFlattener, ExactPointListsOfFlatSegments) {
  struct Case {
    const char* name;
    Cubic cubic;
    bool lengthStop;
    std::vector<_POINTDOUBLE> expected;
  };
  const Case cases[] = {
      // The halves made at level 0 are flat at once: their midpoints, t = 1/4 and 3/4.
      {"straight", kStraight, false, {{2.5, 0}, {7.5, 0}}},
      {"straight, length stop: eight pieces of 1.25",
       kStraight,
       true,
       {{0.625, 0}, {1.875, 0}, {3.125, 0}, {4.375, 0}, {5.625, 0}, {6.875, 0}, {8.125, 0}, {9.375, 0}}},
      {"four equal points", {3, 4, 3, 4, 3, 4, 3, 4}, false, {{3, 4}, {3, 4}}},
      {"four equal points, length stop", {3, 4, 3, 4, 3, 4, 3, 4}, true, {{3, 4}, {3, 4}}},
      // Control points on the line but beyond the ends: the curve runs back and forth
      // along it, and each point is the curve's own at t = 1/16, 3/16, 3/8, 5/8, 13/16
      // and 15/16 (B(t).x = -6 t (1-t)^2 + 36 t^2 (1-t) + 10 t^3 here).
      {"collinear, controls beyond the ends",
       {0, 0, -2, 0, 12, 0, 10, 0},
       false,
       {{-0.1953125, 0}, {0.3515625, 0}, {2.8125, 0}, {7.1875, 0}, {9.6484375, 0}, {10.1953125, 0}}},
      // The same with start and end together: B(t).x = 12 t (1-t) (2t - 1).
      {"collinear, closed",
       {0, 0, -4, 0, 4, 0, 0, 0},
       false,
       {{-0.615234375, 0}, {-1.142578125, 0}, {-0.703125, 0}, {0.703125, 0}, {1.142578125, 0}, {0.615234375, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPoints(Flatten(c.cubic, c.lengthStop), c.expected);
  }
}

TEST(CubicBezierFlattener, CurvedSegmentComesOutInCurveOrderWithinTolerance) {
  const std::vector<_POINTDOUBLE> points = Flatten(kArch);
  ASSERT_GE(points.size(), 4u);
  double previousX = 0;
  for (const _POINTDOUBLE& p : points) {
    EXPECT_GT(p.x, previousX) << "strictly along the curve, never the start";
    EXPECT_LT(p.x, 10.0) << "never the end";
    EXPECT_GT(p.y, 0.0);
    previousX = p.x;
  }
  // The arch is symmetric about x = 5, and so is its subdivision.
  for (size_t i = 0; i < points.size(); ++i) {
    const _POINTDOUBLE& mirrored = points[points.size() - 1 - i];
    EXPECT_DOUBLE_EQ(points[i].x, 10.0 - mirrored.x);
    EXPECT_DOUBLE_EQ(points[i].y, mirrored.y);
  }
}

TEST(CubicBezierFlattener, TheToleranceIsTakenAsAlreadySquared) {
  CubicBezierFlattener flattener;
  const std::vector<_POINTDOUBLE> byDefault = Flatten(flattener, kArch);

  flattener.SetDistanceTolerance(0.09000000357627869);
  ExpectPoints(Flatten(flattener, kArch), byDefault);

  // 0.3 is the distance whose square is the default; stored unsquared it is coarser.
  flattener.SetDistanceTolerance(0.3);
  EXPECT_EQ(flattener.distanceToleranceSquare, 0.3);
  EXPECT_LT(Flatten(flattener, kArch).size(), byDefault.size());

  flattener.SetDistanceTolerance(0.0001);
  EXPECT_GT(Flatten(flattener, kArch).size(), byDefault.size());
}

TEST(CubicBezierFlattener, AppendsUntilCleared) {
  CubicBezierFlattener flattener;
  flattener.RecursiveSubdivide(0, false, 0, 0, 10.0 / 3, 0, 20.0 / 3, 0, 10, 0);
  flattener.RecursiveSubdivide(0, false, 3, 4, 3, 4, 3, 4, 3, 4);
  ExpectPoints(flattener.points, {{2.5, 0}, {7.5, 0}, {3, 4}, {3, 4}});
  flattener.Clear();
  EXPECT_TRUE(flattener.points.empty());
}

TEST(CubicBezierFlattener, NeverSubdividesBeyondTheRecursionLimit) {
  CubicBezierFlattener flattener;
  const int limit = flattener.recursionLimit;
  EXPECT_TRUE(Flatten(flattener, kArch, false, limit + 1).empty()) << "a piece past the limit adds nothing";
  // At the limit a piece that is not flat is not halved again: its midpoint stands for it.
  ExpectPoints(Flatten(flattener, kArch, false, limit), {{5, 7.5}});
  // One level above, each half is not flat either and gives its own midpoint.
  ExpectPoints(Flatten(flattener, kArch, false, limit - 1), {{1.5625, 5.625}, {8.4375, 5.625}});
}

// Input that is never flat splits every piece down to the limit; the work and the
// output are bounded by the 2^limit pieces and every point is finite.
TEST(CubicBezierFlattener, TerminatesOnInputThatNeverBecomesFlat) {
  const size_t mostPoints = size_t{2} << CubicBezierFlattener::kRecursionLimit;
  struct Case {
    const char* name;
    Cubic cubic;
    bool lengthStop;
    double toleranceSquare;
  };
  const double huge = 1e12;
  const Case cases[] = {
      {"negative tolerance", kArch, false, -1.0},
      {"zero tolerance", kArch, false, 0.0},
      {"length stop on a curve a million million long", {0, 0, huge / 3, 0, 2 * huge / 3, 0, huge, 0}, true, 0.09},
      {"coordinates near the largest double", {0, 0, 1e300, 0, 0, 1e300, 1, 1}, false, 0.09},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CubicBezierFlattener flattener;
    flattener.SetDistanceTolerance(c.toleranceSquare);
    const std::vector<_POINTDOUBLE> points = Flatten(flattener, c.cubic, c.lengthStop);
    EXPECT_FALSE(points.empty());
    EXPECT_LE(points.size(), mostPoints);
    for (const _POINTDOUBLE& p : points) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

TEST(CubicBezierFlattener, NonFiniteCoordinatesGiveNoPoints) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double max = std::numeric_limits<double>::max();
  const Cubic cases[] = {
      {nan, 0, 1, 1, 2, 2, 3, 3},
      {0, 0, 1, inf, 2, 2, 3, 3},
      {0, 0, 1, 1, 2, 2, -inf, 3},
      {nan, nan, nan, nan, nan, nan, nan, nan},
  };
  for (const Cubic& c : cases) {
    for (bool lengthStop : {false, true}) EXPECT_TRUE(Flatten(c, lengthStop).empty());
  }
  // Finite points whose midpoints overflow: pieces that leave the finite range drop
  // out, the rest still come out finite.
  for (const _POINTDOUBLE& p : Flatten({max, max, max, max, -max, -max, max, max})) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

}  // namespace
