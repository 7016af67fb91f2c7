// Lengths and areas of contours, and the agreement between the sign of the area and the
// winding a ray from inside counts through the directed intersections.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "BvxPrimitive/Error.h"
#include "ContourTestSupport.h"

namespace bvx {
namespace {

using contour_test::square;

TEST(ContourMeasureTest, ContourWithoutComponentsMeasuresZero) {
  const Contour point(Point(3, 4), {});
  EXPECT_EQ(point.length(), 0);
  EXPECT_EQ(point.underEstimatedLength(), 0);
  EXPECT_EQ(point.overEstimatedLength(), 0);
  EXPECT_EQ(point.length(ParameterRange(0, 1)), 0);
  EXPECT_EQ(point.controlPolygon(), std::vector<Point>{Point(3, 4)});
  EXPECT_EQ(point.connectionPolygon(), std::vector<Point>{Point(3, 4)});
  EXPECT_EQ(point.signedArea(), 0);
  EXPECT_EQ(point.area(), 0);
  EXPECT_EQ(point.underEstimatedSignedArea(), 0);
  EXPECT_EQ(point.overEstimatedArea(), 0);
}

TEST(ContourMeasureTest, SquareOfLines) {
  const Contour closed = square();
  const std::vector<Point> corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_EQ(closed.length(), 40);
  EXPECT_EQ(closed.underEstimatedLength(), 40);
  EXPECT_EQ(closed.overEstimatedLength(), 40);
  EXPECT_EQ(closed.signedArea(), -100);
  EXPECT_EQ(closed.area(), 100);
  EXPECT_EQ(closed.controlPolygon(), corners);
  EXPECT_EQ(closed.connectionPolygon(), corners);

  // Without its closing line: the missing left side runs along x = 0 and adds nothing.
  Contour open = closed;
  open.components.pop_back();
  EXPECT_EQ(open.signedArea(), -100);
  EXPECT_EQ(open.controlPolygon(), corners);
  EXPECT_EQ(open.connectionPolygon(), corners);
  EXPECT_EQ(open.controlPolygonSignedArea(), -100);
}

TEST(ContourMeasureTest, PolygonEstimatesBracketTheCurvedArea) {
  // A closed quadratic bump below the chord (0,0)-(2,0) (y grows downwards): control
  // polygon area 2, connection polygon area 0 (the chord back and forth), exact area 4/3.
  const Contour bump(
      Point::zero, {Contour::Component(Point(1, 2), Point(2, 0)), Contour::Component(Point(0, 0))});
  EXPECT_DOUBLE_EQ(bump.signedArea(), 4.0 / 3.0);
  EXPECT_EQ(bump.controlPolygonSignedArea(), 2);
  EXPECT_EQ(bump.connectionPolygonSignedArea(), 0);
  EXPECT_EQ(bump.underEstimatedSignedArea(), 0);
  EXPECT_EQ(bump.overEstimatedSignedArea(), 2);
  EXPECT_EQ(bump.reversed().underEstimatedSignedArea(), -2);
  EXPECT_EQ(bump.underEstimatedArea(), 0);
  EXPECT_EQ(bump.overEstimatedArea(), 2);
  EXPECT_EQ(bump.overEstimatedLength(), 2 * std::sqrt(5.0) + 2);
  EXPECT_EQ(bump.underEstimatedLength(), 4);
  EXPECT_EQ(bump.controlPolygon(), (std::vector<Point>{{0, 0}, {1, 2}, {2, 0}, {0, 0}}));
}

TEST(ContourMeasureTest, LengthOfRanges) {
  const Contour closed = square();
  EXPECT_EQ(closed.length(ParameterRange(0, 1)), closed.length());
  EXPECT_EQ(closed.length(ParameterRange(0.25, 0.25)), 0);
  EXPECT_EQ(closed.length(ParameterRange(0.125, 0.625)), 20);
  // Beyond the end: the last curve extended by its own line.
  EXPECT_EQ(closed.length(ParameterRange(0.75, 1.25)), 20);

  const Contour curved(Point::zero, {Contour::Component(Point(1, 2), Point(2, 0)),
                                     Contour::Component(Point(3, 2), Point(4, 0))});
  EXPECT_DOUBLE_EQ(curved.length(ParameterRange(0, 1)),
                   curved.curve(0).length() + curved.curve(1).length());
  EXPECT_THROW((void)curved.length(ParameterRange(0, 1e300)), PreconditionError);
}

TEST(ContourMeasureTest, PointAlongContour) {
  const Contour line = Contour::fromPolyLinearPoints(Point::zero, std::vector<Point>{{10, 0}});
  EXPECT_EQ(line.pointAlongContour(0, 0.3, 0.001), 0.3);
  EXPECT_EQ(line.pointAlongContour(2.5, 0, 1e-9), 0.25);
  EXPECT_EQ(line.pointAlongContour(-2.5, 0.5, 1e-9), 0.25);
  // Not clamped: walking past the end extends the last curve.
  EXPECT_EQ(line.pointAlongContour(5, 0.75, 1e-9), 1.25);

  const Contour closed = square();
  const double p = closed.pointAlongContour(15, 0, 1e-9);
  EXPECT_NEAR(p, 0.375, 1e-9);
  // A contour without length cannot be walked: the walk stays where it began.
  EXPECT_EQ(Contour(Point(1, 1), {Contour::Component(Point(1, 1))}).pointAlongContour(3, 0.5, 1e-9),
            0.5);
  EXPECT_EQ(Contour(Point(1, 1), {}).pointAlongContour(3, 0.5, 1e-9), 0.5);
}

TEST(ContourMeasureTest, HugeAndTinyCoordinatesScaleExactly) {
  // Powers of two scale every step of the integral exactly.
  for (double scale : {0x1p-60, 0x1p60}) {
    const Contour scaled = square().transformed(Transform::scaling(scale, scale));
    EXPECT_EQ(scaled.signedArea(), -100 * scale * scale) << scale;
    EXPECT_EQ(scaled.length(), 40 * scale) << scale;
    EXPECT_EQ(scaled.winding(), Contour::Winding::clockwise) << scale;
  }
}

// The winding number of the origin inside a random star-shaped closed contour, counted by
// the directed crossings of a long ray, is ±1 with the sign of the contour's area.
TEST(ContourMeasureTest, RayWindingAgreesWithTheSignOfTheArea) {
  std::mt19937_64 random(0x5eed2);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  for (int round = 0; round < 300; ++round) {
    Contour contour = contour_test::randomStarContour(random, 3 + round % 9, 1);
    if (round % 2 == 1) contour.reverse();
    const double direction = angle(random);
    const Curve ray(Point::zero, Point(10 * std::cos(direction), 10 * std::sin(direction)));
    int winding = 0;
    for (const Contour::DirectedIntersection& crossing : contour.directedIntersections(ray)) {
      winding += crossing.winding;
    }
    const double area = contour.signedArea();
    ASSERT_EQ(winding, area < 0 ? -1 : 1) << "round " << round << " area " << area;
    ASSERT_EQ(contour.winding(),
              area < 0 ? Contour::Winding::clockwise : Contour::Winding::counterClockwise);
  }
}

}  // namespace
}  // namespace bvx
