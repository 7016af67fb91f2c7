// Editing contours: transforms, reversal, the split at one place, splitting one curve and
// merging a curve with its neighbour.
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "ContourTestSupport.h"

namespace bvx {
namespace {

using contour_test::square;

using bvx::special_numbers::nan;
// The smallest positive double and the largest double below 1. Cuts requested at or beyond the
// ends are moved to these values, so both parts keep a curve.
constexpr double lowestCut = 5e-324;
constexpr double highestCut = 0.9999999999999999;

// (0,0) -line-> (1,0) -quadratic (2,1)-> (3,0) -cubic (4,1) (5,1)-> (6,0).
Contour mixed() {
  // One curve of each degree. With three curves, a position converts to the contour parameter as
  // (index + parameter) / 3, which the split tests below rely on.
  return Contour(Point(0, 0),
                 {Contour::Component(Point(1, 0)), Contour::Component(Point(2, 1), Point(3, 0)),
                  Contour::Component(Point(4, 1), Point(5, 1), Point(6, 0))});
}

using contour_test::lines;

TEST(ContourEditTest, IdentityTransformChangesNoBit) {
  Contour contour = mixed();
  contour.start = Point(nan, -0.0);
  const Contour before = contour;
  contour.transform(Transform::identity);
  // Compared as bits because NaN is unequal even to itself, and through the sign bit below because
  // -0.0 equals 0.0. Multiplying out an identity matrix would spoil both: 0 times NaN carries the
  // NaN into y, and adding +0 turns -0 into +0.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(contour.start.x),
            std::bit_cast<std::uint64_t>(before.start.x));
  EXPECT_TRUE(std::signbit(contour.start.y));
  EXPECT_EQ(contour.components, before.components);
}

TEST(ContourEditTest, TransformMapsEveryPresentPoint) {
  const Contour moved = mixed().transformed(Transform::translation(10, 20));
  const Contour expected(
      Point(10, 20),
      {Contour::Component(Point(11, 20)), Contour::Component(Point(12, 21), Point(13, 20)),
       Contour::Component(Point(14, 21), Point(15, 21), Point(16, 20))});
  EXPECT_EQ(moved, expected);
  // A component can be transformed alone. The quadratic keeps its single control point: (2, 1)
  // becomes (4, 3) and (3, 0) becomes (6, 0).
  EXPECT_EQ(mixed().components[1].transformed(Transform::scaling(2, 3)),
            Contour::Component(Point(4, 3), Point(6, 0)));
}

TEST(ContourEditTest, ReverseRunsEveryCurveBackwards) {
  const Contour reversed = mixed().reversed();
  const Contour expected(
      Point(6, 0), {Contour::Component(Point(5, 1), Point(4, 1), Point(3, 0)),
                    Contour::Component(Point(2, 1), Point(1, 0)), Contour::Component(Point(0, 0))});
  EXPECT_EQ(reversed, expected);
  EXPECT_EQ(reversed.reversed(), mixed());
  // Reversal mirrors the curve index, so curve 0 becomes curve 2, and each curve also swaps its
  // ends and control points.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(reversed.curve(2 - i), mixed().curve(i).reversed()) << i;
  }
  // Without curves the start is also the end, so nothing changes.
  EXPECT_EQ(Contour(Point(1, 2), {}).reversed(), Contour(Point(1, 2), {}));
}

TEST(ContourEditTest, SplitAtCurveBoundaries) {
  const Contour contour = mixed();
  struct Case {
    CurvePosition position;
    int curvesInA;
    double t;
  };
  // A parameter outside 0 to 1 is clamped within its curve: {1, -0.5} acts as {1, 0} and {0, 1.5}
  // as {0, 1}, both giving t = 1/3. Unlike the split by contour parameter, this one may leave a
  // part without curves, as {0, 0} and {2, 1} do.
  const Case cases[] = {{{0, 0}, 0, 0.0}, {{1, 0}, 1, 1.0 / 3},    {{1, 1}, 2, 2.0 / 3},
                        {{2, 1}, 3, 1.0}, {{1, -0.5}, 1, 1.0 / 3}, {{0, 1.5}, 1, 1.0 / 3}};
  for (const Case& c : cases) {
    const Contour::SplitResult parts = contour.split(c.position);
    SCOPED_TRACE(testing::Message() << c.position.curveIndex << ", " << c.position.curveParameter);
    EXPECT_EQ(parts.t, c.t);
    const std::vector<Contour::Component> before(contour.components.begin(),
                                                 contour.components.begin() + c.curvesInA);
    const std::vector<Contour::Component> after(contour.components.begin() + c.curvesInA,
                                                contour.components.end());
    EXPECT_EQ(parts.a, Contour(contour.start, before));
    // The second part starts at the end point of the first, even where one of them has no curves.
    EXPECT_EQ(parts.b, Contour(parts.a.end(), after));
  }
}

TEST(ContourEditTest, SplitInsideACurveSharesTheCutPoint) {
  const Contour contour = mixed();
  const Contour::SplitResult parts = contour.split(CurvePosition{2, 0.5});
  const auto [first, second] = contour.curve(2).split(0.5);
  // (2 + 0.5) / 3, the cut as a parameter of the whole contour.
  EXPECT_EQ(parts.t, 2.5 / 3);
  ASSERT_EQ(parts.a.curveCount(), 3);
  EXPECT_EQ(parts.a.curve(2), first);
  EXPECT_EQ(parts.b, Contour(first.p1, {Contour::Component(second)}));

  // Only the parameter is clamped; a curve index outside 0 to 2 throws.
  EXPECT_THROW((void)contour.split(CurvePosition{3, 0.5}), PreconditionError);
  EXPECT_THROW((void)contour.split(CurvePosition{-1, 0.5}), PreconditionError);
}

