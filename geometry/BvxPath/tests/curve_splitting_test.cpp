// Splitting curves at parameters and combining adjoining curves, with property checks on
// fixed-seed random curves.
#include <gtest/gtest.h>

#include "BvxPath/Curve.h"
#include "CurvePrinters.h"

namespace bvx {
namespace {

TEST(CurveSplittingTest, SplitExamples) {
  const Curve arch(Point(0, 0), Point(0, 1), Point(1, 1), Point(1, 0));
  const auto [first, second] = arch.split(0.5);
  EXPECT_EQ(first, Curve(Point(0, 0), Point(0, 0.5), Point(0.25, 0.75), Point(0.5, 0.75)));
  EXPECT_EQ(second, Curve(Point(0.5, 0.75), Point(0.75, 0.75), Point(1, 0.5), Point(1, 0)));

  const auto [q1, q2] = Curve(Point(0, 0), Point(1, 2), Point(2, 0)).split(0.5);
  EXPECT_EQ(q1, Curve(Point(0, 0), Point(0.5, 1), Point(1, 1)));
  EXPECT_EQ(q2, Curve(Point(1, 1), Point(1.5, 1), Point(2, 0)));

  const auto [l1, l2] = Curve(Point(0, 0), Point(4, 8)).split(0.25);
  EXPECT_EQ(l1, Curve(Point(0, 0), Point(1, 2)));
  EXPECT_EQ(l2, Curve(Point(1, 2), Point(4, 8)));

  const auto [start, whole] = arch.split(0);
  EXPECT_EQ(start, Curve(Point(0, 0), Point(0, 0), Point(0, 0), Point(0, 0)));
  EXPECT_EQ(whole, arch);

  Curve invalid(Point(0, 0), Point(1, 1));
  invalid.c1 = Point(2, 2);
  const auto [n1, n2] = invalid.split(0.5);
  EXPECT_TRUE(n1.isNaN());
  EXPECT_TRUE(n2.isNaN());
}

TEST(CurveSplittingTest, CombineExamples) {
  const Curve a(Point(0, 0), Point(1, 0));
  const Curve b(Point(1, 0), Point(3, 0));
  EXPECT_EQ(a.combined(b), Curve(Point(0, 0), Point(3, 0)));
  EXPECT_EQ(b.combined(a), Curve(Point(0, 0), Point(3, 0)));  // ordered by the gaps

  const Curve cubic(Point(0, 0), Point(1, 2), Point(3, 2), Point(4, 0));
  EXPECT_EQ(cubic.combined(Curve(Point(4, 0), Point(4, 0))), cubic);  // w = 0

  const Curve quad(Point(2, 0), Point(3, 1), Point(4, 0));
  EXPECT_EQ(Curve(Point(0, 0), Point(2, 0)).combined(quad),
            Curve(Point(0, 0), Point(3, 1), Point(4, 0)));

  // Halves of a split arch blend into a flatter arch, not the curve that was split.
  const auto [h1, h2] = Curve(Point(0, 0), Point(1, 2), Point(2, 0)).split(0.5);
  EXPECT_EQ(h1.combined(h2), Curve(Point(0, 0), Point(1, 1), Point(2, 0)));

  Curve combining = h1;
  combining.combine(h2);
  EXPECT_EQ(combining, h1.combined(h2));
}

TEST(CurveSplittingTest, CombineByKinds) {
  const Curve quadA(Point(0, 0), Point(1, 1), Point(2, 0));
  const Curve quadB(Point(2, 0), Point(3, -1), Point(4, 0));
  const Curve cubicB(Point(2, 0), Point(3, -1), Point(3, 1), Point(4, 0));
  const Curve cubicA(Point(0, 0), Point(1, 1), Point(1, -1), Point(2, 0));
  // Equal extents: w = 0.5.
  EXPECT_EQ(quadA.combined(quadB), Curve(Point(0, 0), Point(2, 0), Point(4, 0)));
  EXPECT_EQ(quadA.combined(cubicB), Curve(Point(0, 0), Point(2, 0), Point(3, 1), Point(4, 0)));
  EXPECT_EQ(cubicA.combined(quadB), Curve(Point(0, 0), Point(2, 0), Point(1, -1), Point(4, 0)));
  EXPECT_EQ(cubicA.combined(cubicB), Curve(Point(0, 0), Point(2, 0), Point(2, 0), Point(4, 0)));

  Curve invalid(Point(2, 0), Point(4, 0));
  invalid.c1 = Point(3, 3);
  EXPECT_TRUE(quadA.combined(invalid).isNaN());
  // Taken whole when the other piece has no extent: the invalid piece's control points
  // become those of a line.
  EXPECT_EQ(Curve(Point(0, 0), Point(0, 0)).combined(Curve(Point(0, 0), Point(4, 0))).kind(),
            Curve::Kind::linear);
  Curve invalidFromOrigin(Point(0, 0), Point(4, 0));
  invalidFromOrigin.c1 = Point(3, 3);
  EXPECT_EQ(Curve(Point(0, 0), Point(0, 0)).combined(invalidFromOrigin),
            Curve(Point(0, 0), Point(4, 0)));
}

class SplitPropertyTest : public testing::TestWithParam<int> {};

// The halves of a split trace the curve: the first over [0, t], the second over [t, 1],
// meeting exactly at the de Casteljau point.
TEST_P(SplitPropertyTest, HalvesTraceTheCurve) {
  RandomPoints random(GetParam(), 100);
  for (int i = 0; i < 200; ++i) {
    const Curve curve = i % 3 == 0   ? random.line()
                        : i % 3 == 1 ? random.quadratic()
                                     : random.cubic();
    const double t = random.unit();
    const auto [first, second] = curve.split(t);
    ASSERT_EQ(first.p1, second.p0);
    EXPECT_EQ(first.p0, curve.p0);
    EXPECT_EQ(second.p1, curve.p1);
    EXPECT_TRUE(first.p1.isApproximatelyEqual(curve.value(t), 1e-12));
    for (double s : {0.1, 0.37, 0.8}) {
      EXPECT_TRUE(first.value(s).isApproximatelyEqual(curve.value(s * t), 1e-11));
      EXPECT_TRUE(second.value(s).isApproximatelyEqual(curve.value(t + s * (1 - t)), 1e-11));
    }
  }
}

// Combining the halves keeps the ends and the degree. It is the inverse of the split
// exactly where one half has no extent (a split at an end) and for straight lines.
TEST_P(SplitPropertyTest, CombineGivesBackWhatItCan) {
  RandomPoints random(GetParam() + 1000, 100);
  for (int i = 0; i < 200; ++i) {
    const Curve curve = i % 3 == 0   ? random.line()
                        : i % 3 == 1 ? random.quadratic()
                                     : random.cubic();
    const auto [first, second] = curve.split(random.unit());
    const Curve back = first.combined(second);
    EXPECT_EQ(back.p0, curve.p0);
    EXPECT_EQ(back.p1, curve.p1);
    EXPECT_EQ(back.kind(), curve.kind());
    EXPECT_EQ(second.combined(first), back);
    if (curve.kind() == Curve::Kind::linear) {
      EXPECT_EQ(back, curve);
    }

    for (double end : {0.0, 1.0}) {
      const auto [a, b] = curve.split(end);
      EXPECT_EQ(a.combined(b), curve) << testing::PrintToString(curve) << " split at " << end;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SplitPropertyTest, testing::Values(1, 2, 3));

}  // namespace
}  // namespace bvx
