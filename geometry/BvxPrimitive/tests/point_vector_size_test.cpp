// Tolerance rule, points, vectors and sizes: exact values, NaN and infinity handling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_set>

#include "BvxPrimitive/Numerics.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Size.h"
#include "BvxPrimitive/Tolerance.h"
#include "BvxPrimitive/Vector.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "ValuePrinters.h"

namespace bvx {
namespace {

using bvx::special_numbers::inf;
using bvx::special_numbers::nan;

// Checks the geometry value types and numeric helpers against hand-computed results. The tolerance
// rule comes first because the approximate comparisons of points, vectors and sizes are expected
// to follow it coordinate by coordinate. Exact comparison is used wherever the arithmetic is
// exact, and a tolerance only where rounding enters. NaN, infinity and negative zero recur
// throughout, since they decide equality, hashing and the predicates. Each test builds its own
// values, so their order does not matter.
TEST(ToleranceTest, AbsoluteToleranceRule) {
  struct Case {
    double a, b, tolerance;
    bool expected;
  };
  // A pair matches when its difference is at most the tolerance. With tolerance 0 even the
  // neighbour of 1 fails, and a NaN anywhere makes the comparison false. Equal infinities fail
  // under an infinite tolerance as well.
  const Case cases[] = {
      {0, 0x1p-26, defaultAbsoluteTolerance, true},  // inclusive
      {0, 1.5e-8, defaultAbsoluteTolerance, false},
      {1, 1, 0, true},
      {1, std::nextafter(1.0, 2.0), 0, false},
      {nan, nan, 1, false},
      {1, 1, nan, false},
      {inf, inf, 1, false},  // the difference is NaN
      {-inf, -inf, inf, false},
      {0, -0.0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isApproximatelyEqual(c.a, c.b, c.tolerance), c.expected)
        << c.a << " vs " << c.b << " within " << c.tolerance;
  }
  // 1.4901161193847656e-8 is 2^-26, the bound of the first two rows above.
  EXPECT_EQ(defaultAbsoluteTolerance, 1.4901161193847656e-8);
  // isnan cannot tell one NaN from another, so the bits are pinned: positive, quiet and with no
  // payload.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(quietNaN), 0x7FF8000000000000ULL);
}

TEST(PointTest, ApproximateEqualityIsPerCoordinate) {
  EXPECT_TRUE(Point(0, 0).isApproximatelyEqual(Point(1.4901161193847656e-8, 0)));
  EXPECT_FALSE(Point(0, 0).isApproximatelyEqual(Point(1.5e-8, 0)));
  // Their distance exceeds the tolerance, but each coordinate alone is within it.
  EXPECT_TRUE(Point(0, 0).isApproximatelyEqual(Point(1.4e-8, 1.4e-8)));
  EXPECT_TRUE(Point(1, 2).isApproximatelyEqual(Point(1, 2), 0));
  EXPECT_FALSE(Point(1, 2).isApproximatelyEqual(Point(1, 2.5), 0));
  // No tolerance, not even an infinite one, makes these points match themselves: NaN spoils the
  // difference directly, and inf - inf is NaN.
  for (double tolerance : {0.0, 1.0, inf}) {
    EXPECT_FALSE(Point::nan.isApproximatelyEqual(Point::nan, tolerance));
    EXPECT_FALSE(Point::infinity.isApproximatelyEqual(Point::infinity, tolerance));
  }
}

TEST(PointTest, EqualityAndHashFollowIeee) {
  EXPECT_EQ(Point(-0.0, 0), Point(0, 0));
  // Points that compare equal must hash alike, so negative zero has to hash as zero; otherwise the
  // set below could keep both.
  EXPECT_EQ(std::hash<Point>()(Point(-0.0, -0.0)), std::hash<Point>()(Point(0, 0)));
  EXPECT_FALSE(Point::nan == Point::nan);
  // Swapped coordinates must give another hash, so the combination depends on order.
  EXPECT_NE(std::hash<Point>()(Point(1, 2)), std::hash<Point>()(Point(2, 1)));
  std::unordered_set<Point> set{Point(1, 2), Point(1, 2), Point(-0.0, 0), Point(0, 0)};
  EXPECT_EQ(set.size(), 2u);
}

TEST(PointTest, Predicates) {
  struct Case {
    Point point;
    bool isZero, isFinite, isInfinite, isNaN;
  };
  // One coordinate is enough for isInfinite or isNaN, so (inf, nan) is both, while isZero and
  // isFinite need both coordinates to qualify.
  const Case cases[] = {
      // clang-format off
      {Point::zero, true, true, false, false},
      {Point(-0.0, 0), true, true, false, false},
      {Point(0, 1), false, true, false, false},
      {Point::infinity, false, false, true, false},
      {Point(inf, nan), false, false, true, true},
      {Point::nan, false, false, false, true},
      {Point(-inf, 0), false, false, true, false},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(c.point.isZero(), c.isZero);
    EXPECT_EQ(c.point.isFinite(), c.isFinite);
    EXPECT_EQ(c.point.isInfinite(), c.isInfinite);
    EXPECT_EQ(c.point.isNaN(), c.isNaN);
  }
}

TEST(PointTest, IntersectionOfLinesAndSegments) {
  struct Case {
    Point a0, a1, b0, b1;
    std::optional<Point> asLines, asSegments;
  };
  // The third row separates the two modes: the lines meet at (2, 0), but the first segment ends at
  // x = 1. Collinear lines share no single point, so they give none, like parallel ones.
  const Case cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, Point(1, 1), Point(1, 1)},
      // Segments touching at an end point meet there.
      {{0, 0}, {1, 0}, {1, 0}, {1, 1}, Point(1, 0), Point(1, 0)},
      {{0, 0}, {1, 0}, {2, -1}, {2, 1}, Point(2, 0), std::nullopt},
      // Parallel, collinear, and a pair of equal points.
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, std::nullopt, std::nullopt},
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, std::nullopt, std::nullopt},
      {{0, 0}, {0, 0}, {0, 1}, {1, 0}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // The last argument selects the mode: false extends both pairs to endless lines, true accepts
    // only a point lying on both segments.
    EXPECT_EQ(Point::intersectionOf(c.a0, c.a1, c.b0, c.b1, false), c.asLines);
    EXPECT_EQ(Point::intersectionOf(c.a0, c.a1, c.b0, c.b1, true), c.asSegments);
  }
  // A NaN denominator is not "exactly zero": lines give a NaN point, segments none.
  const Point nanPoint(nan, 0);
  const std::optional<Point> lines = Point::intersectionOf(nanPoint, {1, 1}, {0, 1}, {1, 0}, false);
  ASSERT_TRUE(lines.has_value());
  EXPECT_TRUE(lines->isNaN());
  EXPECT_FALSE(Point::intersectionOf(nanPoint, {1, 1}, {0, 1}, {1, 0}, true).has_value());
}

