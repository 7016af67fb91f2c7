// The curve model: construction, evaluation in Bernstein form, the hodograph with the
// tangents, normals and curvature built on it, placement, and the memberwise tests.
#include "BvxPath/Curve.h"

#include <cmath>

namespace bvx {

namespace {

// A control point exists only when both its coordinates do. A lone x or y is dropped without
// notice, so the constructor from numbers then makes a curve without that control.
std::optional<Point> pointFrom(std::optional<double> x, std::optional<double> y) {
  if (x && y) return Point(*x, *y);
  return std::nullopt;
}

Point scaledDifference(const Point& to, const Point& from, double factor) {
  return {factor * (to.x - from.x), factor * (to.y - from.y)};
}

// An absent control counts as no match here and as a match in everyPresentPoint, so in both tests
// only the points the curve really has decide the result.
template <class Predicate>
bool anyPresentPoint(const Curve& curve, Predicate predicate) {
  return predicate(curve.p0) || (curve.c0 && predicate(*curve.c0)) ||
         (curve.c1 && predicate(*curve.c1)) || predicate(curve.p1);
}

template <class Predicate>
bool everyPresentPoint(const Curve& curve, Predicate predicate) {
  return predicate(curve.p0) && (!curve.c0 || predicate(*curve.c0)) &&
         (!curve.c1 || predicate(*curve.c1)) && predicate(curve.p1);
}

// Two absent points match and one absent point never matches a present one, so a segment differs
// from a quadratic even where both trace the same line.
bool optionalPointsApproximatelyEqual(const std::optional<Point>& a, const std::optional<Point>& b,
                                      double tolerance) {
  if (a.has_value() != b.has_value()) return false;
  return !a || a->isApproximatelyEqual(*b, tolerance);
}

// Gives no value for a zero vector or one with an infinite or NaN component; every unit tangent
// and unit normal below inherits that.
std::optional<Vector> unit(const Vector& vector) {
  const double squared = vector.x * vector.x + vector.y * vector.y;
  if (!std::isnormal(squared)) {
    // The square passed the largest double or fell below the smallest normal one, which
    // would give a zero or a coarse direction: scaled by a power of two, which is exact,
    // the vector has a square near 1.
    if (!std::isfinite(vector.x) || !std::isfinite(vector.y)) return std::nullopt;
    const double largest = std::fmax(std::fabs(vector.x), std::fabs(vector.y));
    if (!(largest > 0)) return std::nullopt;
    // The larger component lands in [1, 2), so the sum of squares can neither overflow nor vanish.
    // For (3e200, 4e200) the plain square is infinite; the exponent is 666, the scaled vector
    // about (0.98, 1.31), and the result (0.6, 0.8).
    const int exponent = std::ilogb(largest);
    const Vector scaled(std::scalbn(vector.x, -exponent), std::scalbn(vector.y, -exponent));
    const double k = 1 / std::sqrt(scaled.x * scaled.x + scaled.y * scaled.y);
    return Vector(scaled.x * k, scaled.y * k);
  }
  const double k = 1 / std::sqrt(squared);
  return Vector(vector.x * k, vector.y * k);
}

Curve segmentFrom(const Point& start, const Vector& offset) {
  return Curve(start, start.offsetBy(offset.x, offset.y));
}

}  // namespace

Curve::Curve(double x0, double y0, std::optional<double> c0x, std::optional<double> c0y,
             std::optional<double> c1x, std::optional<double> c1y, double x1, double y1)
    : Curve(Point(x0, y0), pointFrom(c0x, c0y), pointFrom(c1x, c1y), Point(x1, y1)) {}

// The hodograph has control points that are the differences of neighbouring points times the
// degree. For (0,0), (1,2), (2,0) it runs from (2,4) to (2,-4), which gives (2,0) at t = 0.5.
Curve Curve::derivative() const {
  switch (kind()) {
    case Kind::linear: {
      // A constant is written as a segment with equal ends, so it has the same value at every t
      // and its own derivative is zero. This lets curvature differentiate twice without a special
      // case for lines.
      const Point d = scaledDifference(p1, p0, 1);
      return Curve(d, d);
    }
    case Kind::quadratic: return Curve(scaledDifference(*c0, p0, 2), scaledDifference(p1, *c0, 2));
    case Kind::cubic:
      return Curve(scaledDifference(*c0, p0, 3), scaledDifference(*c1, *c0, 3),
                   scaledDifference(p1, *c1, 3));
    case Kind::invalid: break;
  }
  return Curve::nan;
}

// Not normalized: its length is the speed in t, by which divergesCounterClockwise turns a distance
// into a parameter step. It is zero at t = 0 when the first control point coincides with p0.
Vector Curve::tangentVector(double t) const { return Vector(derivative().value(t)); }

Vector Curve::normalVector(double t) const {
  const Vector tangent = tangentVector(t);
  return {-tangent.y, tangent.x};
}

std::optional<Vector> Curve::tangentUnitVector(double t) const { return unit(tangentVector(t)); }

// Lets a caller who samples one curve at many parameters build the hodograph once. The argument
// must be the result of derivative(), not the curve itself.
std::optional<Vector> Curve::tangentUnitVectorFromDerivative(const Curve& derivative, double t) {
  return unit(Vector(derivative.value(t)));
}

std::optional<Vector> Curve::normalUnitVector(double t) const {
  const std::optional<Vector> tangent = tangentUnitVector(t);
  if (!tangent) return std::nullopt;
  return Vector(-tangent->y, tangent->x);
}

Curve::Delta Curve::tangentValue(double t) const {
  const Vector v = tangentVector(t);
  return {v.x, v.y};
}

Curve::Delta Curve::normalValue(double t) const {
  const Vector v = normalVector(t);
  return {v.x, v.y};
}

std::optional<Curve::Delta> Curve::tangentUnitValue(double t) const {
  const std::optional<Vector> v = tangentUnitVector(t);
  if (!v) return std::nullopt;
  return Delta{v->x, v->y};
}

std::optional<Curve::Delta> Curve::normalUnitValue(double t) const {
  const std::optional<Vector> v = normalUnitVector(t);
  if (!v) return std::nullopt;
  return Delta{v->x, v->y};
}

Curve Curve::tangent(double t) const { return segmentFrom(value(t), tangentVector(t)); }

Curve Curve::normal(double t) const { return segmentFrom(value(t), normalVector(t)); }

std::optional<Curve> Curve::tangentUnit(double t) const {
  const std::optional<Vector> v = tangentUnitVector(t);
  if (!v) return std::nullopt;
  return segmentFrom(value(t), *v);
}

std::optional<Curve> Curve::normalUnit(double t) const {
  const std::optional<Vector> v = normalUnitVector(t);
  if (!v) return std::nullopt;
  return segmentFrom(value(t), *v);
}

// Signed: positive where the direction turns from +x towards +y. For (0,0), (1,0), (1,1) at t = 0
// the first derivative is (2,0) and the second (-2,2), so the result is 4 / 8 = 0.5. Where the
// speed is zero the division is 0 / 0 and gives NaN.
double Curve::curvature(double t) const {
  const Curve first = derivative();
  const Point d = first.value(t);
  const Point dd = first.derivative().value(t);
  return (d.x * dd.y - d.y * dd.x) / std::pow(d.x * d.x + d.y * d.y, 1.5);
}

void Curve::transform(const Transform& transform) {
  p0.transform(transform);
  if (c0) c0->transform(transform);
  if (c1) c1->transform(transform);
  p1.transform(transform);
}

Curve Curve::transformed(const Transform& transform) const {
  Curve copy = *this;
  copy.transform(transform);
  return copy;
}

void Curve::reverse() {
  switch (kind()) {
    // A cubic exchanges its controls and then falls through to exchange its ends too. The single
    // control of a quadratic stays in place, and an invalid curve is left as it is.
    case Kind::cubic: std::swap(c0, c1); [[fallthrough]];
    case Kind::linear:
    case Kind::quadratic: std::swap(p0, p1); break;
    case Kind::invalid: break;
  }
}

Curve Curve::reversed() const {
  Curve copy = *this;
  copy.reverse();
  return copy;
}

// Puts p0 at the origin and p1 on the positive x axis, up to rounding. A segment from (1,1) to
// (4,5) has its end moved to (3,4), then turned to (5,0).
void Curve::xAlign() {
  const Point origin = p0;
  const auto moved = [&origin](const Point& p) { return Point(p.x - origin.x, p.y - origin.y); };
  if (c0) c0 = moved(*c0);
  if (c1) c1 = moved(*c1);
  p1 = moved(p1);
  p0 = Point::zero;
  // The angle must be read after the move, when p1 is the chord itself. A closed curve has a zero
  // chord and angle 0, so it is only moved.
  transform(Transform::rotation(-std::atan2(p1.y, p1.x)));
}

Curve Curve::xAligned() const {
  Curve copy = *this;
  copy.xAlign();
  return copy;
}

void Curve::yAlign() {
  xAlign();
  // Swapping and negating coordinates adds no rounding to that of xAlign: (5,0) becomes (0,5). p0
  // already lies at the origin, which the turn leaves alone.
  const auto quarterTurn = [](const Point& p) { return Point(-p.y, p.x); };
  if (c0) c0 = quarterTurn(*c0);
  if (c1) c1 = quarterTurn(*c1);
  p1 = quarterTurn(p1);
}

Curve Curve::yAligned() const {
  Curve copy = *this;
  copy.yAlign();
  return copy;
}

bool Curve::isZero() const {
  return everyPresentPoint(*this, [](const Point& p) { return p.isZero(); });
}

bool Curve::isFinite() const {
  return everyPresentPoint(*this, [](const Point& p) { return p.isFinite(); });
}

// One infinite point is enough, whereas isFinite needs all of them finite. A curve can be infinite
// and NaN at once.
bool Curve::isInfinite() const {
  return anyPresentPoint(*this, [](const Point& p) { return p.isInfinite(); });
}

bool Curve::isNaN() const {
  return anyPresentPoint(*this, [](const Point& p) { return p.isNaN(); });
}

bool Curve::isApproximatelyEqual(const Curve& other, double absoluteTolerance) const {
  return p0.isApproximatelyEqual(other.p0, absoluteTolerance) &&
         optionalPointsApproximatelyEqual(c0, other.c0, absoluteTolerance) &&
         optionalPointsApproximatelyEqual(c1, other.c1, absoluteTolerance) &&
         p1.isApproximatelyEqual(other.p1, absoluteTolerance);
}

void Curve::hashInto(Hasher& hasher) const {
  p0.hashInto(hasher);
  for (const std::optional<Point>& control : {c0, c1}) {
    // Hashing the presence flag first keeps an absent control distinct from a present one, as
    // isApproximatelyEqual does.
    hasher.combine(control.has_value());
    if (control) control->hashInto(hasher);
  }
  p1.hashInto(hasher);
}

}  // namespace bvx
