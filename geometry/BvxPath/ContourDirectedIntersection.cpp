// Where a single curve meets a contour, and in which sense the contour passes it there.
// A meeting at a vertex between two contour curves is judged from both curves, so a curve
// through a corner counts once, as a crossing or as a touching.
#include <algorithm>
#include <cmath>

#include "BvxPath/Contour.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

constexpr double directedRelativeTolerance = 1e-5;
// Sines within this of zero count as running along the curve, neither side.
constexpr double windingZeroBand = 1e-4;

Vector unitTangentOrZero(const Curve& curve, double t) {
  const Curve::Delta d = curve.tangentValue(t);
  const double k = 1 / std::sqrt(d.dx * d.dx + d.dy * d.dy);
  if (!std::isfinite(k)) return Vector::zero;
  return {d.dx * k, d.dy * k};
}

double cross(const Vector& a, const Vector& b) { return a.x * b.y - a.y * b.x; }

bool clearlyPositive(double value) {
  return value > 0 && !isApproximatelyEqual(value, 0, windingZeroBand);
}

bool clearlyNegative(double value) {
  return value < 0 && !isApproximatelyEqual(value, 0, windingZeroBand);
}

int windingOf(double in, double out) {
  if (clearlyPositive(out) && !clearlyNegative(in)) return 1;
  if (clearlyNegative(in) && !clearlyPositive(out)) return -1;
  return 0;
}

}  // namespace

std::vector<Contour::DirectedIntersection> Contour::directedIntersections(
    const Curve& curve, const Hierarchy* hierarchy, std::optional<double> absoluteTolerance) const {
  const double tolerance = absoluteTolerance
                               ? *absoluteTolerance
                               : directedRelativeTolerance * overEstimatedBounds().maxDimension();
  const Contour single(curve);
  const std::vector<Intersection> meetings = single.intersections(*this, hierarchy, tolerance);

  std::vector<DirectedIntersection> result;
  result.reserve(meetings.size());
  for (const Intersection& meeting : meetings) {
    const double t = meeting.u;
    const double u = meeting.t;
    const CurvePosition position = curveParameterization(t);
    const Curve contourCurve = this->curve(position.curveIndex);
    const double s = position.curveParameter;
    const Vector tangentB = unitTangentOrZero(curve, u);
    const double crossA = cross(unitTangentOrZero(contourCurve, s), tangentB);
    const Point p = curve.value(u);

    double in = crossA;
    double out = crossA;
    const bool onVertex = p.isApproximatelyEqual(contourCurve.p0, tolerance) ||
                          p.isApproximatelyEqual(contourCurve.p1, tolerance);
    if (onVertex) {
      if (const std::optional<CurvePosition> neighbor = curveNeighbor(position, std::nullopt)) {
        const Curve side = this->curve(neighbor->curveIndex);
        const double crossS = cross(unitTangentOrZero(side, neighbor->curveParameter), tangentB);
        if (s < 0.5) {
          out = crossS;  // the neighbour arrives at the start of this curve
        } else {
          in = crossS;  // the neighbour leaves from the end of this curve
        }
      }
    }
    result.push_back({t, u, p, in, out, windingOf(in, out)});
  }
  return result;
}

}  // namespace bvx
