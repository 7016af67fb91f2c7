// Affine transforms: constructors, composition order, inversion, application.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Size.h"
#include "BvxPrimitive/Transform.h"
#include "BvxPrimitive/Vector.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "ValuePrinters.h"

namespace bvx {
namespace {

using bvx::special_numbers::inf;
using bvx::special_numbers::nan;
using bvx::special_numbers::pi;

TEST(TransformTest, ConstructorsMapTheirExamples) {
  struct Case {
    Transform transform;
    Point from, to;
  };
  // A concatenation applies its left part first: moving by 5 and then doubling takes 0 to 10,
  // doubling first takes it to 5. Scaling about (10, 10) scales the distance from that center: 10
  // + 1 * 2 = 12 and 10 + 1 * 3 = 13.
  const Case cases[] = {
      {Transform::rotation(pi / 2), {1, 0}, {0, 1}},
      {Transform::rotation(pi / 2), {0, 1}, {-1, 0}},
      {Transform::rotationAbout(Point(1, 1), pi), {2, 1}, {0, 1}},
      {Transform::rotationAbout(Point(1, 1), pi), {1, 1}, {1, 1}},
      {Transform::rotationAbout(1, 1, pi), {2, 1}, {0, 1}},
      {Transform::scalingAbout(Point(10, 10), 2, 3), {11, 11}, {12, 13}},
      {Transform::scalingAbout(10, 10, 2, 3), {10, 10}, {10, 10}},
      {Transform::translation(5, 0).concatenating(Transform::scaling(2, 2)), {0, 0}, {10, 0}},
      {Transform::scaling(2, 2).concatenating(Transform::translation(5, 0)), {0, 0}, {5, 0}},
      {Transform::identity.translatedBy(5, 0).scaledBy(2, 2), {0, 0}, {10, 0}},
  };
  for (const Case& c : cases) {
    // The cosine of the rounded pi / 2 is about 6e-17 and not 0, so the mapped points need a small
    // tolerance.
    EXPECT_TRUE(c.from.transformed(c.transform).isApproximatelyEqual(c.to, 1e-15))
        << description(c.transform) << " maps " << description(c.from) << " to "
        << description(c.from.transformed(c.transform));
  }
  // The field order a, b, c, d, tx, ty maps x to a * x + c * y + tx and y to b * x + d * y + ty,
  // which is why the negative sine stands third.
  EXPECT_EQ(Transform::rotation(0.3),
            Transform(std::cos(0.3), std::sin(0.3), -std::sin(0.3), std::cos(0.3), 0, 0));
  EXPECT_EQ(Transform::translation(1, 2), Transform(1, 0, 0, 1, 1, 2));
  EXPECT_EQ(Transform::scaling(3, 4), Transform(3, 0, 0, 4, 0, 0));
}

TEST(TransformTest, BuildersAppendTheirStep) {
  // No field is 0 and the linear part is no plain scaling, so a step put on the wrong side or a
  // dropped term changes the result.
  const Transform base(1, 2, 3, 4, 5, 6);
  const Point center(7, -3);
  // Exact equality is asked for, so a shortcut in a builder must round just as the full
  // concatenation does.
  EXPECT_EQ(base.translatedBy(1, 2), base.concatenating(Transform::translation(1, 2)));
  EXPECT_EQ(base.scaledBy(2, 3), base.concatenating(Transform::scaling(2, 3)));
  EXPECT_EQ(base.rotated(0.5), base.concatenating(Transform::rotation(0.5)));
  EXPECT_EQ(base.rotated(center, 0.5), base.concatenating(Transform::rotationAbout(center, 0.5)));
  EXPECT_EQ(base.scaled(center, 2, 3), base.concatenating(Transform::scalingAbout(center, 2, 3)));
  // The in-place forms run in the same order as the chain below, because these steps do not
  // commute in general.
  Transform t = base;
  t.translateBy(1, 2);
  t.scaleBy(2, 3);
  t.rotate(0.5);
  t.rotate(center, 0.25);
  t.scale(center, 0.5, 2);
  t.concatenate(Transform::translation(-1, 0));
  EXPECT_EQ(t, base.translatedBy(1, 2)
                   .scaledBy(2, 3)
                   .rotated(0.5)
                   .rotated(center, 0.25)
                   .scaled(center, 0.5, 2)
                   .concatenating(Transform::translation(-1, 0)));
  // The zero terms are evaluated, so an infinite field spreads NaN.
  EXPECT_TRUE(Transform(inf, 0, 0, 1, 0, 0).translatedBy(1, 1).isNaN());
}

TEST(TransformTest, IdentityAndPredicates) {
  // The identity test has no tolerance: even a shift of 1e-300 fails it, while a negative zero
  // passes because it equals 0.
  EXPECT_FALSE(Transform(1, 0, 0, 1, 1e-300, 0).isIdentity());
  EXPECT_TRUE(Transform(1, -0.0, 0, 1, 0, -0.0).isIdentity());
  EXPECT_TRUE(Transform::identity.isIdentity());
  EXPECT_TRUE(Transform().isIdentity());
  EXPECT_FALSE(Transform::nan.isIdentity());
  EXPECT_TRUE(Transform::nan.isNaN());
  EXPECT_FALSE(Transform::nan == Transform::nan);
  EXPECT_FALSE(Transform::identity.isNaN());
  // Transforms that compare equal through a signed zero must also share a hash.
  EXPECT_EQ(std::hash<Transform>()(Transform(1, -0.0, 0, 1, 0, 0)),
            std::hash<Transform>()(Transform::identity));
  // The default tolerance accepts a deviation of 1e-9 and refuses 1e-7, so approximate equality is
  // wider than the exact identity test.
  EXPECT_TRUE(Transform::identity.isApproximatelyEqual(Transform(1, 1e-9, 0, 1, 0, -1e-9)));
  EXPECT_FALSE(Transform::identity.isApproximatelyEqual(Transform(1, 1e-7, 0, 1, 0, 0)));
}

TEST(TransformTest, SingularInversionGivesNonFiniteFields) {
  // The determinant is 0 * 1 - 0 * 0 = 0, so no inverse exists. The failure shows in the fields
  // instead of an exception or an empty optional, and callers have to test for it.
  const Transform inverse = Transform::scaling(0, 1).inverted();
  EXPECT_TRUE(inverse.isNaN());
  EXPECT_FALSE(inverse.isFinite());
  EXPECT_TRUE(Transform(0, 0, 0, 0, 0, 0).inverted().isNaN());
  Transform t = Transform::translation(3, 4);
  t.invert();
  EXPECT_EQ(t, Transform::translation(-3, -4));
}

// A random affine transform of moderate, well-conditioned size.
Transform randomTransform(std::mt19937_64& generator) {
  // Scales from 0.2 to 5 keep the determinant between 0.04 and 25, and rotation does not change
  // it. Scales near 0 would magnify rounding in the inverse beyond the tolerances used below.
  std::uniform_real_distribution<double> angle(-pi, pi), scale(0.2, 5), shift(-100, 100);
  // The two draws inside one call may be evaluated in either order, so users of this helper should
  // rely on properties that hold for every draw and not on particular values.
  return Transform::scaling(scale(generator), scale(generator))
      .rotated(angle(generator))
      .translatedBy(shift(generator), shift(generator));
}

TEST(TransformTest, CompositionAndInversionIdentitiesOnRandomInput) {
  // The fixed seed repeats the same sequence on each run of a given build, so a failure can be
  // reproduced.
  std::mt19937_64 generator(20240611);
  std::uniform_real_distribution<double> coordinate(-1000, 1000);
  for (int i = 0; i < 500; ++i) {
    const Transform t = randomTransform(generator);
    const Transform u = randomTransform(generator);
    const Transform v = randomTransform(generator);
    const Point p(coordinate(generator), coordinate(generator));
    // The trace adds t to the message of each check that fails in this round; u and v are not
    // printed.
    SCOPED_TRACE(description(t));
    // Applying a concatenation is applying its parts in order.
    EXPECT_TRUE(p.transformed(t.concatenating(u))
                    .isApproximatelyEqual(p.transformed(t).transformed(u), 1e-9));
    // Concatenation is associative.
    EXPECT_TRUE(t.concatenating(u).concatenating(v).isApproximatelyEqual(
        t.concatenating(u.concatenating(v)), 1e-9));
    // A transform and its inverse cancel, in either order.
    EXPECT_TRUE(t.concatenating(t.inverted()).isApproximatelyEqual(Transform::identity, 1e-12));
    EXPECT_TRUE(t.inverted().concatenating(t).isApproximatelyEqual(Transform::identity, 1e-12));
    // Mapped coordinates can reach several thousand, where neighbouring doubles lie about 1e-12
    // apart, so this check gets a wider tolerance than the field comparisons above.
    EXPECT_TRUE(p.transformed(t).transformed(t.inverted()).isApproximatelyEqual(p, 1e-9));
    // The inverse of a product is the product of the inverses, reversed.
    EXPECT_TRUE(t.concatenating(u).inverted().isApproximatelyEqual(
        u.inverted().concatenating(t.inverted()), 1e-9));
  }
}

TEST(TransformTest, ApplicationToVectorsSizesAndRectangles) {
  const Transform shift = Transform::translation(5, 0);
  // A vector takes the translation just as a point does, while a size uses the linear part alone.
  EXPECT_EQ(Vector(1, 0).transformed(shift), Vector(6, 0));
  EXPECT_EQ(Size(1, 0).transformed(shift), Size(1, 0));
  // The width is 1 * 1 + 3 * 2 = 7 and the height 2 * 1 + 4 * 2 = 10; the shift of 5 and 6 is left
  // out.
  EXPECT_EQ(Size(1, 2).transformed(Transform(1, 2, 3, 4, 5, 6)), Size(7, 10));
  // The result is the box around the mapped corners: (2, 0) goes to (0, 2) and (0, 1) to (-1, 0),
  // which spans x -1 to 0 and y 0 to 2.
  const Rectangle rotated = Rectangle(0, 0, 2, 1).transformed(Transform::rotation(pi / 2));
  EXPECT_TRUE(rotated.isApproximatelyEqual(Rectangle(-1, 0, 1, 2), 1e-15)) << description(rotated);
  const Transform skew(1, 0.5, -0.25, 2, 3, 4);
  // Both rectangles cover x 0 to 4 and y 0 to 3, so the sign of the stored extents must not reach
  // the result.
  EXPECT_EQ(Rectangle(4, 3, -4, -3).transformed(skew), Rectangle(0, 0, 4, 3).transformed(skew));
  Rectangle r(0, 0, 1, 1);
  // The x edges 0 and 1 map to 0 and -2 and are sorted again, so a mirroring scale yields a
  // positive width.
  r.transform(Transform::scaling(-2, 3));
  EXPECT_EQ(r, Rectangle(-2, 0, 2, 3));
  Point p(1, 1);
  p.transform(shift);
  Vector v(1, 1);
  v.transform(shift);
  Size s(1, 1);
  s.transform(Transform::scaling(2, 2));
  EXPECT_EQ(p, Point(6, 1));
  EXPECT_EQ(v, Vector(6, 1));
  EXPECT_EQ(s, Size(2, 2));
  EXPECT_TRUE(Point(1, 1).transformed(Transform::nan).isNaN());
}

}  // namespace
}  // namespace bvx