TEST(ContourEditTest, SplitAtContourParameterNeverLeavesAnEmptyPart) {
  const Contour two = lines({{0, 0}, {4, 0}, {4, 4}});
  // 0.5 times two curves is 1, exactly the joint between them, so both lines come out whole.
  const Contour::SplitResult middle = two.split(0.5);
  EXPECT_EQ(middle.t, 0.5);
  EXPECT_EQ(middle.a, Contour(Point(0, 0), {two.components[0]}));
  EXPECT_EQ(middle.b, Contour(Point(4, 0), {two.components[1]}));

  const Contour::SplitResult atStart = two.split(0.0);
  EXPECT_EQ(atStart.t, lowestCut);
  ASSERT_EQ(atStart.a.curveCount(), 1);
  EXPECT_EQ(atStart.a.start, Point(0, 0));
  // The tiny cut leaves the rest of curve 0 in the second part, followed by curve 1.
  EXPECT_EQ(atStart.b.curveCount(), 2);

  // Values at or past the end and NaN all cut just before the end, so the second part is a sliver
  // of the last curve that still ends at (4, 4).
  for (double t : {1.0, 2.0, nan}) {
    const Contour::SplitResult atEnd = two.split(t);
    EXPECT_EQ(atEnd.t, highestCut) << t;
    EXPECT_EQ(atEnd.a.curveCount(), 2) << t;
    ASSERT_EQ(atEnd.b.curveCount(), 1) << t;
    EXPECT_EQ(atEnd.b.end(), Point(4, 4)) << t;
  }
  EXPECT_THROW((void)Contour(Point::zero, {}).split(0.5), PreconditionError);
}

TEST(ContourEditTest, SplitCurveAlwaysAddsACurve) {
  for (double x : {0.0, 0.5, 1.0}) {
    Contour contour = mixed();
    contour.splitCurve({1, x});
    ASSERT_EQ(contour.curveCount(), 4) << x;
    // The expected halves use the moved cut at 0 and 1, so even there the count goes from three to
    // four.
    const auto [first, second] = mixed().curve(1).split(x == 0   ? lowestCut
                                                        : x == 1 ? highestCut
                                                                 : x);
    EXPECT_EQ(contour.curve(1), first) << x;
    // A component stores no start of its own: the second half begins at the end point of the
    // first, which is why first.p1 stands in for its start.
    EXPECT_EQ(contour.curve(2), Curve(first.p1, second.c0, second.c1, second.p1)) << x;
    EXPECT_EQ(contour.end(), Point(6, 0)) << x;
  }
  Contour contour = mixed();
  EXPECT_THROW(contour.splitCurve({3, 0.5}), PreconditionError);
}

TEST(ContourEditTest, CombineCurvesMergesWithTheNearerNeighbour) {
  const Contour straight = lines({{0, 0}, {1, 0}, {3, 0}, {3, 3}});
  // Below 0.5 the curve merges with the previous one, from 0.5 on with the next. {0, 0.7} and {1,
  // 0.2} therefore both join curves 0 and 1, while {1, 0.5} joins curves 1 and 2 into the line
  // from (1, 0) to (3, 3).
  EXPECT_EQ(straight.combiningCurves({0, 0.7}), lines({{0, 0}, {3, 0}, {3, 3}}));
  EXPECT_EQ(straight.combiningCurves({1, 0.2}), lines({{0, 0}, {3, 0}, {3, 3}}));
  EXPECT_EQ(straight.combiningCurves({1, 0.5}), lines({{0, 0}, {1, 0}, {3, 3}}));

  // Across the seam, also for the curve index clamped from either side: the merged curve
  // replaces curve 0 and the contour starts where the last curve started.
  const Contour expected = lines({{0, 10}, {10, 0}, {10, 10}, {0, 10}});
  // An index out of range overrides the parameter too. {7, 0.3} acts as the end of curve 3, since
  // 0.3 on that curve would merge it with curve 2, and {-2, 0.9} acts as the start of curve 0.
  for (CurvePosition position : {CurvePosition{0, 0.2}, CurvePosition{7, 0.3},
                                 CurvePosition{-2, 0.9}, CurvePosition{3, 0.8}}) {
    EXPECT_EQ(square().combiningCurves(position), expected)
        << position.curveIndex << ", " << position.curveParameter;
  }
}

TEST(ContourEditTest, CombineCurvesEdgeCases) {
  Contour single = lines({{1, 1}, {5, 1}});
  // The only curve of an open contour has no neighbour, so it is removed and just the start
  // remains. A contour without curves is left as it is.
  single.combineCurves({0, 0.3});
  EXPECT_EQ(single, Contour(Point(1, 1), {}));

  Contour empty(Point(2, 2), {});
  empty.combineCurves({0, 0.5});
  EXPECT_EQ(empty, Contour(Point(2, 2), {}));

  // A NaN end point breaks the seam: no neighbour, so the curve is dropped.
  Contour broken = lines({{0, 0}, {1, 0}, {nan, 1}});
  broken.combineCurves({1, 0.9});
  EXPECT_EQ(broken, lines({{0, 0}, {1, 0}}));
}

}  // namespace
}  // namespace bvx
