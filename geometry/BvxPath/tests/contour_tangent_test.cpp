// Tangents, normals, curvature, total turning, end directions and nearest points of
// contours.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ContourTestSupport.h"

namespace bvx {
namespace {

using contour_test::square;

// Checks the direction, turning and distance queries of contours against values worked out by
// hand. The shared contour is open, two perpendicular segments of length 10, and the contour
// parameter gives each an equal half: 0 to 0.5 for the first, 0.5 to 1 for the second. Other tests
// build their own contours for what it cannot show: no curves at all, curved edges and coinciding
// control points.
const Contour corner =
    Contour::fromPolyLinearPoints(Point(0, 0), std::vector<Point>{{10, 0}, {10, 10}});

TEST(ContourTangentTest, DerivativesAreTakenAlongTheContourParameter) {
  // Each curve covers half the parameter range, so the derivative is twice the curve's own: (10,
  // 0) becomes (20, 0). The normal is the tangent (x, y) turned to (-y, x), at the same length.
  EXPECT_EQ(corner.tangentVector(0.25), Vector(20, 0));
  EXPECT_EQ(corner.normalVector(0.25), Vector(0, 20));
  EXPECT_EQ(corner.tangentValue(0.75), (Curve::Delta{0, 20}));
  EXPECT_EQ(corner.normalValue(0.75), (Curve::Delta{-20, 0}));
  EXPECT_EQ(corner.tangentUnitVector(0.25), Vector(1, 0));
  EXPECT_EQ(corner.normalUnitVector(0.25), Vector(0, 1));
  EXPECT_EQ(corner.tangentUnitValue(0.75), (Curve::Delta{0, 1}));
  EXPECT_EQ(corner.normalUnitValue(0.75), (Curve::Delta{-1, 0}));
  // A joint's parameter belongs to the curve that starts there, hence the second segment's
  // direction. The line runs from the contour's point to that point plus the derivative: (10, 0) +
  // (0, 20) = (10, 20).
  EXPECT_EQ(corner.tangent(0.5), Curve(Point(10, 0), Point(10, 20)));
  EXPECT_EQ(corner.normal(0.5), Curve(Point(10, 0), Point(-10, 0)));
  EXPECT_EQ(corner.tangentUnit(0.25), corner.curve(0).tangentUnit(0.5));
  EXPECT_EQ(corner.normalUnit(0.75), corner.curve(1).normalUnit(0.5));
  EXPECT_EQ(corner.curvature(0.3), 0);
}

TEST(ContourTangentTest, ContourWithoutCurvesHasNoDirection) {
  const Contour point(Point(3, 4), {});
  EXPECT_EQ(point.tangent(0.5), Curve(Point(3, 4), Point(3, 4)));
  EXPECT_EQ(point.normal(0.5), Curve(Point(3, 4), Point(3, 4)));
  EXPECT_EQ(point.tangentVector(0.5), Vector::zero);
  EXPECT_EQ(point.normalValue(0.5), (Curve::Delta{0, 0}));
  // A zero vector cannot be normalized, so the unit forms come back empty, whereas the two end
  // directions below answer with the zero vector.
  EXPECT_FALSE(point.tangentUnitVector(0.5).has_value());
  EXPECT_FALSE(point.normalUnitValue(0.5).has_value());
  EXPECT_FALSE(point.tangentUnit(0.5).has_value());
  EXPECT_EQ(point.tangentUnitVectorAtStart(0), Vector::zero);
  EXPECT_EQ(point.tangentUnitVectorAtEnd(0), Vector::zero);
  EXPECT_TRUE(std::isnan(point.curvature(0.5)));
  EXPECT_EQ(point.totalCurvature(), 0);
  EXPECT_EQ(point.nearestParameter(Point(0, 0)), 0);
  EXPECT_EQ(point.distance(Point(0, 0)), 5);
}

TEST(ContourTangentTest, TotalCurvature) {
  // +π/2 at the corner, −π/2 for the last curve paired with the first.
  EXPECT_EQ(corner.totalCurvature(), 0);
  EXPECT_DOUBLE_EQ(square().totalCurvature(), 2 * std::numbers::pi);
  EXPECT_DOUBLE_EQ(square().reversed().totalCurvature(), -2 * std::numbers::pi);

  // Smooth joints between the cubics of a circle turn by nothing, even where rounding
  // puts the dot product of the unit tangents a hair above 1.
  const Contour circle =
      Contour::arc(Point(1, 2), Point(4, 2), Point(4, 2), Contour::JoinDirection::counterClockwise);
  // A counterClockwise winding goes with negative curvature here: the sign is positive for a turn
  // from +x towards +y, as at the corner. The radius is 3, hence -1/3.
  EXPECT_EQ(circle.winding(), Contour::Winding::counterClockwise);
  EXPECT_NEAR(circle.totalCurvature(), -2 * std::numbers::pi, 1e-2);
  EXPECT_NEAR(circle.curvature(0.3), -1.0 / 3, 1e-2);
}

TEST(ContourTangentTest, EndDirectionsSkipPointsWithinTheTolerance) {
  // The first control point lies on the start, so the direction is taken to the next point that
  // differs, (3, 4).
  const Contour flatStart(Curve(Point(0, 0), Point(0, 0), Point(3, 4), Point(6, 0)));
  EXPECT_EQ(flatStart.tangentUnitVectorAtStart(0), Vector(3, 4).normalized());
  EXPECT_EQ(flatStart.tangentUnitVectorAtEnd(0), Vector(3, -4).normalized());
  const Contour dot(Curve(Point(1, 1), Point(1, 1), Point(1, 1), Point(1, 1)));
  EXPECT_EQ(dot.tangentUnitVectorAtStart(0), Vector::zero);
  EXPECT_EQ(dot.tangentUnitVectorAtEnd(0), Vector::zero);

  const Contour nearStart =
      Contour::fromPolyLinearPoints(Point(0, 0), std::vector<Point>{{1, 0.5}, {1, 3}, {4, 3}});
  // The tolerance applies to each axis and includes its bound: (1, 0.5) is farther than 1 from the
  // start, yet neither coordinate differs by more than 1, so it is skipped.
  EXPECT_EQ(nearStart.tangentUnitVectorAtStart(1), Vector(1, 3).normalized());
  EXPECT_EQ(nearStart.tangentUnitVectorAtStart(0), Vector(1, 0.5).normalized());
  EXPECT_EQ(nearStart.tangentUnitVectorAtEnd(2.9), Vector(Point(1, 3), Point(4, 3)).normalized());
  // Seen from the end (4, 3), both middle points differ by exactly 3 in x. At 2.9 the nearer one
  // still counts; at 3 both are skipped and the direction comes from (0, 0).
  EXPECT_EQ(nearStart.tangentUnitVectorAtEnd(3), Vector(Point(0, 0), Point(4, 3)).normalized());
}

TEST(ContourTangentTest, NearestPointPrefersTheEarliestCurveOnATie) {
  // Both segments are 5 away, at 0.25 and at 0.75, and the earlier wins.
  EXPECT_EQ(corner.nearestParameter(Point(5, 5)), 0.25);
  EXPECT_EQ(corner.distance(Point(5, 5)), 5);
  // The nearest point (10, 7) is 0.7 along the second curve, so the parameter is (1 + 0.7) / 2 =
  // 0.85.
  EXPECT_EQ(corner.nearestParameter(Point(12, 7)), 0.85);
  EXPECT_EQ(corner.distance(Point(12, 7)), 2);
  EXPECT_EQ(corner.distance(Point(-3, -4)), 5);
}

}  // namespace
}  // namespace bvx
