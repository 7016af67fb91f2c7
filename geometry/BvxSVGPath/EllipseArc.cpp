// An elliptical arc of SVG path data as cubic Bezier pieces of at most a quarter turn
// each, from the endpoint form of the arc (end point, radii, rotation, flags) through its
// centre form. The arithmetic is written out in a fixed order because printed coordinates
// must not change from one build to the next.
#include <algorithm>
#include <cmath>

#include "BvxPrimitive/Transform.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double halfPi = 1.5707963267948966;
constexpr double twoPi = 6.283185307179586;
constexpr double fourThirds = 1.3333333333333333;

}  // namespace

void appendCubicCurvesApproximatingEllipseArc(const Point& end, double xRadius, double yRadius,
                                              double rotation, bool largeArc, bool positiveSweep,
                                              Contour& contour) {
  // A NaN radius is not zero: it goes on and ends in a NaN sweep below.
  if (xRadius == 0 || yRadius == 0) {
    contour.components.emplace_back(end);
    return;
  }
  const Point start = contour.end();
  if (start == end) return;

  // The chord's half in the ellipse's own (unrotated) frame.
  const double cosine = std::cos(rotation);
  const double sine = std::sin(rotation);
  const double dx = (start.x - end.x) * 0.5;
  const double dy = (start.y - end.y) * 0.5;
  const double x1 = cosine * dx + sine * dy;
  const double y1 = cosine * dy - sine * dx;

  // Radii too small to span the chord grow until they just do.
  const double lambda = (x1 * x1) / (xRadius * xRadius) + (y1 * y1) / (yRadius * yRadius);
  double rx = std::fabs(xRadius);
  double ry = std::fabs(yRadius);
  if (lambda > 1) {
    const double grow = std::sqrt(lambda);
    rx *= grow;
    ry *= grow;
  }

  const double rx2 = rx * rx;
  const double ry2 = ry * ry;
  const double x1s = x1 * x1;
  const double y1s = y1 * y1;
  // The absolute value keeps rounding from taking the root of a tiny negative number.
  double k = std::sqrt(std::fabs(rx2 * ry2 - rx2 * y1s - ry2 * x1s) / (rx2 * y1s + ry2 * x1s));
  if (largeArc == positiveSweep) k = -k;
  const double cx1 = (rx / ry) * y1 * k;
  const double cy1 = (-ry / rx) * x1 * k;

  const double theta1 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
  const double theta2 = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx);
  // The sweep's size only; its direction comes from the flag. It never exceeds a full
  // turn, so the loop below makes at most four pieces (five with rounding).
  double sweep = std::fabs(theta2 - theta1);
  if (largeArc && sweep < pi) {
    sweep = std::fabs(sweep - twoPi);
  } else if (!largeArc && sweep > pi) {
    sweep = std::fabs(sweep - twoPi);
  }
  if (!(sweep > 0)) return;

  const double cx = (start.x + end.x) * 0.5 + (cosine * cx1 - sine * cy1);
  const double cy = (start.y + end.y) * 0.5 + (sine * cx1 + cosine * cy1);
  const Transform placement = Transform::rotation(rotation).translatedBy(cx, cy);

  double theta = theta1;
  double remaining = sweep;
  while (true) {
    const double step = std::min(halfPi, remaining);
    const double delta = positiveSweep ? step : -step;
    // The control arm of a unit circular arc of angle delta.
    const double h = std::tan(delta * 0.25) * fourThirds;
    const double cosDelta = std::cos(delta);
    const double sinDelta = std::sin(delta);
    const Point unitC0(1, h);
    const Point unitC1(cosDelta + h * sinDelta, sinDelta - h * cosDelta);
    const Point unitEnd(cosDelta, sinDelta);
    const Transform onEllipse = Transform::rotation(theta).scaledBy(rx, ry);
    const auto map = [&](const Point& p) {
      return p.transformed(onEllipse).transformed(placement);
    };

    remaining = remaining - step;
    contour.components.emplace_back(map(unitC0), map(unitC1), remaining <= 0 ? end : map(unitEnd));
    if (!(remaining > 0)) break;
    theta = theta + delta;
  }
}

}  // namespace bvx
