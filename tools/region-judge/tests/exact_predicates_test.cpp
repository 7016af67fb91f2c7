// The orientation filter against the exact rationals where double arithmetic fails (a
// grid of points a few units in the last place off a line), at the ends of the double
// range, and the crossing estimates against their exact values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ExactPredicates.h"

namespace region_judge {
namespace {

TEST(ExactOrientation, AgreesWithTheRationalsOnPointsUlpsOffALine) {
  const Point b{12, 12}, c{24, 24};
  int decidedByRationals = 0;
  for (int i = 0; i < 64; ++i) {
    for (int j = 0; j < 64; ++j) {
      const Point a{0.5 + i * 0x1p-53, 0.5 + j * 0x1p-53};
      const int exact = sgn(ExactOrientationValue(a, b, c));
      ASSERT_EQ(Orientation(a, b, c), exact) << i << ", " << j;
      ASSERT_EQ(Orientation(b, c, a), exact) << i << ", " << j;
      ASSERT_EQ(Orientation(c, b, a), -exact) << i << ", " << j;
      decidedByRationals += exact != 0 ? 1 : 0;
    }
  }
  EXPECT_GT(decidedByRationals, 0);
}

struct OrientationCase {
  const char* name;
  Point a, b, c;
  int sign;
};

TEST(ExactOrientation, HoldsAtTheEndsOfTheDoubleRange) {
  const std::vector<OrientationCase> cases{
      {"huge, left", {-1e308, -1e308}, {1e308, -1e308}, {0, 1e308}, 1},
      {"huge, on the line", {-1.5e308, -1.5e308}, {1.5e308, 1.5e308}, {1e308, 1e308}, 0},
      {"tiny, right", {0, 0}, {4.9e-324, 0}, {0, -4.9e-324}, -1},
      {"tiny beside huge", {1e300, 0}, {1e300, 1}, {1e300 - 1e284, 0.5}, 1},
      {"repeated point", {3, 4}, {3, 4}, {5, 6}, 0},
  };
  for (const OrientationCase& c : cases) EXPECT_EQ(Orientation(c.a, c.b, c.c), c.sign) << c.name;
}

struct CrossingCase {
  const char* name;
  Point p1, p2, p3, p4;
};

// A long double as the rational it is: its 64 bits of mantissa split into two doubles.
mpq_class RationalOfLongDouble(long double value) {
  const double high = static_cast<double>(value);
  return mpq_class(high) + mpq_class(static_cast<double>(value - high));
}

std::vector<CrossingCase> CrossingCases() {
  return {
      {"square's diagonals", {0, 0}, {2, 2}, {0, 2}, {2, 0}},
      {"far from the origin", {1e7, 1e7}, {1e7 + 0.01, 1e7 + 0.01}, {1e7, 1e7 + 0.01}, {1e7 + 0.01, 1e7}},
      {"nearly parallel", {0, 0}, {1, 1e-9}, {0, 1e-9}, {1, -1e-12}},
      {"nearly touching at an end", {0, 0}, {1, 1}, {1 - 0x1p-50, 0}, {1, 2}},
      {"huge", {-1e300, -1e300}, {1e300, 1e300}, {-1e300, 1e300}, {1e300, -1e300}},
      // Each end of the second within a fraction of a rounding of the first's line: the
      // orientations cancel below their own rounding, no estimate to trust.
      {"on one line but for a rounding",
       {0, 0},
       {1, 0.6180339887498949},
       {0x1.42d9d8b9ce48cp-3, 0x1.8f10d42649436p-4},
       {0x1.9a18dd4f7e765p-1, 0x1.fae86ddb093acp-2}},
  };
}

void ExpectWithinBound(const CrossingAbscissa& x, const mpq_class& exact, const std::string& label) {
  const mpq_class middle = RationalOfLongDouble(x.estimate);
  const mpq_class error = RationalOfLongDouble(x.error);
  EXPECT_LE(middle - error, exact) << label;
  EXPECT_GE(middle + error, exact) << label;
}

TEST(ExactCrossing, EstimatesLieWithinTheirBoundsOfTheExactValue) {
  for (const CrossingCase& c : CrossingCases()) {
    const CrossingAbscissa estimate = EstimateCrossingX(c.p1, c.p2, c.p3, c.p4);
    const mpq_class exact = ExactCrossingX(c.p1, c.p2, c.p3, c.p4);
    // Both orders of the segments meet at the same rational.
    EXPECT_EQ(exact, ExactCrossingX(c.p3, c.p4, c.p1, c.p2)) << c.name;
    if (std::isinf(estimate.error)) continue;
    ExpectWithinBound(estimate, exact, c.name);
    const double magnitude = std::max({std::fabs(c.p1.x), std::fabs(c.p2.x), std::fabs(c.p3.x), std::fabs(c.p4.x)});
    EXPECT_LT(estimate.error, 1e-12L * magnitude) << c.name;
  }
}

TEST(ExactCrossing, BoundedEstimatesLieWithinBothSegmentsAndTheirBounds) {
  for (const CrossingCase& c : CrossingCases()) {
    const CrossingAbscissa bounded = BoundedCrossingX(c.p1, c.p2, c.p3, c.p4);
    const double low = std::max(std::min(c.p1.x, c.p2.x), std::min(c.p3.x, c.p4.x));
    const double high = std::min(std::max(c.p1.x, c.p2.x), std::max(c.p3.x, c.p4.x));
    EXPECT_TRUE(std::isfinite(bounded.error)) << c.name;
    EXPECT_TRUE(bounded.estimate >= low && bounded.estimate <= high) << c.name;
    EXPECT_LE(bounded.error, static_cast<long double>(high) - low) << c.name;
    ExpectWithinBound(bounded, ExactCrossingX(c.p1, c.p2, c.p3, c.p4), c.name);
  }
}

}  // namespace
}  // namespace region_judge
