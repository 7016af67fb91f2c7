// Rectangles and insets: signed extents, union, intersection, division, nearest edges.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "BvxPrimitive/Inset.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/RectangleRandom.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "ValuePrinters.h"

namespace bvx {
namespace {

using bvx::special_numbers::inf;
using bvx::special_numbers::nan;

// A rectangle keeps its extents signed as given. The x edges here are 10 and 10 + (-4) = 6, and
// the measures work on the sorted edges, so the width reads 4 although -4 is stored.
TEST(RectangleTest, NegativeWidthMeasures) {
  const Rectangle r(10, 0, -4, 2);
  EXPECT_EQ(r.minX(), 6);
  EXPECT_EQ(r.maxX(), 10);
  EXPECT_EQ(r.width(), 4);
  EXPECT_EQ(r.midX(), 8);
  EXPECT_EQ(r.standardized(), Rectangle(6, 0, 4, 2));
  // Equality, exact or approximate, compares the stored fields and not the covered area, so code
  // that wants to compare areas has to standardize both sides first.
  EXPECT_NE(r, r.standardized());
  EXPECT_FALSE(r.isApproximatelyEqual(r.standardized()));
  EXPECT_EQ(r.minPoint(), Point(6, 0));
  EXPECT_EQ(r.maxPoint(), Point(10, 2));
  EXPECT_EQ(r.midPoint(), Point(8, 1));
  // The array comparison depends on order: the corners start at the minimum point and run along
  // the lower y edge first, whatever the sign of the extents.
  const std::array<Point, 4> corners{Point(6, 0), Point(10, 0), Point(10, 2), Point(6, 2)};
  EXPECT_EQ(r.cornerPoints(), corners);
  EXPECT_EQ(r.minDimension(), 2);
  EXPECT_EQ(r.maxDimension(), 4);
  EXPECT_EQ(Rectangle(0, 0, -3, 4).diagonal(), 5);
  // The area is formed from the positive measures, 3 * 4 = 12, where the stored fields would
  // multiply to -12.
  EXPECT_EQ(Rectangle(0, 0, -3, 4).area(), 12);
  // A NaN extent gives a NaN minimum and keeps the maximum at the origin.
  EXPECT_TRUE(std::isnan(Rectangle(1, 0, nan, 1).minX()));
  EXPECT_EQ(Rectangle(1, 0, nan, 1).maxX(), 1);
}

TEST(RectangleTest, Constructors) {
  // The named constructors take the size of each extent without its sign and keep the given point
  // in its role: (1, 2) stays the minimum. The plain constructor, checked last in this test,
  // stores -3 unchanged.
  EXPECT_EQ(Rectangle::fromMinimum(1, 2, -3, -4), Rectangle(1, 2, 3, 4));
  EXPECT_EQ(Rectangle::fromMidpoint(0, 0, -4, 2), Rectangle(-2, -1, 4, 2));
  EXPECT_EQ(Rectangle::fromMaximum(10, 10, 4, -2), Rectangle(6, 8, 4, 2));
  // The first two arguments are the x edges and the last two the y edges, each pair in either
  // order: 5 and 1 give origin 1 and width 4, -2 and 3 give origin -2 and height 5.
  EXPECT_EQ(Rectangle::fromEdges(5, 1, -2, 3), Rectangle(1, -2, 4, 5));
  EXPECT_EQ(Rectangle(Point(1, 2), Size(-3, 4)), Rectangle(1, 2, -3, 4));
}

TEST(RectangleTest, PredicatesAndConstants) {
  // One zero extent is enough to be empty, while a negative extent still spans an area and is not.
  EXPECT_TRUE(Rectangle(5, 5, 0, 3).isEmpty());
  EXPECT_FALSE(Rectangle(5, 5, -1, 3).isEmpty());
  EXPECT_TRUE(Rectangle::zero.isZero());
  EXPECT_TRUE(Rectangle::infinity.isInfinite());
  EXPECT_TRUE(Rectangle::nan.isNaN());
  EXPECT_FALSE(Rectangle::nan == Rectangle::nan);
  EXPECT_TRUE(Rectangle(0, 0, 1, 1).isFinite());
  // -0.0 and 0.0 compare equal, so both must hash alike, or equal keys would be lost in hashed
  // containers.
  EXPECT_EQ(std::hash<Rectangle>()(Rectangle(-0.0, 0, 1, 1)),
            std::hash<Rectangle>()(Rectangle(0, 0, 1, 1)));
}

TEST(RectangleTest, ContainsIncludesTheBoundary) {
  const Rectangle r(0, 0, 2, 3);
  EXPECT_TRUE(r.contains(Point(2, 3)));
  EXPECT_TRUE(r.contains(Point(0, 0)));
  // The edges belong to the rectangle, but there is no tolerance beyond them. A NaN coordinate
  // fails the range comparisons and so counts as outside.
  EXPECT_FALSE(r.contains(Point(2.0000001, 1)));
  EXPECT_FALSE(r.contains(Point(nan, 1)));
  EXPECT_TRUE(r.contains(r));
  // The signed form spans x 0 to 2 and y 0 to 3, the same edges as r, so containment is judged by
  // edges and not by stored fields.
  EXPECT_TRUE(r.contains(Rectangle(2, 3, -2, -3)));
  EXPECT_FALSE(r.contains(Rectangle(1, 1, 2, 1)));
}

TEST(RectangleTest, Intersection) {
  struct Case {
    Rectangle a, b;
    std::optional<Rectangle> expected;
  };
  const Rectangle unit(0, 0, 1, 1);
  // An empty optional means that no point is shared, whereas a shared edge or corner gives a
  // rectangle with a zero extent. In the fourth case the signed rectangle spans 0 to 2 and the
  // other 1 to 4, which leaves 1 to 2 on both axes.
  const Case cases[] = {
      {unit, Rectangle(1, 0, 1, 1), Rectangle(1, 0, 0, 1)},  // touching
      {unit, Rectangle(1.5, 0, 1, 1), std::nullopt},
      {unit, Rectangle(0.5, 0.5, 1, 1), Rectangle(0.5, 0.5, 0.5, 0.5)},
      {Rectangle(2, 2, -2, -2), Rectangle(1, 1, 3, 3), Rectangle(1, 1, 1, 1)},
      {Rectangle::infinity, Rectangle(3, 4, 5, 6), Rectangle(3, 4, 5, 6)},
      {Rectangle(3, 4, 5, 6), Rectangle::infinity, Rectangle(3, 4, 5, 6)},
      {unit, Rectangle(1, 1, 1, 1), Rectangle(1, 1, 0, 0)},  // a corner
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.intersection(c.b), c.expected) << description(c.a) << " ∩ " << description(c.b);
    // Both methods must agree on touching rectangles: whatever has an intersection, even one of
    // zero size, also overlaps.
    EXPECT_EQ(c.a.overlaps(c.b), c.expected.has_value());
  }
  // A NaN extent does not make the result none.
  EXPECT_TRUE(unit.intersection(Rectangle(0, 0, nan, 1)).has_value());
}

TEST(RectangleTest, Union) {
  EXPECT_EQ(Rectangle(0, 0, 1, 1).unionWith(Rectangle(2, 3, 1, 1)), Rectangle(0, 0, 3, 4));
  EXPECT_EQ(Rectangle(0, 0, -1, -1).unionWith(Rectangle(0, 0, 1, 1)), Rectangle(-1, -1, 2, 2));
  // A lower edge at -inf keeps the larger upper edge as origin with extent -inf.
  const Rectangle unbounded(5, 0, -inf, 1);
  // The checks below rest on this edge being 5 + (-inf) = -inf, so a failure here ends the test.
  ASSERT_EQ(unbounded.minX(), -inf);
  // With -inf as origin and inf as width, the upper edge would be -inf + inf = NaN. Storing 10 and
  // -inf keeps both edges readable: 10 is the maximum and 10 + (-inf) the minimum.
  const Rectangle united = Rectangle(0, 0, 10, 1).unionWith(unbounded);
  EXPECT_EQ(united.origin.x, 10);
  EXPECT_EQ(united.size.width, -inf);
  EXPECT_EQ(united.maxX(), 10);
  EXPECT_EQ(united.minX(), -inf);
  EXPECT_EQ(united.origin.y, 0);
  EXPECT_EQ(united.size.height, 1);

  EXPECT_EQ(Rectangle::unionOf(std::vector<Rectangle>{}), std::nullopt);
  // A single rectangle comes back with its signed width; a standardized result would be (1, 3, 2,
  // 1) and compare unequal.
  EXPECT_EQ(Rectangle::unionOf({Rectangle(3, 3, -2, 1)}), Rectangle(3, 3, -2, 1));
  // The zero-size rectangle at (-1, 2) still counts as a position: x runs from -1 to 6 and y from
  // 0 to 6.
  EXPECT_EQ(
      Rectangle::unionOf({Rectangle(0, 0, 1, 1), Rectangle(5, 5, 1, 1), Rectangle(-1, 2, 0, 0)}),
      Rectangle(-1, 0, 7, 6));
  const std::vector<Rectangle> list{Rectangle(0, 0, 1, 1), Rectangle(2, 3, 1, 1)};
  EXPECT_EQ(Rectangle::unionOf(list), Rectangle(0, 0, 3, 4));
}

TEST(RectangleTest, Bounding) {
  EXPECT_EQ(Rectangle::bounding(std::vector<Point>{}), std::nullopt);
  // NaN is skipped per coordinate, not per point: x is taken from 2 alone, giving width 0, while y
  // still uses both 1 and 3. If one axis has no usable value left, as with the single point (nan,
  // 1) below, there is no result.
  EXPECT_EQ(Rectangle::bounding({Point(nan, 1), Point(2, 3)}), Rectangle(2, 1, 0, 2));
  EXPECT_EQ(Rectangle::bounding({Point(1, 1)}), Rectangle(1, 1, 0, 0));
  EXPECT_EQ(Rectangle::bounding({Point(nan, 1)}), std::nullopt);
  EXPECT_EQ(Rectangle::bounding({Point(3, -1), Point(-2, 4), Point(0, 0)}),
            Rectangle(-2, -1, 5, 5));
  // Unlike NaN, an infinite coordinate is a value and stretches the bounds.
  const std::optional<Rectangle> withInfinity = Rectangle::bounding({Point(0, 0), Point(inf, 1)});
  ASSERT_TRUE(withInfinity.has_value());
  EXPECT_EQ(withInfinity->maxX(), inf);
}

TEST(RectangleTest, StandardizeRoundOffsetInsetOutsetExtend) {
  // Halves round away from zero, and the size is rounded by itself: width 2.5 becomes 3, though
  // rounding the edges 0.5 and 3 would leave 1 to 3, a width of 2.
  EXPECT_EQ(Rectangle(0.5, -0.5, 2.5, 1.49).rounded(), Rectangle(1, -1, 3, 1));
  Rectangle r(1.5, -1.5, 0.4, 0.6);
  r.round();
  EXPECT_EQ(r, Rectangle(2, -2, 0, 1));
  r.standardize();
  EXPECT_EQ(r, Rectangle(2, -2, 0, 1));
  EXPECT_EQ(Rectangle(0, 0, -2, 2).offsetBy(1, 1), Rectangle(1, 1, -2, 2));
  // The two-number inset standardizes first: x spans -10 to 0, so the origin moves to -9 and the
  // width shrinks to 10 - 2 * 1 = 8.
  EXPECT_EQ(Rectangle(0, 0, -10, 10).insetBy(1, 2), Rectangle(-9, 2, 8, 6));
  EXPECT_EQ(Rectangle(0, 0, 2, 2).insetBy(2, 0), Rectangle(2, 0, -2, 2));  // not clamped
  EXPECT_EQ(Rectangle(0, 0, -10, 10).outsetBy(1, 2), Rectangle(-11, -2, 12, 14));
  EXPECT_EQ(Rectangle(0, 0, 1, 1).extendedToContain(Point(3, -2)), Rectangle(0, -2, 3, 3));
  EXPECT_EQ(Rectangle(0, 0, -1, 1).extendedToContain(Point(0.5, 0.5)), Rectangle(-1, 0, 1.5, 1));
  // Traced: extending gives (-1, 0, 2, 2), the offset (0, 0, 2, 2), the inset (0.5, 0.5, 1, 1),
  // and the outset restores (0, 0, 2, 2). Halves are exact in binary, so plain equality holds.
  Rectangle e(0, 0, 1, 1);
  e.extendToContain(Point(-1, 2));
  e.offsetWith(1, 0);
  e.insetWith(0.5, 0.5);
  e.outsetWith(0.5, 0.5);
  EXPECT_EQ(e, Rectangle(0, 0, 2, 2));
}

TEST(RectangleTest, InsetByInsetWorksOnStoredFields) {
  EXPECT_EQ(Rectangle(0, 0, 10, 10).insetBy(Inset(1, 2, 3, 4)), Rectangle(1, 3, 7, 3));
  // Inset fields run minX, maxX, minY, maxY. The width becomes -10 - (1 + 2) = -13, so a negative
  // extent grows here, in contrast to the two-number inset, which standardizes first.
  EXPECT_EQ(Rectangle(0, 0, -10, 10).insetBy(Inset(1, 2, 3, 4)), Rectangle(1, 3, -13, 3));
  EXPECT_EQ(Rectangle(0, 0, 2, 2).insetBy(Inset(-1, -1, -1, -1)), Rectangle(-1, -1, 4, 4));
}

TEST(RectangleTest, Divided) {
  using Edge = Rectangle::Edge;
  struct Case {
    double distance;
    Edge edge;
    Rectangle slice, remainder;
  };
  const Rectangle r(0, 0, 10, 10);
  // The distance is limited to the side's length: 20 puts everything into the slice and -1 leaves
  // it with zero height. From a maximum edge the slice starts at 10 - 3 = 7.
  const Case cases[] = {
      {3, Edge::minY, {0, 0, 10, 3}, {0, 3, 10, 7}},
      {20, Edge::minY, {0, 0, 10, 10}, {0, 10, 10, 0}},
      {-1, Edge::minY, {0, 0, 10, 0}, {0, 0, 10, 10}},
      {3, Edge::maxY, {0, 7, 10, 3}, {0, 0, 10, 7}},
      {4, Edge::minX, {0, 0, 4, 10}, {4, 0, 6, 10}},
      {4, Edge::maxX, {6, 0, 4, 10}, {0, 0, 6, 10}},
  };
  for (const Case& c : cases) {
    const Rectangle::Division division = r.divided(c.distance, c.edge);
    EXPECT_EQ(division.slice, c.slice) << c.distance << " from " << Rectangle::rawValue(c.edge);
    EXPECT_EQ(division.remainder, c.remainder);
  }
  // A negative extent is divided by its standardised edges.
  EXPECT_EQ(Rectangle(10, 0, -10, 10).divided(4, Edge::minX).slice, Rectangle(0, 0, 4, 10));
  // A NaN distance is not limited to 0 or 10 but makes both parts NaN.
  const Rectangle::Division nanDivision = r.divided(nan, Edge::minX);
  EXPECT_TRUE(nanDivision.slice.isNaN() && nanDivision.remainder.isNaN());
  Rectangle d = r;
  // Dividing in place keeps the slice and drops the remainder: the last 3 units of x start at 7.
  d.divide(3, Edge::maxX);
  EXPECT_EQ(d, Rectangle(7, 0, 3, 10));
}

TEST(RectangleTest, NearestEdge) {
  using Edge = Rectangle::Edge;
  // The best y pair (maxMax, 2) is as close as the best x pair: x wins the tie.
  Rectangle::NearestEdge nearest = Rectangle(0, 0, 10, 10).nearestEdge(Rectangle(12, 3, 5, 5));
  EXPECT_EQ(nearest.edge, Edge::maxX);
  EXPECT_EQ(nearest.otherEdge, Edge::minX);
  // The offset is this rectangle's edge minus the other's, 10 - 12 = -2, so its sign tells the
  // direction.
  EXPECT_EQ(nearest.offset, -2);
  nearest = Rectangle(0, 0, 10, 10).nearestEdge(Rectangle(30, 11, 5, 5));
  EXPECT_EQ(nearest.edge, Edge::maxY);
  EXPECT_EQ(nearest.otherEdge, Edge::minY);
  EXPECT_EQ(nearest.offset, -1);
  // The other rectangle spans x -3 to -0.5, so the gap is 0 - (-0.5) = 0.5, while the closest y
  // edges, 10 and 50, lie 40 apart.
  nearest = Rectangle(0, 0, 10, 10).nearestEdge(Rectangle(-3, 50, 2.5, 5));
  EXPECT_EQ(nearest.edge, Edge::minX);
  EXPECT_EQ(nearest.otherEdge, Edge::maxX);
  EXPECT_EQ(nearest.offset, 0.5);
}

TEST(RectangleTest, EdgeRawValues) {
  for (Rectangle::Edge edge : Rectangle::allEdges) {
    EXPECT_EQ(Rectangle::edgeFromRawValue(Rectangle::rawValue(edge)), edge);
  }
  EXPECT_EQ(Rectangle::rawValue(Rectangle::Edge::maxY), "maxY");
  // Raw values are matched with their case, so a capital M is no edge.
  EXPECT_EQ(Rectangle::edgeFromRawValue("MinX"), std::nullopt);
  EXPECT_EQ(Rectangle::edgeFromRawValue(""), std::nullopt);
}

TEST(RectangleTest, RandomContainedPointsStayInsideAndFollowTheSeed) {
  const Rectangle r(10, -5, -4, 2);
  std::mt19937_64 generator(42);
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(r.contains(randomContainedPoint(r, generator)));
  // Equal seeds must give equal points, so the result may depend on nothing but the rectangle and
  // the generator's state.
  std::mt19937_64 first(7), second(7);
  EXPECT_EQ(randomContainedPoint(r, first), randomContainedPoint(r, second));
  // A zero-size rectangle can only give its origin.
  EXPECT_EQ(randomContainedPoint(Rectangle(3, 4, 0, 0), generator), Point(3, 4));
  // The last rectangle has finite fields, but its far edge 1e308 + 1e308 overflows to infinity, so
  // checking the stored fields alone would not be enough.
  for (const Rectangle& bad : {Rectangle::nan, Rectangle::infinity, Rectangle(0, 0, inf, 1),
                               Rectangle(1e308, 0, 1e308, 1)}) {
    EXPECT_THROW(randomContainedPoint(bad, generator), PreconditionError) << description(bad);
  }
}

TEST(InsetTest, ValueRules) {
  // The arguments here run minY, minX, maxY, maxX, while the constructor takes minX, maxX, minY,
  // maxY.
  EXPECT_EQ(Inset::fromEdges(1, 2, 3, 4), Inset(2, 4, 1, 3));
  EXPECT_TRUE(Inset::zero.isZero());
  EXPECT_TRUE(Inset::infinity.isInfinite());
  EXPECT_TRUE(Inset::nan.isNaN());
  EXPECT_FALSE(Inset::nan == Inset::nan);
  EXPECT_TRUE(Inset(1, 2, 3, 4).isFinite());
  // The default tolerance lies between the two differences tried here, 1e-9 and 1e-7.
  EXPECT_TRUE(Inset(1, 2, 3, 4).isApproximatelyEqual(Inset(1, 2, 3, 4 + 1e-9)));
  EXPECT_FALSE(Inset(1, 2, 3, 4).isApproximatelyEqual(Inset(1, 2, 3, 4 + 1e-7)));
  EXPECT_EQ(std::hash<Inset>()(Inset(-0.0, 1, 2, 3)), std::hash<Inset>()(Inset(0, 1, 2, 3)));
}

}  // namespace
}  // namespace bvx
