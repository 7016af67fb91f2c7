// Measures of curves: extrema and boxes, chord-sum lengths, the y dx integral, total
// curvature, nearest parameters and walking an arc length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "BvxPath/Curve.h"
#include "BvxPrimitive/Error.h"
#include "CurvePrinters.h"

namespace bvx {
namespace {

const Curve arch(Point(0, 0), Point(1, 2), Point(2, 0));
const Curve cubicArch(Point(0, 0), Point(0, 1), Point(1, 1), Point(1, 0));
const Curve horizontal(Point(0, 0), Point(10, 0));

TEST(CurveMeasuresTest, Extrema) {
  EXPECT_TRUE(horizontal.extrema().empty());
  EXPECT_EQ(arch.extrema(), std::vector<double>{0.5});
  // The cubic's x derivative 6t(1 - t) has its zeros at the ends only; y turns at 0.5; the
  // second derivative adds nothing new.
  EXPECT_EQ(cubicArch.extrema(), std::vector<double>{0.5});

  // Derivative zeros at 0 and 1 (and just inside them) are dropped.
  const Curve flatEnds(Point(0, 0), Point(0, 0), Point(1, 1), Point(1, 1));
  for (double t : flatEnds.extrema()) {
    EXPECT_GE(t, 0x1p-26);
    EXPECT_LE(t, 1 - 0x1p-26);
  }
  Curve invalid(Point(0, 0), Point(1, 1));
  invalid.c1 = Point(2, 2);
  EXPECT_TRUE(invalid.extrema().empty());
}

// The searches read the extrema into their own frame; they must see the same parameters, in
// the same order, as the list, also for a cubic turning in both coordinates with two
// inflections.
TEST(CurveMeasuresTest, ExtremaIntoTheCallersBuffer) {
  Curve invalid(Point(0, 0), Point(1, 1));
  invalid.c1 = Point(2, 2);
  const Curve wavy(Point(0, 0), Point(3, 5), Point(-2, -4), Point(1, 1));
  for (const Curve& curve : {horizontal, arch, cubicArch, invalid, wavy}) {
    double parameters[Curve::maximumExtrema];
    const std::size_t count = curve.extremaInto(parameters);
    EXPECT_EQ(std::vector<double>(parameters, parameters + count), curve.extrema());
  }
  EXPECT_GE(wavy.extrema().size(), 5u);
}

TEST(CurveMeasuresTest, Boxes) {
  EXPECT_EQ(arch.bounds(), Rectangle(0, 0, 2, 1));
  EXPECT_EQ(arch.overEstimatedBounds(), Rectangle(0, 0, 2, 2));
  EXPECT_EQ(arch.underEstimatedBounds(), Rectangle(0, 0, 2, 0));
  EXPECT_EQ(cubicArch.bounds(), Rectangle(0, 0, 1, 0.75));
  EXPECT_EQ(Curve(Point(3, 4), Point(1, 1)).bounds(), Rectangle(1, 1, 2, 3));
  EXPECT_EQ(Curve(Point(3, 4), Point(1, 1)).underEstimatedBounds(), Rectangle(1, 1, 2, 3));

  Curve invalid(Point(0, 0), Point(1, 1));
  invalid.c1 = Point(2, 2);
  EXPECT_TRUE(invalid.overEstimatedBounds().isNaN());
  EXPECT_EQ(invalid.bounds(), Rectangle(0, 0, 1, 1));
}

TEST(CurveMeasuresTest, Lengths) {
  EXPECT_EQ(Curve(Point(0, 0), Point(3, 4)).length(), 5);
  EXPECT_NEAR(Curve(Point(0, 0), Point(3, 4)).length(ParameterRange(0.2, 0.6)), 2, 1e-15);
  EXPECT_NEAR(Curve(Point(0, 0), Point(1, 0), Point(2, 0)).length(), 2, 1e-14);
  // A chord sum: a little under the true arc length of a quarter-circle-like arch.
  const double arcLength = cubicArch.length();
  EXPECT_GT(arcLength, cubicArch.underEstimatedLength());
  EXPECT_LT(arcLength, cubicArch.overEstimatedLength());
  EXPECT_NEAR(cubicArch.length(ParameterRange(0, 0.5)) + cubicArch.length(ParameterRange(0.5, 1)),
              arcLength, 1e-4);
  EXPECT_EQ(cubicArch.length(ParameterRange(0.3, 0.3)), 0);

  EXPECT_EQ(arch.underEstimatedLength(), 2);
  EXPECT_EQ(arch.overEstimatedLength(), 2 * std::sqrt(5.0));
  EXPECT_EQ(cubicArch.overEstimatedLength(), 3);
  Curve invalid(Point(0, 0), Point(3, 4));
  invalid.c1 = Point(2, 2);
  EXPECT_TRUE(std::isnan(invalid.length()));
  EXPECT_TRUE(std::isnan(invalid.overEstimatedLength()));
  EXPECT_EQ(invalid.underEstimatedLength(), 5);
}

TEST(CurveMeasuresTest, LengthRangeMustBeOrdered) {
  EXPECT_THROW(ParameterRange(0.6, 0.2), PreconditionError);
  EXPECT_THROW(ParameterRange(std::nan(""), 1), PreconditionError);
}

TEST(CurveMeasuresTest, DefiniteIntegral) {
  EXPECT_EQ(Curve(Point(0, 1), Point(2, 1)).definiteIntegral(), 2);
  EXPECT_EQ(Curve(Point(2, 1), Point(0, 1)).definiteIntegral(), -2);
  // The arch is y = x(2 - x) over [0, 2].
  EXPECT_NEAR(arch.definiteIntegral(), 4.0 / 3, 1e-15);
  // A cubic that is a straight line in disguise integrates like the line.
  EXPECT_NEAR(Curve(Point(0, 1), Point(1, 1), Point(2, 1), Point(3, 1)).definiteIntegral(), 3,
              1e-15);
  EXPECT_NEAR(cubicArch.definiteIntegral(), 0.6, 1e-15);

  // Around the unit square the integrals sum to -1.
  const Point corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += Curve(corners[i], corners[i + 1]).definiteIntegral();
  EXPECT_EQ(sum, -1);
}

// The integral of y dx against three-point Gauss-Legendre quadrature of y(t) x'(t), exact
// for the degree-five product, in long double: every weight of the closed form shows, for
// shapes at every size and far from the origin.
TEST(CurveMeasuresTest, DefiniteIntegralMatchesQuadratureAtEverySize) {
  const auto quadrature = [](const Curve& curve) {
    const Curve derivative = curve.derivative();
    const long double offset = std::sqrt(0.6L) / 2;
    const long double nodes[3] = {0.5L - offset, 0.5L, 0.5L + offset};
    const long double weights[3] = {5.0L / 18, 8.0L / 18, 5.0L / 18};
    long double sum = 0;
    for (int k = 0; k < 3; ++k) {
      const double t = static_cast<double>(nodes[k]);
      sum += weights[k] * static_cast<long double>(curve.value(t).y) *
             static_cast<long double>(derivative.value(t).x);
    }
    return sum;
  };
  struct Case {
    double scale;
    double offsetX;
    double offsetY;
  };
  // clang-format off
  const Case cases[] = {
      {1e-2, 0, 0}, {1, 0, 0}, {1e7, 0, 0}, {1, 1e6, -3e5}, {1e-2, -4e3, 7e3}, {1e7, 3e8, 2e8},
  };
  // clang-format on
  // Shapes with no symmetry: unequal legs, a handle behind its end, heights of both signs.
  const Point shape[4] = {{0.1, -0.3}, {1.7, 0.9}, {0.4, 2.2}, {2.9, -1.1}};
  for (const Case& c : cases) {
    const auto at = [&c](const Point& p) {
      return Point(c.offsetX + c.scale * p.x, c.offsetY + c.scale * p.y);
    };
    const Curve cubic(at(shape[0]), at(shape[1]), at(shape[2]), at(shape[3]));
    const Curve quadratic(at(shape[0]), at(shape[1]), at(shape[3]));
    // Rounding of y dx with heights up to the offset and widths up to the scale.
    const double bound = 1e-13 * (std::fabs(c.offsetY) + 3 * c.scale) * 3 * c.scale;
    for (const Curve& curve : {cubic, quadratic}) {
      SCOPED_TRACE(testing::Message() << "scale " << c.scale << " offset " << c.offsetX << ", "
                                      << c.offsetY << " kind " << static_cast<int>(curve.kind()));
      EXPECT_NEAR(curve.definiteIntegral(), static_cast<double>(quadrature(curve)), bound);
    }
  }
}

TEST(CurveMeasuresTest, TotalCurvature) {
  EXPECT_EQ(horizontal.totalCurvature(), 0);
  EXPECT_NEAR(Curve(Point(0, 0), Point(1, 0), Point(1, 1)).totalCurvature(), 1.57077, 1e-5);
  EXPECT_NEAR(Curve(Point(1, 1), Point(1, 0), Point(0, 0)).totalCurvature(), -1.57077, 1e-5);
}

TEST(CurveMeasuresTest, NearestParameterOnALine) {
  EXPECT_EQ(horizontal.nearestParameter(Point(5, 3)), 0.5);
  EXPECT_EQ(horizontal.nearestParameter(Point(-4, 1)), 0);
  EXPECT_EQ(horizontal.nearestParameter(Point(12, 0)), 1);
  EXPECT_EQ(Curve(Point(2, 2), Point(2, 2)).nearestParameter(Point(0, 0)), 1);
}

TEST(CurveMeasuresTest, NearestParameterOnCurves) {
  EXPECT_NEAR(arch.nearestParameter(Point(1, 5)), 0.5, 1e-8);
  EXPECT_NEAR(arch.distance(Point(1, 5)), 4, 1e-8);
  EXPECT_EQ(arch.nearestParameter(Point(-3, -3)), 0);
  EXPECT_NEAR(arch.nearestParameter(Point(5, -1)), 1, 1e-8);
  EXPECT_NEAR(cubicArch.nearestParameter(cubicArch.value(0.3)), 0.3, 1e-7);
  EXPECT_NEAR(cubicArch.distance(cubicArch.value(0.3)), 0, 1e-8);

  // A tolerance at least the control polygon's length, or a curve without length,
  // answers 0.
  EXPECT_EQ(arch.nearestParameter(Point(2, 0), 2 * std::sqrt(5.0)), 0);
  EXPECT_EQ(Curve(Point(1, 1), Point(1, 1), Point(1, 1)).nearestParameter(Point(0, 0), 0), 0);
}

TEST(CurveMeasuresTest, PointAlongCurve) {
  EXPECT_EQ(horizontal.pointAlongCurve(2.5, 0.5, 1e-9), 0.75);
  EXPECT_EQ(horizontal.pointAlongCurve(-2.5, 0.5, 1e-9), 0.25);
  EXPECT_EQ(horizontal.pointAlongCurve(0, 0.3, 1e-9), 0.3);
  // Walking past the end evaluates the polynomial beyond it.
  EXPECT_NEAR(horizontal.pointAlongCurve(15, 0, 1e-9), 1.5, 1e-9);

  const double half = cubicArch.length() / 2;
  const double t = cubicArch.pointAlongCurve(half, 0, 1e-9);
  // The arch is symmetric, but chord sums over [0, t] and [0, 1] differ slightly.
  EXPECT_NEAR(t, 0.5, 1e-4);
  EXPECT_NEAR(cubicArch.length(ParameterRange(0, t)), half, 1e-9);
}

TEST(CurveMeasuresTest, PointAlongAZeroLengthCurveIsItsStart) {
  const Curve dot(Point(4, 4), Point(4, 4), Point(4, 4), Point(4, 4));
  EXPECT_EQ(dot.pointAlongCurve(3, 0.25, 1e-9), 0.25);
  EXPECT_EQ(Curve(Point(4, 4), Point(4, 4)).pointAlongCurve(-3, 0.5, 1e-9), 0.5);
  // An unknown start cannot be walked from.
  EXPECT_THROW((void)horizontal.pointAlongCurve(2, std::nan(""), 1e-9), PreconditionError);
}

}  // namespace
}  // namespace bvx
