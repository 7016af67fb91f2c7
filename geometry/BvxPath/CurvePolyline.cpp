// Flattening of a curve into a polyline: a piece is halved while its control polygon is
// longer than its chord by more than the flatness ratio.
#include <cmath>
#include <string>

#include "BvxPath/Curve.h"
#include "BvxPrimitive/Error.h"

namespace bvx {

namespace {

// Control polygon / chord may exceed 1 by this much before a piece is halved.
constexpr double defaultFlatness = 1.0001;

// The ratio of a curved piece stays above 1 however small the piece gets, so a flatness
// that is not above 1 would halve forever.
void requireFlatness(double flatness) {
  if (!(flatness > 1)) {
    throw PreconditionError("flatness must be greater than 1, got " + std::to_string(flatness));
  }
}

Point midpoint(const Point& a, const Point& b) {
  return {a.x * 0.5 + b.x * 0.5, a.y * 0.5 + b.y * 0.5};
}

// Pieces are appended without their first point, which the previous piece ended with.
// A chord of length 0 gives an infinite or NaN ratio: such a piece is not halved.
void appendQuadratic(const Point& a, const Point& c, const Point& b, double flatness,
                     std::vector<Point>& points) {
  const double ratio = (a.distance(c) + c.distance(b)) / a.distance(b);
  if (ratio > flatness && std::isfinite(ratio)) {
    const Point q0 = midpoint(a, c);
    const Point q1 = midpoint(c, b);
    const Point m = midpoint(q0, q1);
    appendQuadratic(a, q0, m, flatness, points);
    appendQuadratic(m, q1, b, flatness, points);
    return;
  }
  points.push_back(b);
}

void appendCubic(const Point& a, const Point& c, const Point& d, const Point& b,
                 double flatness, std::vector<Point>& points) {
  const double ratio = (a.distance(c) + c.distance(d) + d.distance(b)) / a.distance(b);
  if (ratio > flatness && std::isfinite(ratio)) {
    const Point e0 = midpoint(a, c);
    const Point e1 = midpoint(c, d);
    const Point e2 = midpoint(d, b);
    const Point g0 = midpoint(e0, e1);
    const Point g1 = midpoint(e1, e2);
    const Point m = midpoint(g0, g1);
    appendCubic(a, e0, g0, m, flatness, points);
    appendCubic(m, g1, e2, b, flatness, points);
    return;
  }
  points.push_back(b);
}

}  // namespace

std::vector<Point> Curve::polyline(std::optional<double> flatness) const {
  const double f = flatness.value_or(defaultFlatness);
  requireFlatness(f);
  switch (kind()) {
    case Kind::linear:
      return {p0, p1};
    case Kind::quadratic:
      return quadraticCurvePolyline(p0, *c0, p1, f);
    case Kind::cubic:
      return cubicCurvePolyline(p0, *c0, *c1, p1, f);
    case Kind::invalid:
      break;
  }
  return {};
}

std::vector<Point> Curve::quadraticCurvePolyline(const Point& p0, const Point& c,
                                                 const Point& p1, double flatness) {
  requireFlatness(flatness);
  if (p0.isNaN() || c.isNaN() || p1.isNaN()) return {};
  std::vector<Point> points{p0};
  appendQuadratic(p0, c, p1, flatness, points);
  return points;
}

std::vector<Point> Curve::cubicCurvePolyline(const Point& p0, const Point& c0, const Point& c1,
                                             const Point& p1, double flatness) {
  requireFlatness(flatness);
  if (p0.isNaN() || c0.isNaN() || c1.isNaN() || p1.isNaN()) return {};
  std::vector<Point> points{p0};
  appendCubic(p0, c0, c1, p1, flatness, points);
  return points;
}

}  // namespace bvx
