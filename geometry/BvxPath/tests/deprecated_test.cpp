// The deprecated convenience forms: the few that compute something of their own (the
// regular polygon, the rectangle intersection fallback) and a sample of the forwards.
#include <gtest/gtest.h>

#include <vector>

#include "BvxPath/Deprecated.h"
#include "PathTestSupport.h"

// These tests call the deprecated forms on purpose.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace bvx {
namespace {

using namespace deprecated;

TEST(DeprecatedForms, RegularPolygon) {
  EXPECT_TRUE(regularPolygon(Point(0, 0), 1, 0).isEmpty());
  EXPECT_TRUE(regularPolygon(Point(0, 0), 1, 1).isEmpty());
  // Four sides need five expected points, as the last repeats the first. The tolerance absorbs the
  // rounding of sines and cosines, which miss zero by about 1e-16 at quarter turns.
  const Path square = regularPolygon(Point(0, 0), 1, 4);
  ASSERT_EQ(square.contours().size(), 1u);
  const Contour& contour = square.contours().front();
  EXPECT_TRUE(contour.isClosed());
  const Contour expected = path_test::lines({{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}});
  EXPECT_TRUE(contour.isApproximatelyEqual(expected, 1e-15));
  EXPECT_EQ(contour.winding(), Contour::Winding::counterClockwise);
}

TEST(DeprecatedForms, RectangleIntersection) {
  const Rectangle a(0, 0, 10, 10);
  const Rectangle overlapping(5, 5, 10, 10);
  EXPECT_EQ(intersectionOf(a, overlapping), *a.intersection(overlapping));
  // Touching along an edge is a zero-width overlap, not the fallback.
  const Rectangle touching(10, 2, 5, 5);
  EXPECT_EQ(intersectionOf(a, touching), Rectangle(10, 2, 0, 5));
  // Apart: zero size at half the signed overlap extents.
  const Rectangle apart(20, 30, 5, 5);
  // On x the overlap runs from 20 back to 10, an extent of -10, and on y from 30 back to 10, an
  // extent of -20. Their halves give the point (-5, -10).
  EXPECT_EQ(intersectionOf(a, apart), Rectangle(Point(-5, -10), Size::zero));
  Rectangle formed = a;
  formIntersection(formed, apart);
  EXPECT_EQ(formed, Rectangle(Point(-5, -10), Size::zero));
  // The rectangle still holds the fallback from the call before, so the union starts from that
  // zero-sized rectangle and not from a.
  formUnion(formed, a);
  EXPECT_EQ(formed, Rectangle(Point(-5, -10), Size::zero).unionWith(a));
  EXPECT_EQ(unionOf(a, apart), a.unionWith(apart));
}

TEST(DeprecatedForms, InsetsAndEdges) {
  // The sides go in as top, left, bottom, right, while Inset's own constructor takes left, right,
  // top, bottom. Four different values make a swapped pair show up.
  const Inset inset = insetFromSides(1, 2, 3, 4);
  EXPECT_EQ(inset, Inset(2, 4, 1, 3));
  EXPECT_EQ(top(inset), 1);
  EXPECT_EQ(left(inset), 2);
  EXPECT_EQ(bottom(inset), 3);
  EXPECT_EQ(right(inset), 4);
  EXPECT_EQ(edge::left, Rectangle::Edge::minX);
  // The bottom edge is the one with the largest y, since y grows downwards here.
  EXPECT_EQ(edge::bottom, Rectangle::Edge::maxY);
}

TEST(DeprecatedForms, TransformingForwards) {
  const Transform shift = Transform::translation(1, 2);
  Point point(3, 4);
  apply(point, shift);
  EXPECT_EQ(point, Point(4, 6));
  EXPECT_EQ(applying(Curve(Point(0, 0), Point(1, 1)), shift), Curve(Point(1, 2), Point(2, 3)));
  const std::vector<Point> points{{1, 0}, {1, 1}};
  // The start point must be shifted along with the listed points, which is why the expected
  // contour is built first and transformed whole.
  EXPECT_EQ(contourFromPolyLinearPoints(Point(0, 0), points, shift),
            Contour::fromPolyLinearPoints(Point(0, 0), points).transformed(shift));
  // A distance of 2 around (5, 5) gives the box from 3 to 7 on both axes. The flag picks the
  // shape: false for the rectangle, true for the ellipse in the same box.
  EXPECT_EQ(pathFromPoint(Point(5, 5), 2, false, shift),
            Path::rectangle(Rectangle(3, 3, 4, 4)).transformed(shift));
  EXPECT_EQ(pathFromPoint(Point(5, 5), 2, true, Transform::identity),
            Path::ellipse(Rectangle(3, 3, 4, 4)));
  Path built;
  // Each call transforms just the point it adds, giving (1, 2) and then (2, 2). Were the path
  // built so far shifted again by the second call, its start would end up at (2, 4).
  move(built, Point(0, 0), shift);
  addLine(built, Point(1, 0), shift);
  Path expected;
  expected.move(Point(1, 2));
  expected.addLine(Point(2, 2));
  EXPECT_EQ(built, expected);
}

TEST(DeprecatedForms, BooleanForwards) {
  const Path a = path_test::squarePath(10);
  const Path b = path_test::squarePath(10, Point(5, 5));
  EXPECT_EQ(unionOf(a, b), unionWith(a, b));
  // The same 0.001 goes to both forms, because the resulting paths are compared exactly and a
  // forward that dropped the argument could give another result.
  EXPECT_EQ(intersectionOf(a, b, 0.001), intersection(a, b, 0.001));
  // The old form takes a list of paths to subtract, and with a single entry it has to match the
  // plain difference of two paths.
  EXPECT_EQ(differenceOf(a, std::vector<Path>{b}), difference(a, b));
  EXPECT_EQ(symmetricDifferenceOf(a, b), symmetricDifference(a, b));
}

}  // namespace
}  // namespace bvx
