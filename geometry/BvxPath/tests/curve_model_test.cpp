// The curve model: construction, the invalid state, evaluation, derivatives and frames,
// placement, equality and hashing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_set>

#include "BvxPath/Curve.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "CurvePrinters.h"

namespace bvx {
namespace {

using bvx::special_numbers::nan;

// The constructors drop a second control point that comes without a first, so the invalid state
// can only be reached by assigning the field on a finished curve. Here c1 is set while c0 stays
// absent. All coordinates are finite, so copies of this curve still compare equal to each other.
Curve invalidCurve() {
  Curve curve(Point(0, 0), Point(1, 1));
  curve.c1 = Point(2, 2);
  return curve;
}

TEST(CurveModelTest, ConstructorsNeverBuildTheInvalidState) {
  // The second control point (5, 5) is complete, but it has no first one before it, so it is
  // discarded and a line remains.
  const Curve dropped(Point(0, 0), std::nullopt, Point(5, 5), Point(1, 0));
  EXPECT_EQ(dropped.kind(), Curve::Kind::linear);
  EXPECT_FALSE(dropped.c1.has_value());

  // A control point given as two numbers exists only if both are present. The pair (nullopt, 5)
  // therefore counts as absent and leaves a quadratic.
  const Curve fromNumbers(0, 1, 2, 3, std::nullopt, 5, 6, 7);
  EXPECT_EQ(fromNumbers, Curve(Point(0, 1), Point(2, 3), Point(6, 7)));
  // Half of the first control point is missing, so it is absent. The complete second one (4, 5)
  // then goes as well, and the result is a line rather than an invalid curve or a quadratic.
  const Curve halfControl(0, 1, 2, std::nullopt, 4, 5, 6, 7);
  EXPECT_EQ(halfControl, Curve(Point(0, 1), Point(6, 7)));
  const Curve cubic(0, 1, 2, 3, 4, 5, 6, 7);
  EXPECT_EQ(cubic, Curve(Point(0, 1), Point(2, 3), Point(4, 5), Point(6, 7)));

  EXPECT_EQ(Curve(Point(0, 0), Point(1, 1)).kind(), Curve::Kind::linear);
  EXPECT_EQ(Curve(Point(0, 0), Point(1, 1), Point(2, 0)).kind(), Curve::Kind::quadratic);
  EXPECT_EQ(cubic.kind(), Curve::Kind::cubic);
  EXPECT_EQ(invalidCurve().kind(), Curve::Kind::invalid);
}

TEST(CurveModelTest, InvalidStateAnswersWithNaNMarkers) {
  Curve curve = invalidCurve();
  EXPECT_TRUE(curve.value(0.5).isNaN());
  EXPECT_TRUE(curve.derivative().isNaN());
  EXPECT_TRUE(curve.canonicalType().isInvalid());
  // Reversing must leave an invalid curve untouched, so the copy taken beforehand still has to
  // match afterwards.
  const Curve before = curve;
  curve.reverse();
  EXPECT_EQ(curve, before);
}

TEST(CurveModelTest, Constants) {
  EXPECT_TRUE(Curve::zero.isZero());
  // The kind follows from which control points are present, not from the shape: four coinciding
  // points are still a cubic, although the canonical type calls the curve a point.
  EXPECT_EQ(Curve::zero.kind(), Curve::Kind::cubic);
  EXPECT_TRUE(Curve::zero.canonicalType().isPoint());
  EXPECT_TRUE(Curve::nan.canonicalType().isInvalid());
  EXPECT_TRUE(Curve::nan.isNaN());
  EXPECT_NE(Curve::nan, Curve::nan);
  EXPECT_TRUE(Curve::infinity.isInfinite());
  EXPECT_FALSE(Curve::infinity.isFinite());
  // Infinities are not tested by the classification.
  EXPECT_FALSE(Curve::infinity.canonicalType().isInvalid());
}

TEST(CurveModelTest, EvaluationInBernsteinForm) {
  struct Case {
    Curve curve;
    double t;
    Point expected;
  };
  // Expected points are compared exactly, which works because the inputs and Bernstein weights are
  // exact in binary. The cubic at 0.5 has weights 1/8, 3/8, 3/8, 1/8, giving x = 3/8 + 1/8 = 0.5
  // and y = 3/8 + 3/8 = 0.75. The quadratic at 2 has weights 1, -4, 4, giving x = -4 + 8 = 4 and y
  // = -8.
  const Case cases[] = {
      {Curve(Point(0, 0), Point(4, 2)), 0.25, Point(1, 0.5)},
      {Curve(Point(0, 0), Point(1, 2), Point(2, 0)), 0.5, Point(1, 1)},
      {Curve(Point(0, 0), Point(0, 1), Point(1, 1), Point(1, 0)), 0.5, Point(0.5, 0.75)},
      {Curve(Point(0, 0), Point(0, 1), Point(1, 1), Point(1, 0)), 0, Point(0, 0)},
      {Curve(Point(0, 0), Point(0, 1), Point(1, 1), Point(1, 0)), 1, Point(1, 0)},
      // Beyond the ends the polynomial continues.
      {Curve(Point(0, 0), Point(4, 2)), 1.5, Point(6, 3)},
      {Curve(Point(0, 0), Point(1, 2), Point(2, 0)), 2, Point(4, -8)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.curve.value(c.t), c.expected) << testing::PrintToString(c.curve) << " at " << c.t;
  }
}

TEST(CurveModelTest, DerivativeIsTheHodograph) {
  const Curve line(Point(1, 1), Point(4, 5));
  // A line's derivative is the constant (3, 4), held as a line whose two ends coincide, so it can
  // itself be evaluated and differentiated again.
  EXPECT_EQ(line.derivative(), Curve(Point(3, 4), Point(3, 4)));
  EXPECT_TRUE(line.derivative().derivative().value(0.3).isZero());
  // The control points are differences of neighbouring points times the degree: 2 · (1, 2) = (2,
  // 4) and 2 · (1, -2) = (2, -4). The cubic below uses the factor 3.
  EXPECT_EQ(Curve(Point(0, 0), Point(1, 2), Point(2, 0)).derivative(),
            Curve(Point(2, 4), Point(2, -4)));
  EXPECT_EQ(Curve(Point(0, 0), Point(0, 1), Point(1, 1), Point(1, 0)).derivative(),
            Curve(Point(0, 3), Point(3, 0), Point(0, -3)));
}

TEST(CurveModelTest, TangentsAndNormals) {
  const Curve quad(Point(0, 0), Point(1, 2), Point(2, 0));
  EXPECT_EQ(quad.tangentVector(0), Vector(2, 4));
  // The normal is the tangent (x, y) turned to (-y, x), so (2, 4) becomes (-4, 2). At 0.5 the
  // tangent is (2, 0), and negating its zero gives the -0.0 in the expectations below.
  EXPECT_EQ(quad.normalVector(0), Vector(-4, 2));
  EXPECT_EQ(quad.tangentValue(0.5), (Curve::Delta{2, 0}));
  EXPECT_EQ(quad.normalValue(0.5), (Curve::Delta{-0.0, 2}));
  EXPECT_EQ(quad.tangentUnitVector(0.5), Vector(1, 0));
  EXPECT_EQ(quad.normalUnitVector(0.5), Vector(-0.0, 1));
  EXPECT_EQ(quad.tangentUnitValue(0.5), (Curve::Delta{1, 0}));
  EXPECT_EQ(quad.normalUnitValue(0.5), (Curve::Delta{-0.0, 1}));
  // The curve forms are lines from the point on the curve to that point plus the vector: (1, 1) +
  // (2, 0) = (3, 1). The unit forms have length 1.
  EXPECT_EQ(quad.tangent(0.5), Curve(Point(1, 1), Point(3, 1)));
  EXPECT_EQ(quad.normal(0.5), Curve(Point(1, 1), Point(1, 3)));
  EXPECT_EQ(quad.tangentUnit(0.5), Curve(Point(1, 1), Point(2, 1)));
  EXPECT_EQ(quad.normalUnit(0.5), Curve(Point(1, 1), Point(1, 2)));

  const Curve degenerate(Point(3, 3), Point(3, 3));
  // With both ends equal the derivative is zero and cannot be normalised, so the unit forms return
  // an empty optional that callers must check.
  EXPECT_FALSE(degenerate.tangentUnitVector(0.5).has_value());
  EXPECT_FALSE(degenerate.normalUnitVector(0.5).has_value());
  EXPECT_FALSE(degenerate.tangentUnitValue(0.5).has_value());
  EXPECT_FALSE(degenerate.tangentUnit(0.5).has_value());
  EXPECT_FALSE(degenerate.normalUnit(0.5).has_value());
  // A cusp has no direction at its parameter.
  const Curve cusp(Point(0, 0), Point(1, 1), Point(0, 1), Point(1, 0));
  // The derivative's control points are (3, 3), (-3, 0) and (3, -3). Weighted 1/4, 1/2, 1/4 they
  // cancel to (0, 0).
  EXPECT_FALSE(cusp.tangentUnitVector(0.5).has_value());
}

TEST(CurveModelTest, Curvature) {
  EXPECT_EQ(Curve(Point(0, 0), Point(5, 1)).curvature(0.4), 0);
  // y = x² near its vertex, with the y axis down: curvature 2 at the vertex.
  const Curve parabola(Point(-1, 1), Point(0, -1), Point(1, 1));
  // Here x' = 2, y' = 0 and y'' = 8, so the curvature is 2 · 8 / 2³ = 2. Reversing negates x' but
  // not y'', which flips the sign.
  EXPECT_DOUBLE_EQ(parabola.curvature(0.5), 2);
  EXPECT_DOUBLE_EQ(parabola.reversed().curvature(0.5), -2);
  // A curve without length has zero speed, so its curvature is NaN, unlike the 0 of a proper line.
  EXPECT_TRUE(std::isnan(Curve(Point(1, 1), Point(1, 1)).curvature(0)));
}

TEST(CurveModelTest, TransformKeepsAbsentControlPointsAbsent) {
  const Transform shift = Transform::translation(10, 20);
  const Curve quad(Point(0, 0), Point(1, 2), Point(2, 0));
  Curve moved = quad;
  moved.transform(shift);
  EXPECT_EQ(moved, Curve(Point(10, 20), Point(11, 22), Point(12, 20)));
  EXPECT_EQ(quad.transformed(shift), moved);
  // A transform neither fills in the missing control point nor drops the stray one.
  EXPECT_EQ(invalidCurve().transformed(shift).kind(), Curve::Kind::invalid);
}

TEST(CurveModelTest, Reverse) {
  const Point a(0, 0), b(9, 9), c(1, 5), d(7, 2);
  // Both the ends and the two control points swap; swapping only the ends would give a different
  // shape. A quadratic keeps its single control point.
  EXPECT_EQ(Curve(a, c, d, b).reversed(), Curve(b, d, c, a));
  EXPECT_EQ(Curve(a, c, b).reversed(), Curve(b, c, a));
  EXPECT_EQ(Curve(a, b).reversed(), Curve(b, a));
  Curve cubic(a, c, d, b);
  cubic.reverse();
  cubic.reverse();
  EXPECT_EQ(cubic, Curve(a, c, d, b));
}

TEST(CurveModelTest, Alignment) {
  const Curve upright(Point(1, 1), Point(1, 3));
  // Alignment moves the start to the origin and turns the chord onto the positive axis. The chord
  // (0, 2) has length 2, so the end lands at (2, 0), or at (0, 2) for the y axis.
  const Curve x = upright.xAligned();
  EXPECT_EQ(x.p0, Point::zero);
  EXPECT_TRUE(x.p1.isApproximatelyEqual(Point(2, 0), 1e-15));
  const Curve y = upright.yAligned();
  EXPECT_TRUE(y.p1.isApproximatelyEqual(Point(0, 2), 1e-15));

  const Curve cubic(Point(3, 4), Point(5, 9), Point(8, -1), Point(6, 8));
  Curve aligned = cubic;
  aligned.xAlign();
  // The chord (3, 4) has length 5, so the end should be near (5, 0). The sign check rules out a
  // turn onto the negative axis, and the tolerances allow for rounding in the rotation.
  EXPECT_NEAR(aligned.p1.y, 0, 1e-14);
  EXPECT_GT(aligned.p1.x, 0);
  EXPECT_NEAR(aligned.p1.x, cubic.p0.distance(cubic.p1), 1e-14);
  // Rigid motion: the control points keep their distances from the start.
  EXPECT_NEAR(aligned.c0->distance(Point::zero), cubic.c0->distance(cubic.p0), 1e-14);
  EXPECT_NEAR(aligned.c1->distance(*aligned.c0), cubic.c1->distance(*cubic.c0), 1e-14);
}

TEST(CurveModelTest, PredicatesLookAtPresentPointsOnly) {
  Curve line(Point(0, 0), Point(0, 0));
  EXPECT_TRUE(line.isZero());
  line.p1 = Point(nan, 0);
  EXPECT_TRUE(line.isNaN());
  // NaN is neither finite nor infinite, so isFinite and isInfinite are not opposites.
  EXPECT_FALSE(line.isFinite());
  EXPECT_FALSE(line.isInfinite());
  const Curve quad(Point(0, 0), Point(std::numeric_limits<double>::infinity(), 0), Point(1, 0));
  EXPECT_TRUE(quad.isInfinite());
  EXPECT_FALSE(quad.isNaN());
}

TEST(CurveModelTest, ApproximateEqualityNeedsTheSameControlPoints) {
  const Curve quad(Point(0, 0), Point(1, 1), Point(2, 0));
  EXPECT_TRUE(quad.isApproximatelyEqual(Curve(Point(0, 1e-9), Point(1, 1), Point(2, 0)), 1e-8));
  EXPECT_FALSE(quad.isApproximatelyEqual(Curve(Point(0, 1e-7), Point(1, 1), Point(2, 0)), 1e-8));
  // A tolerance of 10 covers every coordinate difference here, so only the differing sets of
  // control points can make these comparisons fail.
  EXPECT_FALSE(quad.isApproximatelyEqual(Curve(Point(0, 0), Point(2, 0)), 10));
  EXPECT_FALSE(
      quad.isApproximatelyEqual(Curve(Point(0, 0), Point(1, 1), Point(1, 1), Point(2, 0)), 10));
}

TEST(CurveModelTest, EqualityAndHashing) {
  const Curve line(Point(0, 0), Point(1, 0));
  const Curve quad(Point(0, 0), Point(0, 0), Point(1, 0));
  EXPECT_NE(line, quad);
  // Since -0.0 equals 0, the hashes must agree too, or a hashed set could hold equal curves twice.
  EXPECT_EQ(Curve(Point(-0.0, 0), Point(1, 0)), line);
  const std::hash<Curve> hash;
  EXPECT_EQ(hash(Curve(Point(-0.0, 0), Point(1, 0))), hash(line));
  // The presence markers keep a line and a quadratic with a zero control point apart.
  EXPECT_NE(hash(line), hash(quad));
  // Direction is part of equality, so the line and its reverse are separate entries.
  const std::unordered_set<Curve> set{line, quad, line.reversed()};
  EXPECT_EQ(set.size(), 3u);
}

}  // namespace
}  // namespace bvx
