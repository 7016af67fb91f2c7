// Flattening curves into polylines.
#include <gtest/gtest.h>

#include <cmath>

#include "BvxPath/Curve.h"
#include "BvxPrimitive/Error.h"
#include "CurvePrinters.h"

namespace bvx {
namespace {

// The pieces of a halving are consecutive dyadic intervals, so each point of the polyline
// is the curve's value at the previous point's parameter plus 2^-m for some m.
void expectDyadicPointsOnCurve(const Curve& curve, const std::vector<Point>& points) {
  // The checks below read front(), so an empty polyline has to end the helper here. An ASSERT
  // returns only from this helper, and the calling test runs on.
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.front(), curve.p0);
  double t = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    bool found = false;
    // Steps are tried from the largest, 1, downwards, and the first one that lands on the point is
    // taken. After t = 0.5 the step 1 is skipped because 1.5 lies beyond the curve, and 0.5 is the
    // first that can match.
    for (int m = 0; m <= 60 && !found; ++m) {
      const double next = t + std::ldexp(1.0, -m);
      if (next <= 1 && curve.value(next).isApproximatelyEqual(points[i], 1e-12)) {
        t = next;
        found = true;
      }
    }
    ASSERT_TRUE(found) << "point " << i << " " << testing::PrintToString(points[i]);
  }
  // Sums of such powers of two carry no rounding while they fit a double's 53 bits, so the exact
  // comparison holds. It demands that the walk used up the whole curve.
  EXPECT_EQ(t, 1);
}

TEST(CurvePolylineTest, Examples) {
  EXPECT_EQ(Curve(Point(0, 0), Point(1, 0), Point(2, 0)).polyline(),
            (std::vector<Point>{{0, 0}, {2, 0}}));
  // At parameter 0.5 this curve stands at (0, 0.75), yet with coinciding ends the expected
  // polyline is just those two equal points.
  EXPECT_EQ(Curve(Point(0, 0), Point(1, 1), Point(-1, 1), Point(0, 0)).polyline(),
            (std::vector<Point>{{0, 0}, {0, 0}}));
  EXPECT_EQ(Curve(Point(1, 2), Point(3, 4)).polyline(), (std::vector<Point>{{1, 2}, {3, 4}}));
  // NaN compares unequal to itself, so only the number of points can be checked. A line keeps both
  // ends even with a NaN coordinate, while the quadratic below yields nothing.
  const Curve nanLine(Point(std::nan(""), 0), Point(1, 1));
  EXPECT_EQ(nanLine.polyline().size(), 2u);
  EXPECT_TRUE(Curve(Point(0, 0), Point(std::nan(""), 1), Point(2, 0)).polyline().empty());
  EXPECT_TRUE(Curve::nan.polyline().empty());
  Curve invalid(Point(0, 0), Point(1, 1));
  invalid.c1 = Point(2, 2);
  EXPECT_TRUE(invalid.polyline().empty());
}

TEST(CurvePolylineTest, HalvingFollowsTheCurve) {
  const Curve quad(Point(0, 0), Point(1, 1), Point(2, 0));
  const std::vector<Point> coarse = quad.polyline(1.01);
  const std::vector<Point> fine = quad.polyline();
  EXPECT_EQ(coarse.front(), Point(0, 0));
  EXPECT_EQ(coarse.back(), Point(2, 0));
  EXPECT_EQ(fine.front(), Point(0, 0));
  EXPECT_EQ(fine.back(), Point(2, 0));
  EXPECT_GT(fine.size(), coarse.size());
  expectDyadicPointsOnCurve(quad, coarse);
  expectDyadicPointsOnCurve(quad, fine);
  EXPECT_EQ(Curve::quadraticCurvePolyline(quad.p0, *quad.c0, quad.p1, 1.0001), fine);

  const Curve loop(Point(0, 0), Point(2, 2), Point(-1, 2), Point(1, 0));
  const std::vector<Point> loopPoints = loop.polyline();
  expectDyadicPointsOnCurve(loop, loopPoints);
  EXPECT_EQ(Curve::cubicCurvePolyline(loop.p0, *loop.c0, *loop.c1, loop.p1, 1.0001), loopPoints);
}

TEST(CurvePolylineTest, CuspsAndHugeCoordinatesEnd) {
  // Both derivatives vanish at parameter 0.5, which puts a true cusp at (0.5, 0.75), where halving
  // has no steady direction to settle on.
  const Curve cusp(Point(0, 0), Point(1, 1), Point(0, 1), Point(1, 0));
  expectDyadicPointsOnCurve(cusp, cusp.polyline());
  // Squares of such coordinates overflow to infinity, and those of the tiny curve below underflow
  // to zero. Only termination and two or more points are asked for.
  const Curve huge = cusp.transformed(Transform::scaling(1e300, 1e300));
  EXPECT_GE(huge.polyline().size(), 2u);
  const Curve tiny = cusp.transformed(Transform::scaling(1e-300, 1e-300));
  EXPECT_GE(tiny.polyline().size(), 2u);
}

TEST(CurvePolylineTest, FlatnessAtOrBelowOneIsRefused) {
  const Curve quad(Point(0, 0), Point(1, 1), Point(2, 0));
  // 1.0 is the boundary and is itself refused. NaN needs its own case because a plain "flatness <=
  // 1" test is false for it.
  for (double flatness : {1.0, 0.5, -1.0, std::nan("")}) {
    EXPECT_THROW((void)quad.polyline(flatness), PreconditionError) << flatness;
    EXPECT_THROW((void)Curve::quadraticCurvePolyline(quad.p0, *quad.c0, quad.p1, flatness),
                 PreconditionError);
    EXPECT_THROW((void)Curve::cubicCurvePolyline(quad.p0, *quad.c0, *quad.c0, quad.p1, flatness),
                 PreconditionError);
  }
}

}  // namespace
}  // namespace bvx
