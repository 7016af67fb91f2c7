// Classification of a curve into its canonical type: degenerate forms first, then, for a
// cubic aligned to the x axis, the inflection polynomial decides between simple,
// inflected, looped and cusped curves.
#include <cmath>
#include <cstdint>

#include "BvxPath/Curve.h"
#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

using CanonicalType = Curve::CanonicalType;

// Parameters this close to an end of the curve do not count as inside it. The window is
// capped at a half so that it never becomes empty.
double insideMargin(double tolerance) { return tolerance > 0.5 ? 0.5 : tolerance; }

bool isNearZero(double value, double margin) { return std::fabs(value) <= margin; }

CanonicalType quadraticType(const Curve& curve, double tolerance) {
  const Point& p0 = curve.p0;
  const Point& c = *curve.c0;
  const Point& p1 = curve.p1;
  if (c.isApproximatelyEqual(p0, tolerance) && c.isApproximatelyEqual(p1, tolerance)) {
    return CanonicalType::point();
  }
  // The squared distance of the control point from the chord's line; a chord of length 0
  // gives NaN, which is not above the tolerance, so such a curve counts as linear.
  const Vector d(p0, p1);
  const Vector e(p0, c);
  const double cross = d.y * e.x - d.x * e.y;
  const double squaredDistance = cross * cross / (d.x * d.x + d.y * d.y);
  return squaredDistance > tolerance * tolerance ? CanonicalType::quadratic()
                                                 : CanonicalType::linear();
}

CanonicalType cubicType(const Curve& curve, double tolerance) {
  if (curve.p1.isApproximatelyEqual(curve.p0, tolerance) &&
      curve.c0->isApproximatelyEqual(curve.p0, tolerance) &&
      curve.c1->isApproximatelyEqual(curve.p0, tolerance)) {
    return CanonicalType::point();
  }
  const Curve aligned = curve.xAligned();
  const double x1 = aligned.c0->x;
  const double y1 = aligned.c0->y;
  const double x2 = aligned.c1->x;
  const double y2 = aligned.c1->y;
  const double x3 = aligned.p1.x;

  const double m = insideMargin(tolerance);
  const auto inside = [m](double t) { return m <= t && t <= 1 - m; };

  const double a = x2 * y1;
  const double b = x3 * y1;
  const double c = x1 * y2;
  const double d = x3 * y2;
  const double bigX = -3 * a + 2 * b + 3 * c - d;
  const double bigY = 3 * a - b - 3 * c;
  const double bigZ = c - a;

  if (isNearZero(bigX, m)) {
    if (isNearZero(bigY, m)) {
      return isNearZero(bigZ, m) ? CanonicalType::linear() : CanonicalType::cubicSimple();
    }
    const double t = -bigZ / bigY;
    return inside(t) ? CanonicalType::cubicSingleInflection(t) : CanonicalType::cubicSimple();
  }

  const double p = bigY / bigX;
  const double q = bigZ / bigX;
  const double discriminant = p * p - 4 * q;
  if (discriminant > m) {
    const double root = std::sqrt(discriminant);
    const double r1 = (-p - root) / 2;
    const double r2 = (root - p) / 2;
    if (inside(r1)) {
      return r2 <= 1 - m ? CanonicalType::cubicDoubleInflection(r1, r2)
                         : CanonicalType::cubicSingleInflection(r1);
    }
    return inside(r2) ? CanonicalType::cubicSingleInflection(r2) : CanonicalType::cubicSimple();
  }
  if (discriminant < -m) {
    // The double point's parameters have a wider window than the inflections and are
    // clamped into the curve rather than tested.
    const double s = std::sqrt(-3 * discriminant);
    const double t1 = (-p - s) / 2;
    const double t2 = (s - p) / 2;
    if (t1 > -m && t2 < 1 + m) {
      // fmax turns a NaN into 0.
      const auto clamp = [](double t) { return std::fmin(std::fmax(t, 0.0), 1.0); };
      return CanonicalType::cubicLoop(clamp(t1), clamp(t2));
    }
    return CanonicalType::cubicSimple();
  }
  const double t = -p / 2;
  return inside(t) ? CanonicalType::cubicCusp(t) : CanonicalType::cubicSimple();
}

}  // namespace

Curve::CanonicalType Curve::canonicalType() const {
  return canonicalType(defaultAbsoluteTolerance);
}

Curve::CanonicalType Curve::canonicalType(double absoluteTolerance) const {
  if (std::isnan(absoluteTolerance)) {
    throw PreconditionError("canonicalType needs a tolerance that is a number");
  }
  if (isNaN()) return CanonicalType::invalid();
  switch (kind()) {
    case Kind::linear:
      return p1.isApproximatelyEqual(p0, absoluteTolerance) ? CanonicalType::point()
                                                            : CanonicalType::linear();
    case Kind::quadratic: return quadraticType(*this, absoluteTolerance);
    case Kind::cubic: return cubicType(*this, absoluteTolerance);
    case Kind::invalid: break;
  }
  return CanonicalType::invalid();
}

int Curve::CanonicalType::payloadCount() const {
  switch (mCase) {
    case Case::cubicSingleInflection:
    case Case::cubicCusp: return 1;
    case Case::cubicDoubleInflection:
    case Case::cubicLoop: return 2;
    default: return 0;
  }
}

bool Curve::CanonicalType::isCubic() const {
  switch (mCase) {
    case Case::cubicSimple:
    case Case::cubicSingleInflection:
    case Case::cubicDoubleInflection:
    case Case::cubicLoop:
    case Case::cubicCusp: return true;
    default: return false;
  }
}

bool Curve::CanonicalType::isSimple() const {
  return mCase == Case::point || mCase == Case::linear || mCase == Case::quadratic ||
         mCase == Case::cubicSimple;
}

std::vector<double> Curve::CanonicalType::inflections() const {
  switch (mCase) {
    case Case::cubicSingleInflection:
    case Case::cubicCusp: return {mT};
    case Case::cubicDoubleInflection: return {mT, mU};
    default: return {};
  }
}

std::vector<Intersection> Curve::CanonicalType::loops() const {
  if (mCase != Case::cubicLoop) return {};
  return {Intersection{mT, mU}};
}

std::vector<double> Curve::CanonicalType::cusps() const {
  if (mCase != Case::cubicCusp) return {};
  return {mT};
}

bool Curve::CanonicalType::isApproximatelyEqual(const CanonicalType& other,
                                                double absoluteTolerance) const {
  if (mCase != other.mCase) return false;
  const int count = payloadCount();
  return (count < 1 || bvx::isApproximatelyEqual(mT, other.mT, absoluteTolerance)) &&
         (count < 2 || bvx::isApproximatelyEqual(mU, other.mU, absoluteTolerance));
}

void Curve::CanonicalType::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(mCase));
  const int count = payloadCount();
  if (count >= 1) hasher.combine(mT);
  if (count >= 2) hasher.combine(mU);
}

}  // namespace bvx
