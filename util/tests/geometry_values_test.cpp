// Geometry values and brivex::util::math: the behaviour every build shares.
#include "util/GeometryValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

namespace gm = brivex::util::math;

// Pins the results of the geometry value types and of the math functions built on them, from
// points, rectangles and matrices to angles, curve bounds and least-squares directions. Inputs are
// small enough to follow by hand. Rect builds inputs from origin and size, ExpectRect compares
// exactly, and ExpectMatrix takes a tolerance for results that pass through trigonometry. Several
// math functions take a flag that mirrors the y direction, and the tests run them with both
// settings.
_RECTDOUBLE Rect(double x, double y, double w, double h) { return _RECTDOUBLE(_POINTDOUBLE{x, y}, _SIZEDOUBLE{w, h}); }

void ExpectRect(const _RECTDOUBLE& r, double x, double y, double w, double h) {
  EXPECT_EQ(r.origin.x, x);
  EXPECT_EQ(r.origin.y, y);
  EXPECT_EQ(r.size.width, w);
  EXPECT_EQ(r.size.height, h);
}

// With the default tolerance of 0, EXPECT_NEAR demands equal values, so only callers that expect
// rounding pass one.
void ExpectMatrix(const _MATRIXDOUBLE& m, _MATRIXDOUBLE expected, double tolerance = 0.0) {
  EXPECT_NEAR(m.a, expected.a, tolerance);
  EXPECT_NEAR(m.b, expected.b, tolerance);
  EXPECT_NEAR(m.c, expected.c, tolerance);
  EXPECT_NEAR(m.d, expected.d, tolerance);
  EXPECT_NEAR(m.e, expected.e, tolerance);
  EXPECT_NEAR(m.f, expected.f, tolerance);
}