TEST(PointTest, ArithmeticAndInterpolation) {
  EXPECT_EQ(Point(1, 2).offsetBy(3, 4), Point(4, 6));
  EXPECT_EQ(Point(1, 2).offsetBy(Point(3, 4)), Point(4, 6));
  EXPECT_EQ(Point(1, 2).offsetBy(Vector(-1, -2)), Point(0, 0));
  Point p(1, 2);
  p.offsetWith(Vector(1, 1));
  p.offsetWith(Point(1, 1));
  p.offsetWith(1, 1);
  EXPECT_EQ(p, Point(4, 5));
  p.scale(2);
  EXPECT_EQ(p, Point(8, 10));
  EXPECT_EQ(Point(3, 0).distance(Point(0, 4)), 5);
  EXPECT_EQ(Point(0, 0).interpolate(Point(1, 3), 0.5), Point(0.5, 1.5));
  const Point a(0.1, 0.7), b(0.3, 1e-300);
  // Both ends must be hit exactly. A formula of the form a + t·(b - a) would fail here: 1e-300 -
  // 0.7 rounds to -0.7, and the sum gives 0 instead of 1e-300.
  EXPECT_EQ(a.interpolate(b, 1), b);
  EXPECT_EQ(a.interpolate(b, 0), a);
  EXPECT_EQ(Point(Vector(7, 8)), Point(7, 8));
}

TEST(VectorTest, MagnitudeDirectionAndNormalization) {
  EXPECT_EQ(Vector(3, 4).magnitude(), 5);
  const Vector unit = Vector(3, 4).normalized();
  // normalized multiplies by the rounded reciprocal 1/5, so 3 · 0.2 can miss 0.6 in the last bit;
  // the comparison allows for that.
  EXPECT_DOUBLE_EQ(unit.x, 0.6);
  EXPECT_DOUBLE_EQ(unit.y, 0.8);
  EXPECT_TRUE(Vector::zero.normalized().isNaN());
  // isNaN is true for a single NaN, so each component is checked: 1/0 is infinite and 0 times
  // infinity is NaN for both. For (inf, 1) below, the reciprocal is 0 and only x turns NaN.
  EXPECT_TRUE(std::isnan(Vector::zero.normalized().x) && std::isnan(Vector::zero.normalized().y));
  EXPECT_TRUE(Vector(inf, 1).normalized().isNaN());
  Vector v(0, 2);
  v.normalize();
  EXPECT_EQ(v, Vector(0, 1));

  struct Case {
    Vector vector;
    double direction;
  };
  const Case cases[] = {{{1, 0}, 0},
                        {{0, 1}, std::numbers::pi / 2},
                        {{-1, 0}, std::numbers::pi},
                        {{-1, -0.0}, -std::numbers::pi}};
  for (const Case& c : cases) EXPECT_EQ(c.vector.direction(), c.direction);

  const Vector polar = Vector::fromPolar(2, std::numbers::pi / 2);
  // The double nearest π/2 is not exact, so its cosine is about 6e-17 and x comes out near 1.2e-16
  // instead of 0.
  EXPECT_TRUE(polar.isApproximatelyEqual(Vector(0, 2), 1e-15));
  EXPECT_TRUE(Vector::fromPolar(-1, 0).isApproximatelyEqual(Vector(-1, 0), 0));
  EXPECT_EQ(Vector(Point(1, 1), Point(4, -1)), Vector(3, -2));
}

