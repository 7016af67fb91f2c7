// The filtered predicates and their exact stages. The filters' bounds follow the error
// analysis of a few roundings on each term (Shewchuk's first-stage bounds for the
// two-by-two determinants, a direct count for the x of a line at y).
#include "Predicates.h"

#include <cmath>

#include "DoubleDouble.h"
#include "Expansion.h"

namespace polygon {

namespace {

using exact::DifferenceExpansion;
using exact::ExpansionSign;
using exact::ExpansionSum;
using exact::NegateExpansion;
using exact::ScaleExpansion;

// (a1 - a0) * (b1 - b0) exactly, up to 8 components; returns the length.
int ProductOfDifferences(double a1, double a0, double b1, double b0, double* h) {
  double a[2], b[2], partial[4];
  const int aLength = DifferenceExpansion(a1, a0, a);
  const int bLength = DifferenceExpansion(b1, b0, b);
  int length = ScaleExpansion(a, aLength, b[0], h);
  if (bLength == 2) {
    const int partialLength = ScaleExpansion(a, aLength, b[1], partial);
    double sum[8];
    length = ExpansionSum(h, length, partial, partialLength, sum);
    for (int i = 0; i < length; ++i) h[i] = sum[i];
  }
  return length;
}

// The sign of p * q - r * s, each a difference given by its two doubles, exactly.
int DeterminantSignExactly(const double (&p)[2], const double (&q)[2], const double (&r)[2], const double (&s)[2]) {
  double left[8], right[8], total[16];
  const int leftLength = ProductOfDifferences(p[0], p[1], q[0], q[1], left);
  const int rightLength = ProductOfDifferences(r[0], r[1], s[0], s[1], right);
  NegateExpansion(right, rightLength);
  return ExpansionSign(total, ExpansionSum(left, leftLength, right, rightLength, total));
}

int SignOf(double value) { return (value > 0) - (value < 0); }

// x(y) of a line times its height, x0 y1 - y0 x1 + y (x1 - x0), exactly: up to 8 components.
int ScaledLineX(const Point& bottom, const Point& top, double y, double* h) {
  double t1[2], t2[2], t3[2], t4[2], sum1[4], sum2[4];
  const int l1 = exact::ProductExpansion(bottom.x, top.y, t1);
  const int l2 = exact::ProductExpansion(-bottom.y, top.x, t2);
  const int l3 = exact::ProductExpansion(y, top.x, t3);
  const int l4 = exact::ProductExpansion(-y, bottom.x, t4);
  const int s1 = ExpansionSum(t1, l1, t2, l2, sum1);
  const int s2 = ExpansionSum(t3, l3, t4, l4, sum2);
  return ExpansionSum(sum1, s1, sum2, s2, h);
}

// e * (b1 - b0) exactly, for an expansion e of up to 8 components: up to 32.
int ScaleByDifference(const double* e, int length, double b1, double b0, double* h) {
  double difference[2], first[16], second[16];
  const int differenceLength = DifferenceExpansion(b1, b0, difference);
  const int firstLength = ScaleExpansion(e, length, difference[0], first);
  if (differenceLength == 1) {
    for (int i = 0; i < firstLength; ++i) h[i] = first[i];
    return firstLength;
  }
  const int secondLength = ScaleExpansion(e, length, difference[1], second);
  return ExpansionSum(first, firstLength, second, secondLength, h);
}

// The sign of x_a(y) - x_b(y) times both heights, (a.bottom.x - b.bottom.x) h_a h_b +
// u_a r_a h_b - u_b r_b h_a (u: y above the bottom, r: the run, h: the height), from its
// three terms in double-double, or 0 where that does not settle it. Each term is worked to
// within 6 u^2 of its size per product (u = 2^-53), each of the two sums adds 5 u^2 of the
// sizes: the bound, 2^-96 of the sizes, holds 40 times that. Below 2^-900 the products'
// low parts could lose bits to underflow, and the expansions decide.
constexpr double kDoubleDoubleLinesBound = 0x1p-96;
constexpr double kLeastDoubleDoubleSize = 0x1p-900;

template <class Product>
[[gnu::always_inline]] inline int LinesAtYInDoubleDouble(const Point& aBottom, const Point& aTop, const Point& bBottom,
                                                         const Point& bTop, double y) {
  const DoubleDouble aHeight = DifferenceOf(aTop.y, aBottom.y);
  const DoubleDouble bHeight = DifferenceOf(bTop.y, bBottom.y);
  const DoubleDouble gap = Times<Product>(Times<Product>(DifferenceOf(aBottom.x, bBottom.x), aHeight), bHeight);
  const DoubleDouble aPart =
      Times<Product>(Times<Product>(DifferenceOf(y, aBottom.y), DifferenceOf(aTop.x, aBottom.x)), bHeight);
  const DoubleDouble bPart =
      Times<Product>(Times<Product>(DifferenceOf(y, bBottom.y), DifferenceOf(bTop.x, bBottom.x)), aHeight);
  const DoubleDouble sum = gap + aPart - bPart;
  const double size = std::fabs(gap.hi) + std::fabs(aPart.hi) + std::fabs(bPart.hi);
  if (!(size >= kLeastDoubleDoubleSize)) return 0;
  const double bound = kDoubleDoubleLinesBound * size;
  return (sum.hi > bound) - (sum.hi < -bound);
}

#if defined(__GNUC__) && defined(__x86_64__)
[[gnu::target("fma")]] int LinesAtYFused(const Point& aBottom, const Point& aTop, const Point& bBottom,
                                         const Point& bTop, double y) {
  return LinesAtYInDoubleDouble<FusedProduct>(aBottom, aTop, bBottom, bTop, y);
}

int LinesAtYInDoubleDouble(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop, double y) {
  return ProcessorFuses() ? LinesAtYFused(aBottom, aTop, bBottom, bTop, y)
                          : LinesAtYInDoubleDouble<SplitProduct>(aBottom, aTop, bBottom, bTop, y);
}
#else
int LinesAtYInDoubleDouble(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop, double y) {
  return LinesAtYInDoubleDouble<SplitProduct>(aBottom, aTop, bBottom, bTop, y);
}
#endif

// p * q - r * s exactly, each a difference given by its two doubles: up to 16 components.
int DeterminantExpansion(const double (&p)[2], const double (&q)[2], const double (&r)[2], const double (&s)[2],
                         double* h) {
  double left[8], right[8];
  const int leftLength = ProductOfDifferences(p[0], p[1], q[0], q[1], left);
  const int rightLength = ProductOfDifferences(r[0], r[1], s[0], s[1], right);
  NegateExpansion(right, rightLength);
  return ExpansionSum(left, leftLength, right, rightLength, h);
}

// e * f exactly, for expansions of up to 16 components each: up to 512.
int ProductOfExpansions(const double* e, int eLength, const double* f, int fLength, double* h) {
  double scaled[32], sum[512];
  int length = ScaleExpansion(e, eLength, f[0], h);
  for (int i = 1; i < fLength; ++i) {
    const int scaledLength = ScaleExpansion(e, eLength, f[i], scaled);
    length = ExpansionSum(h, length, scaled, scaledLength, sum);
    for (int k = 0; k < length; ++k) h[k] = sum[k];
  }
  return length;
}

// A two-by-two determinant of differences in doubles, with its error bound.
struct BoundedDeterminant {
  double value;
  double error;
};
BoundedDeterminant DeterminantOfDifferences(double p1, double p0, double q1, double q0, double r1, double r0, double s1,
                                            double s0) {
  const double left = (p1 - p0) * (q1 - q0);
  const double right = (r1 - r0) * (s1 - s0);
  return {left - right, kDeterminantBound * (std::fabs(left) + std::fabs(right))};
}

// The product of two bounded values, with the bound of its error after its rounding.
BoundedDeterminant ProductOf(const BoundedDeterminant& a, const BoundedDeterminant& b) {
  const double product = a.value * b.value;
  const double error = std::fabs(a.value) * b.error + std::fabs(b.value) * a.error + a.error * b.error;
  return {product, error + kRoundoff * std::fabs(product)};
}

}  // namespace

int CompareLineToCrossing(const Point& cBottom, const Point& cTop, const Point& aBottom, const Point& aTop,
                          const Point& bBottom, const Point& bTop) {
  // The crossing is X = A0 + t dA with t = ((B0 - A0) x dB) / D, D = dA x dB; c runs upward,
  // so the sign asked for is that of dC x (X - C0) = dC x (A0 - C0) + t (dC x dA), and
  // times D that is (dC x (A0 - C0)) D + ((B0 - A0) x dB) (dC x dA): four determinants of
  // differences, two products.
  const BoundedDeterminant denominator =
      DeterminantOfDifferences(aTop.x, aBottom.x, bTop.y, bBottom.y, aTop.y, aBottom.y, bTop.x, bBottom.x);
  const BoundedDeterminant offset =
      DeterminantOfDifferences(cTop.x, cBottom.x, aBottom.y, cBottom.y, cTop.y, cBottom.y, aBottom.x, cBottom.x);
  const BoundedDeterminant along =
      DeterminantOfDifferences(bBottom.x, aBottom.x, bTop.y, bBottom.y, bBottom.y, aBottom.y, bTop.x, bBottom.x);
  const BoundedDeterminant turn =
      DeterminantOfDifferences(cTop.x, cBottom.x, aTop.y, aBottom.y, cTop.y, cBottom.y, aTop.x, aBottom.x);
  if (std::fabs(denominator.value) > denominator.error) {
    const BoundedDeterminant first = ProductOf(offset, denominator);
    const BoundedDeterminant second = ProductOf(along, turn);
    const double value = first.value + second.value;
    const double bound = (first.error + second.error + kRoundoff * std::fabs(value)) * (1 + 4 * kRoundoff);
    if (value > bound || -value > bound) return SignOf(value) * SignOf(denominator.value);
  }
  double d[16], o[16], a[16], t[16], first[512], second[512], total[1024];
  const int dLength =
      DeterminantExpansion({aTop.x, aBottom.x}, {bTop.y, bBottom.y}, {aTop.y, aBottom.y}, {bTop.x, bBottom.x}, d);
  const int dSign = ExpansionSign(d, dLength);
  if (dSign == 0) return 0;
  const int oLength =
      DeterminantExpansion({cTop.x, cBottom.x}, {aBottom.y, cBottom.y}, {cTop.y, cBottom.y}, {aBottom.x, cBottom.x}, o);
  const int aLength =
      DeterminantExpansion({bBottom.x, aBottom.x}, {bTop.y, bBottom.y}, {bBottom.y, aBottom.y}, {bTop.x, bBottom.x}, a);
  const int tLength =
      DeterminantExpansion({cTop.x, cBottom.x}, {aTop.y, aBottom.y}, {cTop.y, cBottom.y}, {aTop.x, aBottom.x}, t);
  const int firstLength = ProductOfExpansions(o, oLength, d, dLength, first);
  const int secondLength = ProductOfExpansions(a, aLength, t, tLength, second);
  return dSign * ExpansionSign(total, ExpansionSum(first, firstLength, second, secondLength, total));
}

int OrientExactly(const Point& a, const Point& b, const Point& c) {
  return DeterminantSignExactly({b.x, a.x}, {c.y, a.y}, {b.y, a.y}, {c.x, a.x});
}

int CompareLineToX(const Point& bottom, const Point& top, double y, double x) {
  // x(y) - x has the sign of (top - bottom) x ((x, y) - bottom), the height being positive.
  return Orient(bottom, top, Point{x, y});
}

int CompareDirections(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop) {
  // dx_a / dy_a - dx_b / dy_b has the sign of dx_a dy_b - dx_b dy_a.
  const double left = (aTop.x - aBottom.x) * (bTop.y - bBottom.y);
  const double right = (bTop.x - bBottom.x) * (aTop.y - aBottom.y);
  const double determinant = left - right;
  const double bound = kDeterminantBound * (std::fabs(left) + std::fabs(right));
  if (determinant > bound || -determinant > bound) return SignOf(determinant);
  return DeterminantSignExactly({aTop.x, aBottom.x}, {bTop.y, bBottom.y}, {bTop.x, bBottom.x}, {aTop.y, aBottom.y});
}

int CompareLinesAtYExactly(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop, double y) {
  // An end at y makes that side a plain double: one orientation decides.
  if (y == aBottom.y) return -CompareLineToX(bBottom, bTop, y, aBottom.x);
  if (y == aTop.y) return -CompareLineToX(bBottom, bTop, y, aTop.x);
  if (y == bBottom.y) return CompareLineToX(aBottom, aTop, y, bBottom.x);
  if (y == bTop.y) return CompareLineToX(aBottom, aTop, y, bTop.x);
  // Near ties that are not ties (nearly all the rest) are settled in double-double.
  if (const int sign = LinesAtYInDoubleDouble(aBottom, aTop, bBottom, bTop, y); sign != 0) return sign;
  // x_a(y) - x_b(y) = X_a / H_a - X_b / H_b with positive heights H: the sign of
  // X_a H_b - X_b H_a.
  double aScaled[8], bScaled[8], left[32], right[32], total[64];
  const int aLength = ScaledLineX(aBottom, aTop, y, aScaled);
  const int bLength = ScaledLineX(bBottom, bTop, y, bScaled);
  const int leftLength = ScaleByDifference(aScaled, aLength, bTop.y, bBottom.y, left);
  const int rightLength = ScaleByDifference(bScaled, bLength, aTop.y, aBottom.y, right);
  NegateExpansion(right, rightLength);
  return ExpansionSign(total, ExpansionSum(left, leftLength, right, rightLength, total));
}

int CompareLinesAtY(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop, double y) {
  const auto estimate = [y](const Point& bottom, const Point& top, double& error) {
    const double run = top.x - bottom.x;
    const double x = bottom.x + (y - bottom.y) * (run / (top.y - bottom.y));
    error = 3 * kRoundoff * std::fabs(x) + 8 * kRoundoff * std::fabs(run);
    return x;
  };
  double aError, bError;
  const double difference = estimate(aBottom, aTop, aError) - estimate(bBottom, bTop, bError);
  const double bound = (aError + bError) * (1 + 4 * kRoundoff);
  if (difference > bound || -difference > bound) return SignOf(difference);
  return CompareLinesAtYExactly(aBottom, aTop, bBottom, bTop, y);
}

}  // namespace polygon
