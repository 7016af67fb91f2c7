// The closed-form polynomial solver (linear, quadratic formula, Cardano with its
// trigonometric form) and the small collection it answers with. It never iterates.
#include "BvxPath/Roots.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// Fills the slots past the last root. A filler such as 0 could be mistaken for a root, while NaN
// equals nothing, itself included.
constexpr double notARoot = std::numeric_limits<double>::quiet_NaN();

bool isNearZero(double value, double tolerance) {
  return isApproximatelyEqual(value, 0, tolerance);
}

// The solvers write up to three roots into `out` and answer how many.
std::size_t linearRoots(double c0, double c1, double tolerance, double* out) {
  // A constant has no single root to report, so even the all-zero polynomial, which every x
  // solves, answers 0 and leaves `out` untouched.
  if (isNearZero(c1, tolerance)) return 0;
  out[0] = -c0 / c1;
  return 1;
}

// Divides by c2, so callers must first rule out a quadratic term near zero, as quadraticRootsInto
// does. With c2 positive the larger root comes first: for 2 - 3x + x², disc is 1 and the roots are
// written as 2, then 1.
std::size_t quadraticRoots(double c0, double c1, double c2, double tolerance, double* out) {
  if (isNearZero(c1, tolerance)) c1 = 0;
  const double disc = c1 * c1 - 4 * c2 * c0;
  if (disc < -tolerance) return 0;
  // A discriminant within the tolerance counts as 0, even slightly below it, so a nearly touching
  // parabola yields one double root instead of none or a close pair.
  const double s = isNearZero(disc, tolerance) ? 0 : std::sqrt(disc);
  const double w = 1 / (2 * c2);
  const double first = (s - c1) * w;
  const double second = (-c1 - s) * w;
  out[0] = first;
  if (first == second) return 1;
  out[1] = second;
  return 2;
}

// Substituting x = t - h turns the monic cubic into t³ + 3pt + 2q = 0, and the sign of d then
// tells three distinct real roots (negative), one (positive) or a repeated one (near zero). c3
// must not be near zero, since every coefficient is divided by it.
std::size_t cubicRoots(double c0, double c1, double c2, double c3, double tolerance, double* out) {
  const double a2 = isNearZero(c2, tolerance) ? 0 : c2 / c3;
  const double a1 = isNearZero(c1, tolerance) ? 0 : c1 / c3;
  const double a0 = c0 / c3;
  const double p = (3 * a1 - a2 * a2) / 9;
  const double q = (2 * a2 * a2 * a2 - 9 * a2 * a1 + 27 * a0) / 54;
  const double d = p * p * p + q * q;
  const double h = a2 / 3;
  // A negative d forces p below 0, so the square root of -p³ is real. With phi between 0 and pi,
  // the roots come largest, smallest, middle: x³ - 6x² + 11x - 6 has p = -1/3, q = 0, h = -2 and
  // gives 3, 1, 2.
  if (d < -tolerance) {
    const double phi = std::atan2(std::sqrt(-d), -q);
    const double r = 2 * std::cbrt(std::sqrt(-(p * p * p)));
    const double first = r * std::cos(phi / 3) - h;
    const double second = r * std::cos((phi + 2 * std::numbers::pi) / 3) - h;
    const double third = r * std::cos((phi + 4 * std::numbers::pi) / 3) - h;
    // Only neighbours are merged; the first and the third are never compared.
    std::size_t count = 0;
    out[count++] = first;
    if (second != first) out[count++] = second;
    if (third != second) out[count++] = third;
    return count;
  }
  if (d > tolerance) {
    const double sd = std::sqrt(d);
    // The other two roots are complex. std::cbrt accepts the negative arguments that occur here.
    // For x³ - 8, q = -4 and sd = 4, giving 2 + 0 - 0 = 2.
    out[0] = std::cbrt(sd - q) + std::cbrt(-q - sd) - h;
    return 1;
  }
  // The simple root comes first, then the double one: x³ - 3x + 2 has q = 1, so b = -1 and the
  // roots are -2 and 1. A triple root has b = 0, which makes both equal and leaves one.
  const double b = std::cbrt(-q);
  const double first = 2 * b - h;
  const double second = -b - h;
  out[0] = first;
  if (first == second) return 1;
  out[1] = second;
  return 2;
}

}  // namespace

