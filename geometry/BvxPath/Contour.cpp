// The contour model: construction, the curve view, the mapping between contour
// parameters and curve positions, closedness, predicates, bounds, extrema and winding.
#include "BvxPath/Contour.h"

#include <cstdint>
#include <string>

#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/Numerics.h"

namespace bvx {

// Constant-initialised, so no other static initialiser can see them unbuilt.
constinit const Contour Contour::zero{Point::zero, {}};
constinit const Contour Contour::infinity{Point::infinity, {}};
constinit const Contour Contour::nan{Point::nan, {}};

namespace {

// Half a pair counts as no point: if only x or only y is given, the result is absent, so no
// control point is ever built from a single number.
std::optional<Point> pointFromNumbers(std::optional<double> x, std::optional<double> y) {
  if (x && y) return Point(*x, *y);
  return std::nullopt;
}

// Without the presence flag, a component holding a point only in c0 and one holding the same point
// only in c1 would feed the hasher the same sequence.
void hashOptionalPoint(Hasher& hasher, const std::optional<Point>& point) {
  hasher.combine(point.has_value());
  if (point) point->hashInto(hasher);
}

// The present points of a component: c0, c1 and p, as stored (a c1 without c0 counts).
template <class Visit>
void forEachPoint(const Contour::Component& component, Visit&& visit) {
  if (component.c0) visit(*component.c0);
  if (component.c1) visit(*component.c1);
  visit(component.p);
}

// Tests the start and then each component's stored points, stopping after the first component that
// fails. A contour without components is judged by its start alone. To ask whether some point has
// a property, callers negate both the test and the result.
template <class Test>
bool everyPoint(const Contour& contour, Test&& test) {
  if (!test(contour.start)) return false;
  for (const Contour::Component& component : contour.components) {
    bool all = true;
    // The visitor cannot break out of forEachPoint, so the && skips the test for the points left
    // in this component once one has failed.
    forEachPoint(component, [&](const Point& point) { all = all && test(point); });
    if (!all) return false;
  }
  return true;
}

}  // namespace

// The initialiser of c1 reads the member c0, so c0 has to stay declared before c1 in Component.
Contour::Component::Component(std::optional<double> c0x, std::optional<double> c0y,
                              std::optional<double> c1x, std::optional<double> c1y, double px,
                              double py)
    : c0(pointFromNumbers(c0x, c0y)),
      c1(c0 ? pointFromNumbers(c1x, c1y) : std::nullopt),
      p(px, py) {}

void Contour::Component::hashInto(Hasher& hasher) const {
  hashOptionalPoint(hasher, c0);
  hashOptionalPoint(hasher, c1);
  p.hashInto(hasher);
}

Contour Contour::fromCurves(std::span<const Curve> curves) {
  Contour contour(curves.empty() ? Point::nan : curves.front().p0, {});
  contour.components.reserve(curves.size());
  for (const Curve& curve : curves) contour.components.emplace_back(curve);
  return contour;
}

Contour Contour::fromPolyLinearPoints(const Point& start, std::span<const Point> points) {
  Contour contour(start, {});
  contour.components.reserve(points.size());
  for (const Point& point : points) contour.components.emplace_back(point);
  return contour;
}

Contour Contour::fromPolyQuadraticPoints(const Point& start, std::span<const Point> points) {
  Contour contour(start, {});
  // Five points give two quadratics and a closing line: i = 0 and 2 take pairs, and i = 4 finds no
  // partner.
  for (std::size_t i = 0; i < points.size(); i += 2) {
    if (i + 1 < points.size()) {
      contour.components.emplace_back(points[i], points[i + 1]);
    } else {
      contour.components.emplace_back(points[i]);
    }
  }
  return contour;
}

Contour Contour::fromPolyCubicPoints(const Point& start, std::span<const Point> points) {
  Contour contour(start, {});
  for (std::size_t i = 0; i < points.size(); i += 3) {
    // At least 1 inside the loop. Eight points give two cubics and, with left = 2 at i = 6, a
    // quadratic; seven give two cubics and a line.
    const std::size_t left = points.size() - i;
    if (left >= 3) {
      contour.components.emplace_back(points[i], points[i + 1], points[i + 2]);
    } else if (left == 2) {
      contour.components.emplace_back(points[i], points[i + 1]);
    } else {
      contour.components.emplace_back(points[i]);
    }
  }
  return contour;
}

void Contour::throwCurveIndexOutside(int index) const {
  throw PreconditionError("curve index " + std::to_string(index) + " outside 0 ..< " +
                          std::to_string(curveCount()));
}

// The inverse of curveParameterization: with four curves, index 2 and parameter 0.5 give (2 + 0.5)
// / 4 = 0.625.
double Contour::contourParameterization(const CurvePosition& position) const {
  return (static_cast<double>(position.curveIndex) + position.curveParameter) /
         static_cast<double>(components.size());
}

// With four curves, t = 0.625 gives s = 2.5, hence curve 2 at 0.5. Only the index is clamped, not
// the parameter, so a t outside [0, 1] extrapolates the first or last curve: t = 1.25 gives s = 5,
// hence curve 3 at 2.
CurvePosition Contour::curveParameterization(double t) const {
  const double s = static_cast<double>(components.size()) * t;
  std::int64_t index = integerFromDouble<std::int64_t>(s);
  const std::int64_t last = static_cast<std::int64_t>(components.size()) - 1;
  // Also catches t = 1, where s equals the curve count: it becomes the last curve at parameter 1
  // instead of an index past the end.
  if (index > last) index = last;
  // Must follow the upper clamp. Without components last is -1, and this step brings the index
  // back to 0.
  if (index < 0) index = 0;
  return {static_cast<int>(index), s - static_cast<double>(index)};
}

Point Contour::value(double t) const {
  // curve() would throw here, since a contour without components has no curve 0.
  if (components.empty()) return start;
  const CurvePosition position = curveParameterization(t);
  return curve(position.curveIndex).value(position.curveParameter);
}

std::optional<CurvePosition> Contour::curveNeighbor(const CurvePosition& position,
                                                    std::optional<double> closedTolerance) const {
  const int n = curveCount();
  if (n == 0) return std::nullopt;
  // Without a tolerance the ends must coincide exactly for the seam to count as crossable.
  const bool closed =
      closedTolerance ? end().isApproximatelyEqual(start, *closedTolerance) : start == end();
  const int i = position.curveIndex;
  const double u = position.curveParameter;
  if (u < 0.5) {
    if (i - 1 >= 0 && i - 1 < n) return CurvePosition{i - 1, u + 1};
    // Crossing the start leads to the last curve only on a closed contour. With a single closed
    // curve the neighbour is that curve itself, seen from its other end: {0, 0} becomes {0, 1}.
    if (i == 0 && closed) return CurvePosition{n - 1, u + 1};
    return std::nullopt;
  }
  if (i + 1 >= 0 && i + 1 < n) return CurvePosition{i + 1, 1 - u};
  if (i == n - 1 && closed) return CurvePosition{0, 1 - u};
  return std::nullopt;
}

// Without components the start doubles as the end, so it is the point to move. Otherwise the start
// and the last curve's control points stay put, which can open a closed contour.
void Contour::setEnd(const Point& point) {
  if (components.empty()) {
    start = point;
  } else {
    components.back().p = point;
  }
}

void Contour::close() {
  // The comparison is exact, so a contour that is closed only within a tolerance still gains a
  // very short line. One without components gains nothing, as its end is its start.
  if (start != end()) components.emplace_back(start);
}

Contour Contour::closed() const {
  Contour copy = *this;
  copy.close();
  return copy;
}

// Control points count too, so a loop that merely returns to its start is not a point.
bool Contour::isPoint() const {
  return everyPoint(*this, [&](const Point& point) { return point == start; });
}

// Judges the stored kind of each component, not its shape: a cubic whose points all lie on one
// line is still not linear. A contour mixing kinds fails isLinear, isQuadratic and isCubic alike.
bool Contour::isLinear() const {
  if (components.empty()) return false;
  for (const Component& component : components) {
    if (component.c0 || component.c1) return false;
  }
  return true;
}

bool Contour::isQuadratic() const {
  if (components.empty()) return false;
  for (const Component& component : components) {
    if (!component.c0 || component.c1) return false;
  }
  return true;
}

bool Contour::isCubic() const {
  if (components.empty()) return false;
  for (const Component& component : components) {
    if (!component.c0 || !component.c1) return false;
  }
  return true;
}

bool Contour::isZero() const {
  return everyPoint(*this, [](const Point& point) { return point.isZero(); });
}

bool Contour::isFinite() const {
  return everyPoint(*this, [](const Point& point) { return point.isFinite(); });
}

// One infinite point is enough, whereas isFinite needs all of them to pass; isNaN follows the same
// one-is-enough rule.
bool Contour::isInfinite() const {
  return !everyPoint(*this, [](const Point& point) { return !point.isInfinite(); });
}

bool Contour::isNaN() const {
  return !everyPoint(*this, [](const Point& point) { return !point.isNaN(); });
}

namespace {

bool approximatelyEqual(const std::optional<Point>& a, const std::optional<Point>& b,
                        double tolerance) {
  if (a.has_value() != b.has_value()) return false;
  // The flags are equal by now, so b holds a point whenever a does, and two absent points match.
  return !a || a->isApproximatelyEqual(*b, tolerance);
}

}  // namespace

bool Contour::isApproximatelyEqual(const Contour& other, double absoluteTolerance) const {
  if (!start.isApproximatelyEqual(other.start, absoluteTolerance)) return false;
  // Has to precede the loop, which indexes both component lists with the same i.
  if (components.size() != other.components.size()) return false;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const Component& a = components[i];
    const Component& b = other.components[i];
    if (!a.p.isApproximatelyEqual(b.p, absoluteTolerance) ||
        !approximatelyEqual(a.c0, b.c0, absoluteTolerance) ||
        !approximatelyEqual(a.c1, b.c1, absoluteTolerance)) {
      return false;
    }
  }
  return true;
}

