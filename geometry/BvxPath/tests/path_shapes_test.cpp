// Shape builders: start points, directions, segment lists, the rounded-corner constant and
// the degenerate arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "BvxPath/Path.h"
#include "PathTestSupport.h"

namespace bvx {
namespace {

using path_test::lines;

// Builds paths from small literal arguments and compares their start points, segments, bounds and
// winding with values worked out by hand. The tests share no state; onlyContour checks that a
// builder made a single contour and hands it on, and lines supplies the expected straight-sided
// one. Equalities between builders, such as circle against ellipse or marker against polygon, tie
// their special cases together. The constant k is the length of a control arm as a fraction of the
// corner radius.
constexpr double k = 0.552284749830793;

// The result refers into the path, so a caller passing a temporary must use it within the same
// statement or copy it.
const Contour& onlyContour(const Path& path) {
  EXPECT_EQ(path.contours().size(), 1u);
  return path.contours().front();
}

TEST(PathShapes, RectangleRunsClockwiseFromTheMinimumCorner) {
  const Path path = Path::rectangle(Rectangle(0, 0, 10, 5));
  EXPECT_EQ(onlyContour(path), lines({{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}));
  EXPECT_EQ(path.bounds(), Rectangle(0, 0, 10, 5));
  // Clockwise holds for y growing downward: the outline goes right along y = 0, then towards
  // larger y.
  EXPECT_EQ(onlyContour(path).winding(), Contour::Winding::clockwise);
  // A negative width spans the same area, x from 0 to 10, and must not change the start or
  // direction.
  EXPECT_EQ(Path::rectangle(Rectangle(10, 0, -10, 5)).contours(), path.contours());
  // A zero-size rectangle keeps its four sides.
  EXPECT_EQ(onlyContour(Path::rectangle(Rectangle(2, 3, 0, 0))).components.size(), 4u);
}

TEST(PathShapes, RoundedRectangleCornersUseTheFixedArmConstant) {
  const Path path = Path::rectangle(Rectangle(0, 0, 10, 10), 2, 2);
  const Contour& contour = onlyContour(path);
  EXPECT_EQ(contour.start, Point(2, 0));
  ASSERT_EQ(contour.components.size(), 8u);
  EXPECT_EQ(contour.components[0], Contour::Component(Point(8, 0)));
  // Leaving (8, 0), the arms have length 2k, about 1.105, which puts the control points near
  // (9.105, 0) and (10, 0.895).
  EXPECT_EQ(contour.components[1],
            Contour::Component(Point(8 + 2 * k, 0), Point(10, 2 - 2 * k), Point(10, 2)));
  EXPECT_EQ(contour.components[7],
            Contour::Component(Point(0, 2 - 2 * k), Point(2 - 2 * k, 0), Point(2, 0)));
  EXPECT_TRUE(contour.isClosed());
  EXPECT_EQ(contour.winding(), Contour::Winding::clockwise);
}

TEST(PathShapes, RoundedRectangleRadiiAreClampedAndZeroSidesLeftOut) {
  const Rectangle square(0, 0, 10, 10);
  const Contour clamped = onlyContour(Path::rectangle(square, 100, 1));
  // The x radius 100 is cut to half the width, 5, so the outline starts at the middle of the top
  // edge.
  EXPECT_EQ(clamped.start, Point(5, 0));
  // Top and bottom sides vanish; the left and right ones (length 8) stay.
  ASSERT_EQ(clamped.components.size(), 6u);
  EXPECT_EQ(clamped.components[1], Contour::Component(Point(10, 9)));
  EXPECT_EQ(clamped.components[4], Contour::Component(Point(0, 1)));

  // One radius of zero or less is enough to give square corners, although the other is 3.
  for (const double radius : {0.0, -1.0}) {
    EXPECT_EQ(Path::rectangle(square, radius, 3), Path::rectangle(square)) << radius;
  }
  // A NaN radius counts as the half extent: an ellipse.
  EXPECT_EQ(Path::rectangle(square, std::nan(""), std::nan("")), Path::ellipse(square));
}

TEST(PathShapes, CircleIsFourQuarterCubicsFromTheTop) {
  const Path circle = Path::circle({0, 0}, 1);
  const Contour& contour = onlyContour(circle);
  EXPECT_EQ(contour.start, Point(0, -1));
  const std::vector<Point> ends{{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  ASSERT_EQ(contour.components.size(), ends.size());
  for (std::size_t i = 0; i < ends.size(); ++i) {
    EXPECT_EQ(contour.components[i].p, ends[i]);
    EXPECT_TRUE(contour.components[i].c1.has_value());
  }
  EXPECT_EQ(contour.components[0].c0, Point(k, -1));
  EXPECT_EQ(circle.bounds(), Rectangle(-1, -1, 2, 2));
  EXPECT_EQ(contour.winding(), Contour::Winding::clockwise);
  EXPECT_EQ(Path::ellipse({0, 0}, 1, 1), circle);
}

TEST(PathShapes, CircleOfRadiusZeroIsAPointRectangle) {
  EXPECT_EQ(onlyContour(Path::circle({3, 3}, 0)), lines({{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}));
}

TEST(PathShapes, EllipseStartsAtTheTopCentre) {
  const Contour contour = onlyContour(Path::ellipse(Rectangle(0, 0, 4, 2)));
  EXPECT_EQ(contour.start, Point(2, 0));
  ASSERT_EQ(contour.components.size(), 4u);
  EXPECT_EQ(contour.components[0].p, Point(4, 1));
}

TEST(PathShapes, RegularPolygonRunsCounterClockwiseFromAngleZero) {
  const Contour square = onlyContour(Path::polygon(Point(0, 0), 1, 4));
  EXPECT_EQ(square.start, Point(1, 0));
  ASSERT_EQ(square.components.size(), 4u);
  const std::vector<Point> vertices{{0, -1}, {-1, 0}, {0, 1}};
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // Sines and cosines of multiples of a quarter turn are not exactly 0 in floating point, hence
    // the tolerance.
    EXPECT_TRUE(square.components[i].p.isApproximatelyEqual(vertices[i], 1e-15)) << i;
  }
  EXPECT_EQ(square.components[3].p, Point(1, 0));
  EXPECT_EQ(square.winding(), Contour::Winding::counterClockwise);
  EXPECT_EQ(Path::polygon(Point(0, 0), 1, 2), Path());
  EXPECT_EQ(Path::polygon(Point(0, 0), 1, -5), Path());
}

TEST(PathShapes, MarkerTurnsPolygonsAndBecomesACircleFromHundredSides) {
  // The angle turns the first vertex from (1, 0) towards positive y, opposite to the order in
  // which the vertices run.
  const Contour turned = onlyContour(Path::marker({0, 0}, 1, 4, std::numbers::pi / 2));
  EXPECT_TRUE(turned.start.isApproximatelyEqual(Point(0, 1), 1e-15));
  // The angle 1.0 has no effect once the marker is a circle.
  EXPECT_EQ(Path::marker({0, 0}, 1, 100, 1.0), Path::circle({0, 0}, 1));
  EXPECT_EQ(onlyContour(Path::marker({0, 0}, 1, 99, 0)).components.size(), 99u);
  EXPECT_EQ(Path::marker({2, 2}, 1, 5, 0), Path::polygon(Point(2, 2), 1, 5));
  EXPECT_EQ(Path::marker({0, 0}, 1, 2, 0), Path());
}

TEST(PathShapes, PointListShapes) {
  const std::vector<Point> triangle{{0, 0}, {1, 0}, {0, 1}};
  EXPECT_EQ(onlyContour(Path::polygon(triangle)), lines({{0, 0}, {1, 0}, {0, 1}, {0, 0}}));
  // The last point repeats the first, so no closing segment is added: two segments, not three.
  const std::vector<Point> closedAlready{{0, 0}, {1, 0}, {0, 0}};
  EXPECT_EQ(onlyContour(Path::polygon(closedAlready)).components.size(), 2u);
  EXPECT_EQ(onlyContour(Path::polyline(triangle)), lines({{0, 0}, {1, 0}, {0, 1}}));
  // A single point still gives a contour, with a start and no segments, whereas an empty list
  // gives an empty path.
  EXPECT_EQ(onlyContour(Path::polyline(std::vector<Point>{{0, 0}})), Contour({0, 0}, {}));
  EXPECT_EQ(Path::polyline(std::vector<Point>{}), Path());
  EXPECT_EQ(Path::polygon(std::vector<Point>{}), Path());
  EXPECT_EQ(onlyContour(Path::line({1, 1}, {1, 1})), lines({{1, 1}, {1, 1}}));
  EXPECT_EQ(Path::line({0, 0}, {3, 4}).bounds(), Rectangle(0, 0, 3, 4));
}

}  // namespace
}  // namespace bvx