TEST(GeometryPoint, TransformAbsDistanceAndOrderings) {
  // Worked through: x = 1·1 + 3·1 + 5 = 9 and y = 2·1 + 4·1 + 6 = 12.
  const _POINTDOUBLE p = _POINTDOUBLE{1, 1}.ApplyTransform(_MATRIXDOUBLE(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(p.x, 9.0);   // a·x + c·y + e
  EXPECT_EQ(p.y, 12.0);  // b·x + d·y + f
  const _POINTDOUBLE abs = _POINTDOUBLE{-2, 3}.Abs();
  EXPECT_EQ(abs.x, 2.0);
  EXPECT_EQ(abs.y, 3.0);
  EXPECT_EQ(gm::Abs({-4, -5}).x, 4.0);
  EXPECT_EQ(_POINTDOUBLE::Distance({1, 1}, {4, 5}), 5.0);
  EXPECT_EQ(gm::LineLength({1, 1}, {4, 5}), 5.0);

  // The first point differs by ordering: (1,2) leads on x and (3,0) leads on y.
  std::vector<_POINTDOUBLE> points{{3, 0}, {1, 2}, {2, 1}};
  std::sort(points.begin(), points.end(), _POINTDOUBLE::SortOnX);
  EXPECT_EQ(points.front().x, 1.0);
  std::sort(points.begin(), points.end(), _POINTDOUBLE::SortOnY);
  EXPECT_EQ(points.front().y, 0.0);
}

TEST(GeometryRect, ConstructionEqualityAndZero) {
  // Two opposite corners may come in either order: the origin takes the smaller coordinates (2,1),
  // and the sizes are the distances 5-2 and 4-1.
  ExpectRect(_RECTDOUBLE(_POINTDOUBLE{5, 1}, _POINTDOUBLE{2, 4}), 2, 1, 3, 3);
  ExpectRect(_RECTDOUBLE(), 0, 0, 0, 0);
  EXPECT_TRUE(_RECTDOUBLE().IsZero());
  // A rectangle's IsZero looks at the origin as well as the size, so an empty rectangle at (1,0)
  // is not zero.
  EXPECT_FALSE(Rect(1, 0, 0, 0).IsZero());
  EXPECT_TRUE((_SIZEDOUBLE{0, 0}.IsZero()));
  EXPECT_FALSE((_SIZEDOUBLE{0, 1}.IsZero()));

  const _RECTDOUBLE r = Rect(1, 2, 3, 4);
  const _RECTDOUBLE same = r;
  EXPECT_TRUE(r == same);
  EXPECT_TRUE(r.Equals(&same));
  // The pointer form accepts null and treats it as unequal.
  EXPECT_FALSE(r.Equals(nullptr));
  EXPECT_FALSE(r.Equals(Rect(1, 2, 3, 4.5)));
  EXPECT_EQ(r.Area(), 12.0);
}

// In these rows the other rectangle counts as soon as one of its sides is positive: 0 by 5 and -4
// by 1 take part, while 0 by 0 and -1 by -1 do not.
TEST(GeometryRect, ExpandCases) {
  struct Case {
    const char* name;
    _RECTDOUBLE receiver;
    _RECTDOUBLE other;
    _RECTDOUBLE expected;
  };
  // The last row fits taking the smaller origin and the larger origin plus size on each axis. For
  // x that is 5 and max(2, 1) = 2, for y it is 5 and max(2, 6) = 6. The corners (5,5) and (2,6)
  // then normalise to origin (2,5) and size 3 by 1.
  const Case cases[] = {
      {"zero receiver takes the other", Rect(0, 0, 0, 0), Rect(1, 1, 2, 2), Rect(1, 1, 2, 2)},
      {"union of two squares", Rect(0, 0, 1, 1), Rect(2, 2, 1, 1), Rect(0, 0, 3, 3)},
      {"a vertical segment takes part", Rect(0, 0, 1, 1), Rect(4, 0, 0, 5), Rect(0, 0, 4, 5)},
      {"a point is ignored", Rect(0, 0, 1, 1), Rect(9, 9, 0, 0), Rect(0, 0, 1, 1)},
      {"a negative size is ignored", Rect(0, 0, 1, 1), Rect(9, 9, -1, -1), Rect(0, 0, 1, 1)},
      {"a sized-zero receiver loses its origin", Rect(3, 4, 0, 0), Rect(10, 10, 1, 1), Rect(10, 10, 1, 1)},
      {"negative receiver size comes out normalised", Rect(10, 10, -8, -8), Rect(5, 5, -4, 1), Rect(2, 5, 3, 1)},
  };
  for (const Case& c : cases) {
    _RECTDOUBLE r = c.receiver;
    r.Expand(c.other);
    EXPECT_TRUE(r == c.expected) << c.name << ": got " << r.origin.x << "," << r.origin.y << " " << r.size.width << "x"
                                 << r.size.height;
  }
}

TEST(GeometryMatrix, RotateTranslateShear) {
  _MATRIXDOUBLE m(1, 2, 3, 4, 5, 6);
  m.Rotate(0);
  ExpectMatrix(m, {1, 2, 3, 4, 5, 6});

  _MATRIXDOUBLE turned;
  turned.RotateDegrees(90);
  // The cosine of 90 degrees comes out near 6e-17 in doubles and not as 0, hence the tolerance.
  ExpectMatrix(turned, {0, 1, -1, 0, 0, 0}, 1e-15);
  // The rotation applies after what the matrix holds: the translated point turns too.
  _MATRIXDOUBLE moved;
  moved.Translate(10, 0);
  moved.RotateDegrees(90);
  // The origin moves to (10,0) and then turns to (0,10); rotating first would have left it at
  // (10,0).
  const _POINTDOUBLE p = _POINTDOUBLE{0, 0}.ApplyTransform(moved);
  EXPECT_NEAR(p.x, 0.0, 1e-12);
  EXPECT_NEAR(p.y, 10.0, 1e-12);

  _MATRIXDOUBLE t(1, 2, 3, 4, 5, 6);
  // The offsets are added to e and f directly, 5+10 and 6+20, without passing through a to d.
  t.Translate(10, 20);
  ExpectMatrix(t, {1, 2, 3, 4, 15, 26});

  _MATRIXDOUBLE s(1, 2, 3, 4, 5, 6);
  s.Shear(2, 3);  // b = shx + shy·b, c = shy + shx·c
  // Both sums use the old values: b = 2 + 3·2 = 8 and c = 3 + 2·3 = 9.
  ExpectMatrix(s, {1, 8, 9, 4, 5, 6});

  EXPECT_TRUE(_MATRIXDOUBLE() == kIdentityMatrix);
  // Matrix equality has no tolerance; even 1e-300 in f makes a difference.
  EXPECT_FALSE(_MATRIXDOUBLE(1, 0, 0, 1, 0, 1e-300) == kIdentityMatrix);
}

TEST(GeometryMatrix, SvgStringUsesPercentGForm) {
  EXPECT_EQ(_MATRIXDOUBLE().ToSVGString(), "matrix(1,0,0,1,0,0)");
  // %g keeps six significant digits and switches to an exponent below 1e-4 or from 1e6 on, so
  // 100000 stays plain. Negative zero keeps its sign.
  EXPECT_EQ(_MATRIXDOUBLE(0.1, 1234567, -2.5, 0.00001, 100000, -0.0).ToSVGString(),
            "matrix(0.1,1.23457e+06,-2.5,1e-05,100000,-0)");
}

TEST(GeometryMath, AnglesCirclesAndLengths) {
  // The angle is that of the first point as seen from the second: (0,1) from (0,0) is 90 degrees,
  // and (0,0) from (1,0) is 180. The flag negates it, and coinciding points give 0.
  EXPECT_EQ(gm::LineAngle({0, 1}, {0, 0}, false), 90.0);
  EXPECT_EQ(gm::LineAngle({0, 1}, {0, 0}, true), -90.0);
  EXPECT_EQ(gm::LineAngle({0, 0}, {1, 0}, false), 180.0);
  EXPECT_EQ(gm::LineAngle({2, 2}, {2, 2}, true), 0.0);

  // 90 degrees on radius 2 around (1,1) gives y = 1+2 = 3; with the flag the offset is subtracted
  // and y is 1-2 = -1.
  const _POINTDOUBLE up = gm::PointOnCircle(2, 90, {1, 1}, false);
  EXPECT_NEAR(up.x, 1.0, 1e-12);
  EXPECT_NEAR(up.y, 3.0, 1e-12);
  const _POINTDOUBLE down = gm::PointOnCircle(2, 90, {1, 1}, true);
  EXPECT_NEAR(down.x, 1.0, 1e-12);
  EXPECT_NEAR(down.y, -1.0, 1e-12);

  // A vertical line ignores the flag and gives (0,2) both times, unlike the slanted line below,
  // whose y changes sign.
  for (bool flag : {false, true}) {
    const _POINTDOUBLE vertical = gm::AdjustLineLength({0, 0}, {0, 5}, 2, flag);
    EXPECT_EQ(vertical.x, 0.0);
    EXPECT_EQ(vertical.y, 2.0);
  }
  const _POINTDOUBLE backwards = gm::AdjustLineLength({0, 0}, {-3, 0}, 2, false);
  EXPECT_EQ(backwards.x, -2.0);
  EXPECT_EQ(backwards.y, 0.0);
  // Coinciding points have no direction to extend, so the point itself comes back despite the
  // requested length of 5.
  const _POINTDOUBLE same = gm::AdjustLineLength({1, 1}, {1, 1}, 5, false);
  EXPECT_EQ(same.x, 1.0);
  // The line to (3,4) has length 5, so reaching 10 doubles both coordinates.
  const _POINTDOUBLE along = gm::AdjustLineLength({0, 0}, {3, 4}, 10, false);
  EXPECT_NEAR(along.x, 6.0, 1e-12);
  EXPECT_NEAR(along.y, 8.0, 1e-12);
  const _POINTDOUBLE flipped = gm::AdjustLineLength({0, 0}, {3, 4}, 10, true);
  EXPECT_NEAR(flipped.x, 6.0, 1e-12);
  EXPECT_NEAR(flipped.y, -8.0, 1e-12);
}

TEST(GeometryMath, PointIntersection) {
  // Starts at a value no case expects, so an output left unwritten shows up.
  _POINTDOUBLE out{9, 9};
  EXPECT_TRUE(gm::PointIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, out));
  EXPECT_EQ(out.x, 1.0);
  EXPECT_EQ(out.y, 1.0);
  // The lines are unbounded: segments that do not touch still meet.
  EXPECT_TRUE(gm::PointIntersection({0, 0}, {1, 0}, {5, 1}, {5, 2}, out));
  EXPECT_EQ(out.x, 5.0);
  EXPECT_EQ(out.y, 0.0);
  out = {9, 9};
  // Both lines have slope 1 and never meet. The output is then reset to (0,0), not left at the
  // (9,9) set just before.
  EXPECT_FALSE(gm::PointIntersection({0, 0}, {1, 1}, {0, 1}, {1, 2}, out));
  EXPECT_EQ(out.x, 0.0);
  EXPECT_EQ(out.y, 0.0);
}

TEST(GeometryMath, BezierBoundsFromSamples) {
  const _RECTDOUBLE straight = gm::BezierCurveBoundingRect({0, 0}, {3, 0}, {7, 0}, {10, 0});
  EXPECT_EQ(straight.origin.x, 0.0);
  EXPECT_EQ(straight.origin.y, 0.0);
  // The last sample lies a rounding step past t = 1.
  EXPECT_EQ(straight.size.width, 10.000000000000005);
  EXPECT_EQ(straight.size.height, 0.0);

  const _RECTDOUBLE arch = gm::BezierCurveBoundingRect({0, 0}, {0, 10}, {10, 10}, {10, 0});
  EXPECT_NEAR(arch.size.width, 10.0, 1e-9);
  // At t = 1/2 the weights are 1/8, 3/8, 3/8, 1/8, so y = 2·(3/8)·10 = 7.5. The box follows the
  // curve and not the control points, which reach 10.
  EXPECT_NEAR(arch.size.height, 7.5, 1e-9);  // the apex at t = 1/2 is one of the samples
}

TEST(GeometryMath, AverageAndLeastSquaresDirections) {
  const _POINTDOUBLE mean = gm::PointAverage({{0, 0}, {2, 4}, {4, 2}});
  EXPECT_EQ(mean.x, 2.0);
  EXPECT_EQ(mean.y, 2.0);

  struct Case {
    std::vector<_POINTDOUBLE> points;
    double slopeX;
  };
  // Angles are in degrees and depend on point order: reversing a list turns 45 into -135. In the
  // uneven row the fitted slope is 0.9/2 = 0.45, whose arctangent is about 24.23. A vertical line
  // has no spread in x to divide by, so the order of its points decides between 90 and -90.
  const Case cases[] = {
      {{{0, 0}, {1, 1}, {2, 2}}, 45},
      {{{2, 2}, {1, 1}, {0, 0}}, -135},
      {{{0, 0}, {1, 0}}, 0},
      {{{1, 0}, {0, 0}}, 180},
      {{{0, 2}, {1, 1}, {2, 0}}, -45},
      {{{2, 0}, {1, 1}, {0, 2}}, 135},  // up and to the left
      {{{0, 0}, {1, 0.5}, {2, 0.9}}, 24.22774531795417},
      // Outside the formula's domain: all on one vertical line, or fewer than two points.
      {{{1, 0}, {1, 1}, {1, 3}}, 90},
      {{{1, 3}, {1, 1}, {1, 0}}, -90},
      {{{4, 4}}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(gm::LeastSquaresSlopeX(c.points), c.slopeX, 1e-12) << "points: " << c.points.size();
  }

  EXPECT_EQ(gm::LeastSquaresSlopeY({{0, 0}, {0, 1}, {0, 2}}), 90.0);
  EXPECT_EQ(gm::LeastSquaresSlopeY({{0, 2}, {0, 1}, {0, 0}}), -90.0);
  // Every quadrant gives the direction from the first point towards the last.
  EXPECT_NEAR(gm::LeastSquaresSlopeY({{0, 0}, {1, 1}, {2, 2}}), 45.0, 1e-12);
  EXPECT_NEAR(gm::LeastSquaresSlopeY({{0, 2}, {1, 1}, {2, 0}}), -45.0, 1e-12);
  EXPECT_NEAR(gm::LeastSquaresSlopeY({{2, 0}, {1, 1}, {0, 2}}), 135.0, 1e-12);
  EXPECT_NEAR(gm::LeastSquaresSlopeY({{2, 2}, {1, 1}, {0, 0}}), -135.0, 1e-12);
  // x grows by 0.1 for each unit of y, so the angle is the arctangent of 10.
  EXPECT_NEAR(gm::LeastSquaresSlopeY({{0, 0}, {0.1, 1}, {0.2, 2}}), 84.28940686250037, 1e-9);
  // For this variant the horizontal line is the special case: all y are equal, and point order
  // decides between 0 and 180.
  EXPECT_EQ(gm::LeastSquaresSlopeY({{0, 0}, {1, 0}, {2, 0}}), 0.0);
  EXPECT_EQ(gm::LeastSquaresSlopeY({{2, 0}, {1, 0}, {0, 0}}), 180.0);
  EXPECT_EQ(gm::LeastSquaresSlopeY({{1, 1}}), 0.0);
}

TEST(GeometryMath, RandomValuesLieBetweenTheBoundsWithEitherSign) {
  // A fixed seed makes the std::rand sequence repeatable from run to run with the same C library.
  std::srand(7);
  bool sawNegative = false;
  bool sawPositive = false;
  for (int i = 0; i < 200; ++i) {
    // The bounds limit the magnitude and the sign varies, so results lie in [-3,-2] or [2,3]; 200
    // draws are there to meet both signs.
    const double v = gm::randDoubleBetween(2, 3);
    EXPECT_GE(std::abs(v), 2.0);
    EXPECT_LE(std::abs(v), 3.0);
    (v < 0 ? sawNegative : sawPositive) = true;
  }
  EXPECT_TRUE(sawNegative);
  EXPECT_TRUE(sawPositive);
}

}  // namespace
