// Closed-form intersections of a segment with a segment, a quadratic and a cubic.
#include <gtest/gtest.h>

#include <cmath>

#include "BvxPath/Curve.h"
#include "CurvePrinters.h"

namespace bvx {
namespace {

std::vector<Intersection> lineLine(Point p0, Point p1, Point q0, Point q1, double tolerance) {
  std::vector<Intersection> hits;
  Curve::intersectionLinearLinear(p0, p1, q0, q1, tolerance, hits);
  return hits;
}

void expectHits(const std::vector<Intersection>& actual, const std::vector<Intersection>& expected,
                double tolerance) {
  ASSERT_EQ(actual.size(), expected.size()) << testing::PrintToString(actual);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].t, expected[i].t, tolerance) << "pair " << i;
    EXPECT_NEAR(actual[i].u, expected[i].u, tolerance) << "pair " << i;
  }
}

TEST(LineCurveIntersectionTest, SegmentExamples) {
  struct Case {
    const char* name;
    Point p0, p1, q0, q1;
    double tolerance;
    std::vector<Intersection> expected;
  };
  const Case cases[] = {
      {"crossing diagonals", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1e-9, {{0.5, 0.5}}},
      {"just beyond the end, clamped",
       {0, 0},
       {1, 0},
       {1.0000001, -1},
       {1.0000001, 1},
       1e-6,
       {{1, 0.5}}},
      {"beyond the slack", {0, 0}, {1, 0}, {1.01, -1}, {1.01, 1}, 1e-6, {}},
      {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 1e-6, {}},
      {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, 1e-6, {}},
      // Collinear up to rounding (the denominator is -2^-52, not 0): answered as the
      // exactly collinear pair is, never with a crossing made of rounding noise.
      {"collinear within rounding", {0.1, 0.7}, {0.3, 2.1}, {0.3, 2.1}, {1.1, 7.7}, 1e-9, {}},
      {"identical", {0, 0}, {2, 3}, {0, 0}, {2, 3}, 1e-6, {}},
      {"degenerate segment", {1, 1}, {1, 1}, {0, 0}, {2, 2}, 1e-6, {}},
      {"boxes apart", {0, 0}, {1, 1}, {5, 5}, {6, 4}, 1e-6, {}},
      {"shared end point", {0, 0}, {1, 0}, {1, 0}, {1, 1}, 1e-9, {{1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectHits(lineLine(c.p0, c.p1, c.q0, c.q1, c.tolerance), c.expected, 1e-12);
  }
}

TEST(LineCurveIntersectionTest, AppendsAndLeavesEarlierEntries) {
  std::vector<Intersection> hits{{7, 7}};
  Curve::intersectionLinearLinear({0, 0}, {2, 2}, {0, 2}, {2, 0}, 1e-9, hits);
  expectHits(hits, {{7, 7}, {0.5, 0.5}}, 0);
}

TEST(LineCurveIntersectionTest, QuadraticExamples) {
  const Point q0(0, 0), qc(1, 2), q1(2, 0);
  std::vector<Intersection> tangent;
  Curve::intersectionLinearQuadratic({0, 1}, {2, 1}, q0, qc, q1, 1e-9, false, tangent);
  expectHits(tangent, {{0.5, 0.5}}, 1e-12);

  const double a = (1 - std::sqrt(0.5)) / 2;
  const double b = (1 + std::sqrt(0.5)) / 2;
  std::vector<Intersection> crossing;
  Curve::intersectionLinearQuadratic({0, 0.5}, {2, 0.5}, q0, qc, q1, 1e-9, false, crossing);
  expectHits(crossing, {{a, a}, {b, b}}, 1e-12);

  // A segment half as long moves the segment parameters but not the curve's.
  std::vector<Intersection> reversed;
  Curve::intersectionLinearQuadratic({0, 0.5}, {4, 0.5}, q0, qc, q1, 1e-9, true, reversed);
  expectHits(reversed, {{a, a / 2}, {b, b / 2}}, 1e-12);

  std::vector<Intersection> far;
  Curve::intersectionLinearQuadratic({10, 10}, {12, 10}, q0, qc, q1, 1e-9, false, far);
  EXPECT_TRUE(far.empty());
  std::vector<Intersection> zeroSegment;
  Curve::intersectionLinearQuadratic({1, 0.5}, {1, 0.5}, q0, qc, q1, 1e-9, false, zeroSegment);
  EXPECT_TRUE(zeroSegment.empty());
}

TEST(LineCurveIntersectionTest, CubicExamples) {
  const Point q0(0, 0), qc0(1, 1), qc1(2, -1), q1(3, 0);  // crosses the x axis at t = 0.5
  std::vector<Intersection> hits;
  Curve::intersectionLinearCubic({0, 0}, {3, 0}, q0, qc0, qc1, q1, 1e-9, false, hits);
  // y(t) = 3t(1 - t)(1 - 2t): crossings at 0, 0.5 and 1 at the matching x.
  ASSERT_EQ(hits.size(), 3u);
  std::vector<double> curveParameters;
  for (const Intersection& hit : hits) {
    EXPECT_NEAR(hit.t, Curve(q0, qc0, qc1, q1).value(hit.u).x / 3, 1e-12);
    curveParameters.push_back(hit.u);
  }
  std::sort(curveParameters.begin(), curveParameters.end());
  EXPECT_NEAR(curveParameters[0], 0, 1e-12);
  EXPECT_NEAR(curveParameters[1], 0.5, 1e-12);
  EXPECT_NEAR(curveParameters[2], 1, 1e-12);

  // The loop of this cubic is crossed by a vertical segment through its double point.
  const Curve loop(Point(0, 0), Point(2, 2), Point(-1, 2), Point(1, 0));
  std::vector<Intersection> vertical;
  Curve::intersectionLinearCubic({0.5, -1}, {0.5, 2}, loop.p0, *loop.c0, *loop.c1, loop.p1, 1e-9,
                                 true, vertical);
  for (const Intersection& hit : vertical) {
    EXPECT_NEAR(loop.value(hit.t).x, 0.5, 1e-12);
    EXPECT_NEAR(loop.value(hit.t).y, -1 + 3 * hit.u, 1e-12);
  }
  EXPECT_EQ(vertical.size(), 3u);
}

// Curves whose cubic term is small beside the others, as one with a control point on an
// end: the closed forms place their crossings thousandths off the curve. Each crossing
// reported is where the segment and the curve meet, and none is missed: the curve leaves
// the segment's line once.
TEST(LineCurveIntersectionTest, NearlyQuadraticCubicsCrossWhereTheyMeet) {
  const struct {
    Point p0, p1;
    Curve cubic;
  } cases[] = {
      {{31.9375, 0},
       {35.453121185302734, 0},
       Curve(Point(34.511409759521484, -0.11525535583496094),
             Point(35.12338638305664, 0.5540154576301575),
             Point(36.71843719482422, 0.8886508941650391),
             Point(36.71843719482422, 0.8886508941650391))},
      {{0, 0}, {10, 0}, Curve(Point(1, -1), Point(4, 2), Point(7, 2.0001), Point(7, 2.0001))},
      {{1e7, 1e7},
       {1e7 + 10, 1e7},
       Curve(Point(1e7 + 1, 1e7 - 1), Point(1e7 + 1, 1e7 - 1), Point(1e7 + 4, 1e7 + 2),
             Point(1e7 + 7, 1e7 + 2.0001))},
  };
  for (const auto& [p0, p1, cubic] : cases) {
    SCOPED_TRACE(testing::Message() << p0.x << " " << cubic.p0.x);
    for (const bool reversed : {false, true}) {
      std::vector<Intersection> hits;
      Curve::intersectionLinearCubic(p0, p1, cubic.p0, *cubic.c0, *cubic.c1, cubic.p1, 1e-6,
                                     reversed, hits);
      ASSERT_EQ(hits.size(), 1u);
      const double onSegment = reversed ? hits[0].u : hits[0].t;
      const double onCubic = reversed ? hits[0].t : hits[0].u;
      const Point segmentPoint(p0.x + (p1.x - p0.x) * onSegment, p0.y + (p1.y - p0.y) * onSegment);
      const Point cubicPoint = cubic.value(onCubic);
      const double scale = std::fmax(1, std::fabs(p0.x));
      EXPECT_NEAR(cubicPoint.y, p0.y, 1e-12 * scale);
      EXPECT_NEAR(cubicPoint.x, segmentPoint.x, 1e-12 * scale);
    }
  }
}

}  // namespace
}  // namespace bvx
