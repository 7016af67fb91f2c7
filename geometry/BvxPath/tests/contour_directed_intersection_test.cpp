// Directed intersections of a curve with a contour: the sense of each crossing, grazing
// curves, corners crossed or touched, and meetings where the contour has no direction.
#include <gtest/gtest.h>

#include <cmath>

#include "ContourTestSupport.h"

namespace bvx {
namespace {

using contour_test::square;
using Directed = Contour::DirectedIntersection;

constexpr double halfRoot2 = 0.7071067811865475;

TEST(ContourDirectedIntersectionTest, RightAngleCrossingInBothDirections) {
  const Curve up(Point(5, -5), Point(5, 5));
  const std::vector<Directed> hits = square().directedIntersections(up);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].t, 0.125);
  EXPECT_EQ(hits[0].u, 0.5);
  EXPECT_EQ(hits[0].p, Point(5, 0));
  EXPECT_EQ(hits[0].in, 1);
  EXPECT_EQ(hits[0].out, 1);
  EXPECT_EQ(hits[0].winding, 1);

  const std::vector<Directed> back = square().directedIntersections(up.reversed());
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].in, -1);
  EXPECT_EQ(back[0].winding, -1);
}

TEST(ContourDirectedIntersectionTest, GrazingCurveCountsAsNeitherSide) {
  // Crosses the bottom side at x = 5 with a sine of 2.5e-5, inside the 1e-4 band.
  const Curve grazing(Point(3, -0.00005), Point(7, 0.00005));
  const std::vector<Directed> hits = square().directedIntersections(grazing);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].in, 2.5e-5, 1e-12);
  EXPECT_EQ(hits[0].winding, 0);
}

TEST(ContourDirectedIntersectionTest, CornersAreCrossedOrTouchedOnce) {
  // Into the square through its corner (10, 0): the arriving and leaving sides lie on
  // opposite sides of the line.
  const std::vector<Directed> crossing =
      square().directedIntersections(Curve(Point(11, -1), Point(9, 1)));
  ASSERT_EQ(crossing.size(), 1u);
  EXPECT_EQ(crossing[0].t, 0.25);
  EXPECT_NEAR(crossing[0].in, halfRoot2, 1e-15);
  EXPECT_NEAR(crossing[0].out, halfRoot2, 1e-15);
  EXPECT_EQ(crossing[0].winding, 1);

  // Along the outside of the corner: both sides lie on the same side of the line.
  const std::vector<Directed> touching =
      square().directedIntersections(Curve(Point(9, -1), Point(11, 1)));
  ASSERT_EQ(touching.size(), 1u);
  EXPECT_NEAR(touching[0].in, -halfRoot2, 1e-15);
  EXPECT_NEAR(touching[0].out, halfRoot2, 1e-15);
  EXPECT_EQ(touching[0].winding, 0);
}

TEST(ContourDirectedIntersectionTest, RunningAlongASideJudgesItsTwoEnds) {
  // The collinear stretch itself yields nothing; the two corners that end it give the
  // rows (≈0, +) → +1 and (−, ≈0) → −1 of the rule, summing to 0: the square comes back
  // to the side it came from.
  const std::vector<Directed> hits =
      square().directedIntersections(Curve(Point(-5, 0), Point(15, 0)));
  ASSERT_EQ(hits.size(), 2u);
  int total = 0;
  for (const Directed& hit : hits) {
    if (hit.p == Point(0, 0)) {
      EXPECT_EQ(hit.in, 0);
      EXPECT_EQ(hit.out, 1);
      EXPECT_EQ(hit.winding, 1);
    } else {
      EXPECT_EQ(hit.p, Point(10, 0));
      EXPECT_EQ(hit.in, -1);
      EXPECT_EQ(hit.out, 0);
      EXPECT_EQ(hit.winding, -1);
    }
    total += hit.winding;
  }
  EXPECT_EQ(total, 0);

  // A straight outline through the opposite corners passes from one side to the other.
  const Contour zigzag =
      Contour::fromPolyLinearPoints(Point(0, 5), std::vector<Point>{{2, 0}, {4, 0}, {6, -5}});
  int across = 0;
  for (const Directed& hit : zigzag.directedIntersections(Curve(Point(-5, 0), Point(15, 0)))) {
    across += hit.winding;
  }
  EXPECT_EQ(std::abs(across), 1);
}

TEST(ContourDirectedIntersectionTest, EndsOfOpenContoursAndVanishingTangents) {
  // The cubic's first control point sits on its start: no direction there, and the first
  // point of an open contour has no neighbour.
  const Contour cusp(Curve(Point(0, 0), Point(0, 0), Point(5, 5), Point(10, 0)));
  const std::vector<Directed> hits = cusp.directedIntersections(Curve(Point(-1, 1), Point(1, -1)));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].in, 0);
  EXPECT_EQ(hits[0].out, 0);
  EXPECT_EQ(hits[0].winding, 0);

  EXPECT_TRUE(
      Contour(Point::zero, {}).directedIntersections(Curve(Point(-1, 0), Point(1, 0))).empty());
}

}  // namespace
}  // namespace bvx
