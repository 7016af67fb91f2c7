// Flattening of a curve into a polyline by the halving of CurveHalving.h.
#include <cmath>
#include <string>

#include "BvxPath/Curve.h"
#include "BvxPath/CurveHalving.h"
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

}  // namespace

std::vector<Point> Curve::polyline(std::optional<double> flatness) const {
  const double f = flatness.value_or(defaultFlatness);
  requireFlatness(f);
  switch (kind()) {
    case Kind::linear: return {p0, p1};
    case Kind::quadratic: return quadraticCurvePolyline(p0, *c0, p1, f);
    case Kind::cubic: return cubicCurvePolyline(p0, *c0, *c1, p1, f);
    case Kind::invalid: break;
  }
  return {};
}

std::vector<Point> Curve::quadraticCurvePolyline(const Point& p0, const Point& c, const Point& p1,
                                                 double flatness) {
  requireFlatness(flatness);
  if (p0.isNaN() || c.isNaN() || p1.isNaN()) return {};
  std::vector<Point> points{p0};
  curve_halving::halveQuadratic(p0, c, p1, flatness, [&points](const Point& point) {
    points.push_back(point);
    return true;
  });
  return points;
}

std::vector<Point> Curve::cubicCurvePolyline(const Point& p0, const Point& c0, const Point& c1,
                                             const Point& p1, double flatness) {
  requireFlatness(flatness);
  if (p0.isNaN() || c0.isNaN() || c1.isNaN() || p1.isNaN()) return {};
  std::vector<Point> points{p0};
  curve_halving::halveCubic(p0, c0, c1, p1, flatness, [&points](const Point& point) {
    points.push_back(point);
    return true;
  });
  return points;
}

}  // namespace bvx
