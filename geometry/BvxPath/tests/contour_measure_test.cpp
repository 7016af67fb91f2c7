// Lengths and areas of contours, and the agreement between the sign of the area and the
// winding a ray from inside counts through the directed intersections.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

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

// The cheap sign of the area must give the same answer as the integrals wherever they are
// summed: a triangle whose long side, a quadratic or a cubic, bends inwards by more and more
// until the area turns negative, closed or left open, either way round, at sizes 1e-2 to
// 1e7, far from the origin and near it. Wrong bulge weights move the turning point, and a
// too narrow error bound shows near it.
TEST(ContourMeasureTest, NegativeSignedAreaAgreesWithTheIntegrals) {
  struct Placement {
    double scale;
    double offset;
  };
  // clang-format off
  const Placement placements[] = {
      {1, 0}, {1e-2, 0}, {1e7, 0}, {1, 1e6}, {1e-2, 1e5}, {1e7, 1e7}, {3, -2.5e7},
  };
  // clang-format on
  std::size_t negative = 0;
  std::size_t positive = 0;
  for (const Placement& placement : placements) {
    const auto at = [&placement](double x, double y) {
      return Point(placement.offset + placement.scale * x, placement.offset - placement.scale * y);
    };
    for (int step = 0; step <= 400; ++step) {
      const double bend = step / 200.0;
      const Point inward(-bend, -bend);
      for (int shape = 0; shape < 4; ++shape) {
        const bool cubic = shape % 2 == 0;
        const bool closed = shape < 2;
        std::vector<Contour::Component> components{Contour::Component(at(1, 0))};
        if (cubic) {
          components.emplace_back(at(2.0 / 3 + inward.x, 1.0 / 3 + inward.y),
                                  at(1.0 / 3 + inward.x, 2.0 / 3 + inward.y), at(0, 1));
        } else {
          components.emplace_back(at(0.5 + inward.x, 0.5 + inward.y), at(0, 1));
        }
        components.emplace_back(closed ? at(0, 0) : at(0, 1e-9));
        Contour contour(at(0, 0), std::move(components));
        for (int turn = 0; turn < 2; ++turn) {
          const double area = contour.signedArea();
          ASSERT_EQ(contour.hasNegativeSignedArea(), area < 0)
              << "scale " << placement.scale << " offset " << placement.offset << " bend " << bend
              << " shape " << shape << " turn " << turn << " area " << area;
          if (turn == 0 && closed) ++(area < 0 ? negative : positive);
          contour.reverse();
        }
      }
    }
  }
  // The bending turned the closed triangles' area over, as given, at every placement.
  EXPECT_GT(negative, 7 * 2 * 100u);
  EXPECT_GT(positive, 7 * 2 * 100u);
}

// Where the integrals alone can tell, they do: a contour that ends elsewhere than its start,
// one that runs back over itself (no area, whichever sign its rounding leaves), one with a
// coordinate that is not a number.
TEST(ContourMeasureTest, NegativeSignedAreaOfDoubtfulContours) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // clang-format off
  const Contour contours[] = {
      Contour(Point(0, 0), {Contour::Component(Point(4, 0)), Contour::Component(Point(4, 3))}),
      Contour(Point(1e7, 1e7), {Contour::Component(Point(2e7, 1e7 + 0.1), Point(3e7, 1e7)),
                                Contour::Component(Point(2e7, 1e7 + 0.1), Point(1e7, 1e7))}),
      Contour(Point(0.1, 0.7), {Contour::Component(Point(0.3, 0.9), Point(0.2, 0.4), Point(0.6, 0.3)),
                                Contour::Component(Point(0.1, 0.7))}),
      Contour(Point(0, 0), {Contour::Component(Point(nan, 1), Point(2, 2), Point(3, 0)),
                            Contour::Component(Point(0, 0))}),
      Contour(Point(0, 0), {Contour::Component(Point(1, -1)), Contour::Component(Point(2, 0)),
                            Contour::Component(Point(1, 1)), Contour::Component(Point(0, 0))}),
  };
  // clang-format on
  for (const Contour& contour : contours) {
    EXPECT_EQ(contour.hasNegativeSignedArea(), contour.signedArea() < 0) << contour.signedArea();
    const Contour reversed = contour.reversed();
    EXPECT_EQ(reversed.hasNegativeSignedArea(), reversed.signedArea() < 0) << reversed.signedArea();
  }
}

}  // namespace
}  // namespace bvx
