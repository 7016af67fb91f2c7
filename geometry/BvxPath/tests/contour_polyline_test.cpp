// Flattening a contour into one polyline.
#include <gtest/gtest.h>

#include <limits>

#include "ContourTestSupport.h"

namespace bvx {
namespace {

TEST(ContourPolylineTest, StraightContoursGiveTheirVertices) {
  EXPECT_EQ(Contour(Point(3, 4), {}).polyline(), std::vector<Point>{Point(3, 4)});
  const Contour square = contour_test::square();
  const std::vector<Point> corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_EQ(square.polyline(), corners);
  // The argument bears only on curved parts; lines give their end points whatever it is.
  EXPECT_EQ(square.polyline(1.5), corners);
}

TEST(ContourPolylineTest, CurvesAreChainedWithoutRepeatingJunctions) {
  const Contour contour(Point(0, 0), {Contour::Component(Point(1, 1), Point(2, 0)),
                                      Contour::Component(Point(3, -1), Point(4, 1), Point(5, 0)),
                                      Contour::Component(Point(0, 0))});
  // Each curve's own polyline begins with the point where the curve before it ended, so that first
  // point is skipped below and every junction appears once.
  std::vector<Point> expected{Point(0, 0)};
  const std::vector<Point> quadratic =
      Curve::quadraticCurvePolyline(Point(0, 0), Point(1, 1), Point(2, 0), 1.0001);
  const std::vector<Point> cubic =
      Curve::cubicCurvePolyline(Point(2, 0), Point(3, -1), Point(4, 1), Point(5, 0), 1.0001);
  expected.insert(expected.end(), quadratic.begin() + 1, quadratic.end());
  expected.insert(expected.end(), cubic.begin() + 1, cubic.end());
  expected.push_back(Point(0, 0));
  EXPECT_EQ(contour.polyline(), expected);
  // Passing 1.0001 gives the same points as passing nothing.
  EXPECT_EQ(contour.polyline(1.0001), expected);
  EXPECT_EQ(contour.polyline().back(), contour.start);
  // A larger value allows a coarser polyline, hence fewer points.
  EXPECT_LT(contour.polyline(1.01).size(), expected.size());
}

TEST(ContourPolylineTest, CurveWithNaNContributesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Contour contour(Point(0, 0), {Contour::Component(Point(nan, 1), Point(2, 0)),
                                      Contour::Component(Point(3, 0))});
  // The quadratic with the NaN control point is left out together with its finite end (2, 0), and
  // the line after it still adds (3, 0).
  EXPECT_EQ(contour.polyline(), (std::vector<Point>{{0, 0}, {3, 0}}));
}

}  // namespace
}  // namespace bvx