std::size_t polynomialRootsInto(double constantTerm, double linearTerm, double quadraticTerm,
                                double cubicTerm, double absoluteTolerance, double* out) {
  if (isNearZero(cubicTerm, absoluteTolerance)) {
    return quadraticRootsInto(constantTerm, linearTerm, quadraticTerm, absoluteTolerance, out);
  }
  // cubicRoots flattens its linear and quadratic terms itself but not the constant one, so that
  // happens here.
  if (isNearZero(constantTerm, absoluteTolerance)) constantTerm = 0;
  const std::size_t count =
      cubicRoots(constantTerm, linearTerm, quadraticTerm, cubicTerm, absoluteTolerance, out);
  // Callers give room for three: a polynomial of degree three has no more real roots.
  assert(count <= 3);
  return count;
}

std::size_t quadraticRootsInto(double constantTerm, double linearTerm, double quadraticTerm,
                               double absoluteTolerance, double* out) {
  if (isNearZero(quadraticTerm, absoluteTolerance)) {
    return linearRootsInto(constantTerm, linearTerm, absoluteTolerance, out);
  }
  if (isNearZero(constantTerm, absoluteTolerance)) constantTerm = 0;
  return quadraticRoots(constantTerm, linearTerm, quadraticTerm, absoluteTolerance, out);
}

std::size_t linearRootsInto(double constantTerm, double linearTerm, double absoluteTolerance,
                            double* out) {
  if (isNearZero(constantTerm, absoluteTolerance)) constantTerm = 0;
  return linearRoots(constantTerm, linearTerm, absoluteTolerance, out);
}

Curve::Roots Curve::polynomialRoots(double constantTerm, double linearTerm, double quadraticTerm,
                                    double cubicTerm, double absoluteTolerance) {
  double roots[3];
  const std::size_t count = polynomialRootsInto(constantTerm, linearTerm, quadraticTerm, cubicTerm,
                                                absoluteTolerance, roots);
  // Only the first `count` entries of `roots` were written; the others are uninitialised and must
  // not be read.
  switch (count) {
    case 1: return Roots(roots[0]);
    case 2: return Roots(roots[0], roots[1]);
    case 3: return Roots(roots[0], roots[1], roots[2]);
    default: return Roots();
  }
}

Curve::Roots::Roots(std::optional<double> a, std::optional<double> b, std::optional<double> c)
    : mSlots{notARoot, notARoot, notARoot} {
  for (const std::optional<double>& value : {a, b, c}) {
    if (value) mSlots[mEndIndex++] = *value;
  }
}

double Curve::Roots::operator[](int index) const {
  if (index < 0 || index > 2) throw PreconditionError("Index out of bounds");
  return mSlots[index];
}

int Curve::Roots::index(int index, int offsetBy) const {
  // Plain integer arithmetic, kept within startIndex ... endIndex without overflowing.
  const long long result = static_cast<long long>(index) + offsetBy;
  // The end index is a valid start and result: with two roots, index(2, -1) is 1, while index(2,
  // 1) throws.
  if (index < 0 || index > mEndIndex || result < 0 || result > mEndIndex) {
    throw PreconditionError("Index out of bounds");
  }
  return static_cast<int>(result);
}

// The parameter hides the method of the same name, hence `this->`.
int Curve::Roots::indexAfter(int index) const { return this->index(index, 1); }

int Curve::Roots::indexBefore(int index) const { return this->index(index, -1); }

int Curve::Roots::distance(int from, int to) const {
  if (from < 0 || from > mEndIndex || to < 0 || to > mEndIndex) {
    throw PreconditionError("Index out of bounds");
  }
  // Negative when `to` lies before `from`.
  return to - from;
}

bool operator==(const Curve::Roots& lhs, const Curve::Roots& rhs) {
  return lhs.mSlots[0] == rhs.mSlots[0] && lhs.mSlots[1] == rhs.mSlots[1] &&
         lhs.mSlots[2] == rhs.mSlots[2] && lhs.mEndIndex == rhs.mEndIndex;
}

void Curve::Roots::hashInto(Hasher& hasher) const {
  for (double slot : mSlots) hasher.combine(slot);
  hasher.combine(std::uint64_t{0});
  hasher.combine(static_cast<std::uint64_t>(mEndIndex));
}

}  // namespace bvx
