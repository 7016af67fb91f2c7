// Differential and metric queries of a contour: tangents and normals with respect to the
// contour parameter, curvature, total turning, the directions at the ends, and the nearest
// point to a given point.
#include <algorithm>
#include <cmath>
#include <limits>

#include "BvxPath/Contour.h"
#include "BvxPath/ContourPieces.h"

namespace bvx {

namespace {

// One curve spans 1/N of the contour parameter, so d/dt on the contour is N times d/du.
struct LocalDerivative {
  Curve curve;
  double u;
  Curve::Delta delta;  // the curve's own derivative at u
};

// The callers in this file return before this for a contour without curves, so a position on a
// curve exists here. The delta is left unscaled: tangentVector multiplies it by the curve count,
// and the unit versions have no use for the factor.
LocalDerivative localDerivative(const Contour& contour, double t) {
  const CurvePosition position = contour.curveParameterization(t);
  Curve curve = contour.curve(position.curveIndex);
  const Curve::Delta delta = curve.tangentValue(position.curveParameter);
  return {std::move(curve), position.curveParameter, delta};
}

std::optional<Vector> unitOf(double dx, double dy) {
  // A zero derivative makes k infinite, and a NaN one makes it NaN; both are turned away by the
  // finite test, so nothing is divided by a zero length. (3, 4) gives k = 0.2 and the unit vector
  // (0.6, 0.8).
  const double k = 1 / std::sqrt(dx * dx + dy * dy);
  if (!std::isfinite(k)) return std::nullopt;
  return Vector(dx * k, dy * k);
}

// The unit direction of a curve's derivative at t; (0, 0) where it has none.
Vector unitDirectionOrZero(const Curve& curve, double t) {
  const Curve::Delta d = curve.tangentValue(t);
  return unitOf(d.dx, d.dy).value_or(Vector::zero);
}

}  // namespace

// With three curves, a local derivative of (2, 0) becomes (6, 0), since the contour parameter
// crosses each curve in a third of its range.
Vector Contour::tangentVector(double t) const {
  if (components.empty()) return Vector::zero;
  const LocalDerivative local = localDerivative(*this, t);
  const double n = static_cast<double>(components.size());
  return {n * local.delta.dx, n * local.delta.dy};
}

// A quarter turn of the tangent, (1, 0) to (0, 1), that keeps its length, so it also carries the
// curve-count factor.
Vector Contour::normalVector(double t) const {
  const Vector tangent = tangentVector(t);
  return {-tangent.y, tangent.x};
}

Curve::Delta Contour::tangentValue(double t) const {
  const Vector tangent = tangentVector(t);
  return {tangent.x, tangent.y};
}

Curve::Delta Contour::normalValue(double t) const {
  const Vector normal = normalVector(t);
  return {normal.x, normal.y};
}

// A line from the contour's point at t to that point moved by the full tangent vector, so its
// length is the speed there. Without curves it shrinks to a point at the start.
Curve Contour::tangent(double t) const {
  if (components.empty()) return Curve(start, start);
  const Point p = value(t);
  return Curve(p, p.offsetBy(tangentVector(t)));
}

Curve Contour::normal(double t) const {
  if (components.empty()) return Curve(start, start);
  const Point p = value(t);
  return Curve(p, p.offsetBy(normalVector(t)));
}

// The factor N is positive and would cancel in the normalizing, so the curve's own derivative is
// enough. Empty both for a contour without curves and where the derivative vanishes.
std::optional<Vector> Contour::tangentUnitVector(double t) const {
  if (components.empty()) return std::nullopt;
  const LocalDerivative local = localDerivative(*this, t);
  return unitOf(local.delta.dx, local.delta.dy);
}

std::optional<Vector> Contour::normalUnitVector(double t) const {
  const std::optional<Vector> tangent = tangentUnitVector(t);
  if (!tangent) return std::nullopt;
  return Vector(-tangent->y, tangent->x);
}

std::optional<Curve::Delta> Contour::tangentUnitValue(double t) const {
  const std::optional<Vector> tangent = tangentUnitVector(t);
  if (!tangent) return std::nullopt;
  return Curve::Delta{tangent->x, tangent->y};
}

std::optional<Curve::Delta> Contour::normalUnitValue(double t) const {
  const std::optional<Vector> normal = normalUnitVector(t);
  if (!normal) return std::nullopt;
  return Curve::Delta{normal->x, normal->y};
}

std::optional<Curve> Contour::tangentUnit(double t) const {
  if (components.empty()) return std::nullopt;
  const LocalDerivative local = localDerivative(*this, t);
  return local.curve.tangentUnit(local.u);
}

std::optional<Curve> Contour::normalUnit(double t) const {
  if (components.empty()) return std::nullopt;
  const LocalDerivative local = localDerivative(*this, t);
  return local.curve.normalUnit(local.u);
}

// Walks the points in contour order and aims from the start at the first one outside the
// tolerance. Control points on the start, or whole tiny curves, are passed over: start (0, 0), c0
// (0, 0) and p (3, 4) give (0.6, 0.8).
Vector pieceTangentUnitVectorAtStart(const Point& start,
                                     std::span<const Contour::Component> components,
                                     double absoluteTolerance) {
  Point curveStart = start;
  for (const Contour::Component& component : components) {
    // A c1 without a c0 is ignored, as such a component is treated as a line.
    for (const std::optional<Point>& point :
         {std::optional<Point>(curveStart), component.c0,
          component.c0 ? component.c1 : std::nullopt, std::optional<Point>(component.p)}) {
      if (point && !point->isApproximatelyEqual(start, absoluteTolerance)) {
        return Vector(start, *point).normalized();
      }
    }
    curveStart = component.p;
  }
  // No curves, or every point within the tolerance of the start: there is no direction to give.
  return Vector::zero;
}

// The walk of the start tangent run backwards from the last point. The vector goes from the point
// found to the end, so it still points along the direction of travel.
Vector pieceTangentUnitVectorAtEnd(const Point& start,
                                   std::span<const Contour::Component> components,
                                   double absoluteTolerance) {
  const Point last = components.empty() ? start : components.back().p;
  // The test comes before the decrement, so the unsigned index reaches 0 and stops without
  // wrapping; an empty list never enters the loop.
  for (std::size_t i = components.size(); i-- > 0;) {
    const Contour::Component& component = components[i];
    const Point curveStart = i == 0 ? start : components[i - 1].p;
    for (const std::optional<Point>& point :
         {std::optional<Point>(component.p), component.c0 ? component.c1 : std::nullopt,
          component.c0, std::optional<Point>(curveStart)}) {
      if (point && !point->isApproximatelyEqual(last, absoluteTolerance)) {
        return Vector(*point, last).normalized();
      }
    }
  }
  return Vector::zero;
}

Vector Contour::tangentUnitVectorAtStart(double absoluteTolerance) const {
  return pieceTangentUnitVectorAtStart(start, components, absoluteTolerance);
}

Vector Contour::tangentUnitVectorAtEnd(double absoluteTolerance) const {
  return pieceTangentUnitVectorAtEnd(start, components, absoluteTolerance);
}

double Contour::curvature(double t) const {
  // No curve, no curvature: NaN rather than a number that looks measured.
  if (components.empty()) return std::numeric_limits<double>::quiet_NaN();
  // Curvature does not depend on how fast the parameter runs, so the curve's value is used without
  // the factor N.
  const CurvePosition position = curveParameterization(t);
  return curve(position.curveIndex).curvature(position.curveParameter);
}

// Sums the signed turns at the joints and the turning inside the curves. The joint from the last
// curve to the first is included, so the contour counts as closed. The square (0, 0), (1, 0), (1,
// 1), (0, 1) turns by +π/2 at each corner, 2π in all.
double Contour::totalCurvature() const {
  const int n = curveCount();
  double joints = 0;
  for (int i = 0; i < n; ++i) {
    const Vector e = unitDirectionOrZero(curve(i), 1);
    const Vector s = unitDirectionOrZero(curve((i + 1) % n), 0);
    // Rounding can push the dot product of two unit vectors a hair past ±1, where acos
    // has no value; a smooth joint must still turn by 0.
    const double angle = std::acos(std::clamp(e.dot(s), -1.0, 1.0));
    const double cross = e.x * s.y - e.y * s.x;
    // The cross product gives the side of the turn. For an exact reversal it is zero and its sign
    // bit decides: (1, 0) to (-1, 0) gives +π, but (-1, 0) to (1, 0) gives a negative zero and so
    // -π.
    joints += (cross < 0 || (cross == 0 && std::signbit(cross))) ? -angle : angle;
  }
  double along = 0;
  for (const Curve& curve : curves()) along += curve.totalCurvature();
  return joints + along;
}

double Contour::nearestParameter(const Point& point,
                                 std::optional<double> absoluteTolerance) const {
  if (components.empty()) return 0;
  int bestIndex = 0;
  double bestParameter = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  int i = 0;
  for (const Curve& curve : curves()) {
    const double t = curve.nearestParameter(point, absoluteTolerance);
    const double d = point.distance(curve.value(t));
    // The first curve is taken whatever its distance, as an infinite one would fail the
    // comparison. Equal distances keep the earlier curve.
    if (i == 0 || d < bestDistance) {
      bestIndex = i;
      bestParameter = t;
      bestDistance = d;
    }
    ++i;
  }
  // Back to the contour parameter: u = 0.5 on curve 2 of four gives 2.5 / 4 = 0.625.
  return (bestIndex + bestParameter) / static_cast<double>(components.size());
}

// The same scan as nearestParameter, keeping just the distance; without curves the start point is
// measured instead.
double Contour::distance(const Point& point, std::optional<double> absoluteTolerance) const {
  if (components.empty()) return point.distance(start);
  double best = std::numeric_limits<double>::infinity();
  bool first = true;
  for (const Curve& curve : curves()) {
    const double d = point.distance(curve.value(curve.nearestParameter(point, absoluteTolerance)));
    if (first || d < best) best = d;
    first = false;
  }
  return best;
}

}  // namespace bvx