TEST(VectorTest, Arithmetic) {
  EXPECT_EQ(Vector(1, 2).adding(1, 1), Vector(2, 3));
  EXPECT_EQ(Vector(1, 2).adding(Vector(3, 4)), Vector(4, 6));
  EXPECT_EQ(Vector(1, 2).subtracting(1, 1), Vector(0, 1));
  EXPECT_EQ(Vector(1, 2).subtracting(Vector(3, 4)), Vector(-2, -2));
  EXPECT_EQ(Vector(1, 2).scaled(-2), Vector(-2, -4));
  EXPECT_EQ(Vector(1, 2).dot(Vector(3, 4)), 11);
  EXPECT_EQ(Vector(0, 0).interpolated(Vector(2, 4), 0.25), Vector(0.5, 1));
  Vector v(1, 1);
  // The steps take both components through 2, 3, 2.5, 2 and 6, and interpolating with t = 1 then
  // lands on the other vector, (0, 0).
  v.add(1, 1);
  v.add(Vector(1, 1));
  v.subtract(0.5, 0.5);
  v.subtract(Vector(0.5, 0.5));
  v.scale(3);
  v.interpolate(Vector(0, 0), 1);
  EXPECT_EQ(v, Vector(0, 0));
  EXPECT_FALSE(Vector(1, 2).isApproximatelyEqual(Vector(1, 2.1), 0.05));
  EXPECT_TRUE(Vector(1, 2).isApproximatelyEqual(Vector(1, 2.1), 0.2));
}

TEST(SizeTest, PredicatesAndArithmetic) {
  // A size is empty when a dimension equals zero, of either sign; negative and NaN dimensions do
  // not count as empty.
  EXPECT_TRUE(Size(0, 5).isEmpty());
  EXPECT_TRUE(Size(-0.0, 5).isEmpty());
  EXPECT_FALSE(Size(-1, -1).isEmpty());
  EXPECT_FALSE(Size(nan, 1).isEmpty());
  EXPECT_TRUE(Size::zero.isZero());
  EXPECT_FALSE(Size(0, 1).isZero());
  EXPECT_TRUE(Size(inf, nan).isInfinite());
  EXPECT_TRUE(Size(inf, nan).isNaN());
  EXPECT_FALSE(Size(inf, nan).isFinite());

  EXPECT_EQ(Size(1, 2).increasedBy(1, -3), Size(2, -1));
  // Nothing is clamped at zero: 1 - 2 stays -1.
  EXPECT_EQ(Size(1, 2).decreasedBy(2, 2), Size(-1, 0));
  EXPECT_EQ(Size(1, 2).increased(Size(3, 4)), Size(4, 6));
  EXPECT_EQ(Size(1, 2).decreased(Size(3, 4)), Size(-2, -2));
  EXPECT_EQ(Size(1, 2).scaled(inf), Size(inf, inf));
  Size s(1, 1);
  // Both dimensions go 2, 1.5, 2, 1 and finally -1.
  s.increaseBy(1, 1);
  s.decreaseBy(0.5, 0.5);
  s.increase(Size(0.5, 0.5));
  s.decrease(Size(1, 1));
  s.scale(-1);
  EXPECT_EQ(s, Size(-1, -1));
  EXPECT_TRUE(Size(1, 1).isApproximatelyEqual(Size(1 + 1e-9, 1)));
}

TEST(NumericsTest, IntegerFromDoubleRefusesWhatDoesNotFit) {
  // The fraction is cut towards zero before the range matters, so 2147483647.5 still fits an int
  // although it exceeds the largest one.
  EXPECT_EQ(integerFromDouble<int>(2.9), 2);
  EXPECT_EQ(integerFromDouble<int>(-2.9), -2);
  EXPECT_EQ(integerFromDouble<int>(2147483647.5), 2147483647);
  EXPECT_EQ(integerFromDouble<int>(-2147483648.9), -2147483648);
  EXPECT_EQ(integerFromDouble<std::int64_t>(-0x1p63), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(integerFromDouble<std::uint8_t>(255.5), 255);
  // Converting a double that does not fit is undefined behaviour in C++, so these must be refused
  // by a check, not by looking at the converted result.
  for (double bad : {nan, inf, -inf, 2147483648.0, -2147483649.0}) {
    EXPECT_THROW(integerFromDouble<int>(bad), PreconditionError) << bad;
  }
  // 2^63 is one more than the largest int64. That largest value has no exact double and rounds to
  // 2^63, so the upper bound has to be exclusive, while -2^63 fits.
  EXPECT_THROW(integerFromDouble<std::int64_t>(0x1p63), PreconditionError);
  EXPECT_THROW(integerFromDouble<std::uint32_t>(-1.0), PreconditionError);
  // -0.5 truncates to 0 and is accepted for an unsigned type, unlike -1.0.
  EXPECT_EQ(integerFromDouble<std::uint32_t>(-0.5), 0u);
}

}  // namespace
}  // namespace bvx
