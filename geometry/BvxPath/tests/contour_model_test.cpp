// The contour model: construction, the curve view, parameters and curve positions,
// closedness, predicates, bounds, extrema, winding, equality and hashing.
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <unordered_set>

#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "ContourTestSupport.h"

namespace bvx {
namespace {

using contour_test::square;

using bvx::special_numbers::inf;
using bvx::special_numbers::nan;

using contour_test::lines;

// Checked at compile time, so an iterator that loses indexing or subtraction stops the build.
static_assert(std::random_access_iterator<Contour::Curves::Iterator>);

// A control point in the second slot counts only when the first slot is filled too, so a component
// is a line, a quadratic or a cubic and nothing in between.
TEST(ContourModelTest, ConstructorsFollowTheComponentRule) {
  EXPECT_FALSE(Contour::Component(std::nullopt, Point(1, 1), Point(2, 2)).c1.has_value());
  // The six numbers are read in pairs as c0, c1 and p. Half a pair is no point, so the lone 4 is
  // dropped and a quadratic is left.
  EXPECT_EQ(Contour::Component(1, 2, std::nullopt, 4, 5, 6),
            Contour::Component(Point(1, 2), Point(5, 6)));
  // Losing c0 takes c1 with it: (3, 4) is complete, yet the result is a plain line to (5, 6).
  EXPECT_EQ(Contour::Component(std::nullopt, 2, 3, 4, 5, 6), Contour::Component(Point(5, 6)));
  EXPECT_EQ(Contour::Component(1, 2, 3, 4, 5, 6),
            Contour::Component(Point(1, 2), Point(3, 4), Point(5, 6)));

  const Curve cubic(Point(0, 0), Point(1, 1), Point(2, 1), Point(3, 0));
  const Contour one(cubic);
  EXPECT_EQ(one.start, cubic.p0);
  ASSERT_EQ(one.curveCount(), 1);
  EXPECT_EQ(one.curve(0), cubic);

  // The p0 of every later curve is not used: the contour stays connected.
  const std::vector<Curve> curves{Curve(Point(0, 0), Point(1, 0)),
                                  Curve(Point(9, 9), Point(2, 0), Point(3, 0))};
  const Contour joined = Contour::fromCurves(curves);
  EXPECT_EQ(joined.curve(1), Curve(Point(1, 0), Point(2, 0), Point(3, 0)));

  // With no curve there is no point to start from, and the start becomes NaN rather than zero.
  const Contour empty = Contour::fromCurves({});
  EXPECT_TRUE(empty.start.isNaN());
  EXPECT_TRUE(empty.components.empty());
}

// Points are taken in groups, the last of each group being the end point. What is left over forms
// a curve of lower degree instead of being dropped.
TEST(ContourModelTest, GroupedPointConstructorsKeepLeftovers) {
  const std::vector<Point> five{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
  // Five points are 3 + 2: a cubic to (3, 0), then a quadratic with control (4, 0) and end (5, 0).
  const Contour cubicThenQuadratic = Contour::fromPolyCubicPoints(Point::zero, five);
  ASSERT_EQ(cubicThenQuadratic.curveCount(), 2);
  EXPECT_TRUE(cubicThenQuadratic.components[0].c1.has_value());
  EXPECT_EQ(cubicThenQuadratic.components[1], Contour::Component(Point(4, 0), Point(5, 0)));

  const std::vector<Point> four(five.begin(), five.begin() + 4);
  // Four points are 3 + 1, and the single leftover becomes a line.
  const Contour cubicThenLine = Contour::fromPolyCubicPoints(Point::zero, four);
  ASSERT_EQ(cubicThenLine.curveCount(), 2);
  EXPECT_EQ(cubicThenLine.components[1], Contour::Component(Point(4, 0)));

  // Taken by twos, five points are 2 + 2 + 1: two quadratics and a line.
  const Contour quadratics = Contour::fromPolyQuadraticPoints(Point::zero, five);
  ASSERT_EQ(quadratics.curveCount(), 3);
  EXPECT_EQ(quadratics.components[1], Contour::Component(Point(3, 0), Point(4, 0)));
  EXPECT_EQ(quadratics.components[2], Contour::Component(Point(5, 0)));

  EXPECT_TRUE(Contour::fromPolyCubicPoints(Point::zero, {}).components.empty());
}

TEST(ContourModelTest, AContourWithoutComponentsIsItsStartAlone) {
  Contour point(Point(3, 4), {});
  EXPECT_TRUE(point.curves().empty());
  EXPECT_EQ(point.value(0.7), Point(3, 4));
  EXPECT_EQ(point.end(), Point(3, 4));
  EXPECT_TRUE(point.isClosed());
  EXPECT_EQ(point.closed(), point);
  const Rectangle atStart(Point(3, 4), Size::zero);
  EXPECT_EQ(point.bounds(), atStart);
  EXPECT_EQ(point.underEstimatedBounds(), atStart);
  EXPECT_EQ(point.overEstimatedBounds(), atStart);
  EXPECT_TRUE(point.extrema().empty());
  // An area of zero counts as counterClockwise.
  EXPECT_EQ(point.winding(), Contour::Winding::counterClockwise);
  // Being a point needs no component, but the three degree predicates are false here, so an empty
  // component list does not pass as "all lines".
  EXPECT_TRUE(point.isPoint());
  EXPECT_FALSE(point.isLinear());
  EXPECT_FALSE(point.isQuadratic());
  EXPECT_FALSE(point.isCubic());
  // The contour is closed, yet there is no curve that could be a neighbour.
  EXPECT_FALSE(point.curveNeighbor({0, 0.2}, std::nullopt).has_value());

  // There is no last component whose end could move, so the start itself moves.
  point.setEnd(Point(7, 8));
  EXPECT_EQ(point.start, Point(7, 8));
  // NaN differs from itself, so this start cannot match its end as the point above does.
  EXPECT_FALSE(Contour::nan.isClosed());
}

TEST(ContourModelTest, CurveParameterizationTable) {
  const Contour two = lines({{0, 0}, {1, 0}, {2, 0}});
  const Contour three = lines({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  struct Case {
    const Contour* contour;
    double t;
    CurvePosition expected;
  };
  // The index is the whole part of t times the curve count, kept between 0 and the last curve, and
  // the parameter is the rest. For three curves t = 2 gives 6, index 2 and parameter 4. For two
  // curves t = -0.25 gives -0.5, index 0 and parameter -0.5. A junction belongs to the later
  // curve: t = 0.5 of two is the start of curve 1.
  const Case cases[] = {
      {&three, 1.0, {2, 1.0}}, {&two, 0.5, {1, 0.0}},   {&two, -0.25, {0, -0.5}},
      {&two, 0.0, {0, 0.0}},   {&three, 2.0, {2, 4.0}}, {&two, 0.75, {1, 0.5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.contour->curveParameterization(c.t), c.expected) << "t = " << c.t;
  }
  // The way back is (index + parameter) / count: (2 + 1) / 3 = 1, and below (1 + 0.5) / 2 = 0.75.
  EXPECT_EQ(three.contourParameterization({2, 1.0}), 1.0);
  EXPECT_EQ(two.contourParameterization({1, 0.5}), 0.75);
  EXPECT_EQ(Contour::zero.curveParameterization(0.5), (CurvePosition{0, 0.0}));

  // 1e300 is finite, but multiplied by the count it is far beyond any curve index, so it is
  // refused like NaN and the infinities.
  for (double bad : {nan, inf, -inf, 1e300}) {
    EXPECT_THROW((void)two.curveParameterization(bad), PreconditionError) << bad;
  }
  // 0.75 * 2 = 1.5 is the middle of the second line, from x = 1 to x = 2.
  EXPECT_EQ(two.value(0.75), Point(1.5, 0));
  // Beyond the ends the end curves are extended by their own polynomial.
  EXPECT_EQ(two.value(1.25), Point(2.5, 0));
}

TEST(ContourModelTest, CurveNeighborTable) {
  const Contour open = lines({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  const Contour closed = lines({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
  struct Case {
    const Contour* contour;
    CurvePosition position;
    std::optional<double> tolerance;
    std::optional<CurvePosition> expected;
  };
  // The half of the curve the position lies in picks the side: 0.2 looks to the previous curve,
  // 0.7 to the next, and 0.5 counts as the later half. Going past either end of the list needs a
  // closed contour. Expected parameters are written as sums because they are compared exactly, and
  // 1 - 0.7 need not round to the literal 0.3.
  const Case cases[] = {
      {&open, {0, 0.2}, std::nullopt, std::nullopt},
      {&open, {1, 0.7}, std::nullopt, CurvePosition{2, 1 - 0.7}},
      {&open, {1, 0.2}, std::nullopt, CurvePosition{0, 0.2 + 1}},
      {&open, {2, 0.5}, std::nullopt, std::nullopt},
      {&closed, {0, 0.2}, std::nullopt, CurvePosition{2, 0.2 + 1}},
      {&closed, {2, 0.7}, std::nullopt, CurvePosition{0, 1 - 0.7}},
      // Within a closed tolerance the open contour wraps too: its end (3, 0) is 3 away.
      {&open, {0, 0.2}, 3.0, CurvePosition{2, 0.2 + 1}},
      {&open, {0, 0.2}, 2.5, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.contour->curveNeighbor(c.position, c.tolerance), c.expected)
        << c.position.curveIndex << ", " << c.position.curveParameter;
  }
}

TEST(ContourModelTest, ClosingAddsOneLineOnlyWhenNeeded) {
  Contour open = lines({{0, 0}, {1, 0}, {1, 1}});
  EXPECT_FALSE(open.isClosed());
  // The end (1, 1) is about 1.41 from the start, but the tolerance applies to x and y separately
  // and includes its limit, so 1 is enough.
  EXPECT_TRUE(open.isApproximatelyClosed(1));
  EXPECT_FALSE(open.isApproximatelyClosed(0.999));
  const Contour closed = open.closed();
  EXPECT_EQ(closed.curveCount(), 3);
  EXPECT_EQ(closed.components.back(), Contour::Component(Point(0, 0)));
  // Closing a closed contour changes nothing, so it can be repeated without piling up lines.
  EXPECT_EQ(closed.closed(), closed);
  // Moving the end rewrites the last component's p, which closes the contour without a third
  // curve.
  open.setEnd(Point(0, 0));
  EXPECT_TRUE(open.isClosed());
  EXPECT_EQ(open.curveCount(), 2);
}

TEST(ContourModelTest, ShapeAndValuePredicates) {
  const Contour line = lines({{0, 0}, {1, 0}});
  const Contour quadratic(Point::zero, {Contour::Component(Point(1, 1), Point(2, 0))});
  const Contour cubic(Point::zero, {Contour::Component(Point(1, 1), Point(2, 1), Point(3, 0))});
  Contour mixed = line;
  mixed.components.push_back(quadratic.components[0]);
  EXPECT_TRUE(line.isLinear() && !line.isQuadratic() && !line.isCubic());
  EXPECT_TRUE(quadratic.isQuadratic() && !quadratic.isLinear() && !quadratic.isCubic());
  EXPECT_TRUE(cubic.isCubic() && !cubic.isQuadratic());
  // A degree predicate needs every component to agree, so a line followed by a quadratic satisfies
  // none of them.
  EXPECT_FALSE(mixed.isLinear() || mixed.isQuadratic() || mixed.isCubic());

  // One component that stays at the start is still a point, although it has a curve.
  EXPECT_TRUE(Contour(Point(1, 1), {Contour::Component(Point(1, 1))}).isPoint());
  EXPECT_FALSE(line.isPoint());
  EXPECT_TRUE(Contour::zero.isZero());
  EXPECT_TRUE(Contour(Point::zero, {Contour::Component(Point::zero, Point::zero)}).isZero());
  EXPECT_FALSE(line.isZero());

  Contour withInfiniteControl = quadratic;
  // Control points count as much as end points: one infinite coordinate makes the whole contour
  // infinite, but not NaN.
  withInfiniteControl.components[0].c0 = Point(inf, 0);
  EXPECT_TRUE(withInfiniteControl.isInfinite());
  EXPECT_FALSE(withInfiniteControl.isFinite());
  EXPECT_FALSE(withInfiniteControl.isNaN());
  Contour withNaNEnd = line;
  withNaNEnd.components[0].p = Point(0, nan);
  EXPECT_TRUE(withNaNEnd.isNaN());
  EXPECT_TRUE(Contour::nan.isNaN());
  EXPECT_TRUE(Contour::infinity.isInfinite());
  EXPECT_TRUE(line.isFinite());
}

TEST(ContourModelTest, ApproximateEqualityIsPerPointAndPerPresence) {
  const Contour a(Point::zero, {Contour::Component(Point(1, 1), Point(2, 0))});
  Contour b = a;
  // Both coordinates are off by 0.25, which is about 0.35 in distance. That 0.25 passes shows a
  // comparison per coordinate with the limit included, and these values are exact in binary, so no
  // rounding blurs it.
  b.components[0].c0 = Point(1.25, 0.75);
  EXPECT_TRUE(a.isApproximatelyEqual(b, 0.25));
  EXPECT_FALSE(a.isApproximatelyEqual(b, 0.125));
  // Without its control point the curve is a line, and no tolerance makes a line equal to a
  // quadratic.
  b.components[0].c0.reset();
  EXPECT_FALSE(a.isApproximatelyEqual(b, 10));
  // The contour ends at (2, 0), so closing it adds a component and the counts differ.
  EXPECT_FALSE(a.isApproximatelyEqual(a.closed(), 10));
}

TEST(ContourModelTest, BoundsExtremaAndWinding) {
  // A line, then the quadratic (0,0) (1,2) (2,0) moved to start at (2, 0).
  const Contour contour(
      Point::zero, {Contour::Component(Point(2, 0)), Contour::Component(Point(3, 2), Point(4, 0))});
  // The quadratic reaches y = 0.5 * 2 = 1 at its middle. The over-estimate takes in the control
  // point at y = 2, the under-estimate only the points where curves meet, all at y = 0.
  EXPECT_EQ(contour.bounds(), Rectangle(0, 0, 4, 1));
  EXPECT_EQ(contour.overEstimatedBounds(), Rectangle(0, 0, 4, 2));
  EXPECT_EQ(contour.underEstimatedBounds(), Rectangle(0, 0, 4, 0));
  // The one extremum is on curve 1 at 0.5, in contour parameters (1 + 0.5) / 2 = 0.75. The line
  // adds none.
  EXPECT_EQ(contour.extrema(), std::vector<double>{0.75});

  EXPECT_EQ(square().winding(), Contour::Winding::clockwise);
  EXPECT_EQ(square().reversed().winding(), Contour::Winding::counterClockwise);
  // Equal lobes in opposite senses: the integral is exactly 0.
  const Contour figureEight = lines({{0, 0}, {1, 1}, {1, 0}, {0, 1}, {-1, 0}, {-1, 1}, {0, 0}});
  // The cross products of successive vertices are 0, -1, 1, 1, -1 and 0, all small integers, so
  // they cancel without rounding.
  EXPECT_EQ(figureEight.signedArea(), 0);
  EXPECT_EQ(figureEight.winding(), Contour::Winding::counterClockwise);
  // Only a negative area reads as clockwise; NaN ends on the same side as zero.
  EXPECT_EQ(Contour::nan.winding(), Contour::Winding::counterClockwise);
}

TEST(ContourModelTest, CurvesViewBuildsEachCurveFromTheComponents) {
  const Contour contour(
      Point(0, 0), {Contour::Component(Point(1, 0)), Contour::Component(Point(2, 1), Point(3, 0))});
  const Contour::Curves view = contour.curves();
  // The view refers to the contour and does not copy it, so the contour must outlive the view.
  EXPECT_EQ(&view.contour(), &contour);
  EXPECT_EQ(view.startIndex(), 0);
  EXPECT_EQ(view.endIndex(), 2);
  const std::vector<Curve> all(view.begin(), view.end());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], Curve(Point(0, 0), Point(1, 0)));
  // A component stores no start of its own: the curve's first point is the end of the component
  // before it.
  EXPECT_EQ(all[1], Curve(Point(1, 0), Point(2, 1), Point(3, 0)));
  EXPECT_EQ(view.begin()[1], all[1]);
  EXPECT_EQ(std::prev(view.end()) - view.begin(), 1);

  // A c1 without c0, set by hand, is read as a line.
  Contour handMade = contour;
  // The fields are public, so this bypasses the constructor that would have dropped c1.
  handMade.components[0].c1 = Point(5, 5);
  EXPECT_EQ(handMade.curve(0), Curve(Point(0, 0), Point(1, 0)));
  // Index 2 is one past the last curve and throws, as does a negative one.
  EXPECT_THROW((void)contour.curve(2), PreconditionError);
  EXPECT_THROW((void)contour.curve(-1), PreconditionError);
}

TEST(ContourModelTest, EqualityIsExactAndHashingAgrees) {
  const Contour a(Point(0, 0), {Contour::Component(Point(1, 1), Point(2, 0))});
  Contour b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<Contour>{}(a), std::hash<Contour>{}(b));
  // -0.0 equals 0 but has other bits. The hash has to map both to one value, or equal contours
  // could land in different buckets of a set.
  b.start = Point(-0.0, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<Contour>{}(a), std::hash<Contour>{}(b));
  b.components[0].c0.reset();
  EXPECT_NE(a, b);
  EXPECT_NE(Contour::nan, Contour::nan);

  // A component that only moves its control point into the other slot hashes apart.
  const Contour::Component first(Point(1, 1), std::nullopt, Point(2, 2));
  // Both components hold the same two points, so only a hash that also covers which slot is filled
  // tells them apart. The constructor cannot make this one, hence the assignment.
  Contour::Component second(Point(2, 2));
  second.c1 = Point(1, 1);
  EXPECT_NE(std::hash<Contour::Component>{}(first), std::hash<Contour::Component>{}(second));

  // The two squares are equal and count once, leaving three entries.
  const std::unordered_set<Contour> set{a, square(), square(), Contour::zero};
  EXPECT_EQ(set.size(), 3u);
}

}  // namespace
}  // namespace bvx