// Uses only the points where curves begin and end, so a curve may bulge out of the box. For the
// quadratic (0, 0), (1, 2), (2, 0) the height is 0 here, 2 in overEstimatedBounds and 1 in bounds.
Rectangle Contour::underEstimatedBounds() const {
  Rectangle box(start, Size::zero);
  for (const Component& component : components) box.extendToContain(component.p);
  return box;
}

// A Bezier curve stays within the hull of its control points, so this box encloses the contour
// without solving for extrema.
Rectangle Contour::overEstimatedBounds() const {
  Rectangle box(start, Size::zero);
  for (const Component& component : components) {
    forEachPoint(component, [&](const Point& point) { box.extendToContain(point); });
  }
  return box;
}

Rectangle Contour::bounds() const {
  // curve(0) below would throw for a contour without components.
  if (components.empty()) return Rectangle(start, Size::zero);
  // The curves' boxes folded in order, the first taken as it is. Each curve is made from
  // its component and the end before it, as curve(i) makes it, without the index checks.
  Rectangle box = curve(0).bounds();
  for (std::size_t i = 1; i < components.size(); ++i) {
    const Component& component = components[i];
    box =
        box.unionWith(Curve(components[i - 1].p, component.c0, component.c1, component.p).bounds());
  }
  return box;
}

std::vector<double> Contour::extrema() const {
  std::vector<double> result;
  const double n = static_cast<double>(components.size());
  int i = 0;
  for (const Curve& curve : curves()) {
    // Maps each curve parameter as contourParameterization does. Without curves the loop does not
    // run, so n = 0 never divides.
    for (double u : curve.extrema()) result.push_back((u + i) / n);
    ++i;
  }
  return result;
}

Contour::Winding Contour::winding() const {
  // A zero area, as of a lone point, counts as counterClockwise, and so does a NaN area, because
  // the comparison is then false.
  return signedArea() < 0 ? Winding::clockwise : Winding::counterClockwise;
}

void Contour::hashInto(Hasher& hasher) const {
  start.hashInto(hasher);
  hasher.combine(static_cast<std::uint64_t>(components.size()));
  for (const Component& component : components) component.hashInto(hasher);
}

}  // namespace bvx
