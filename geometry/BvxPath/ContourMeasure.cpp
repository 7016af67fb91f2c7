// Lengths and areas of a contour: exact values (arc lengths as the curves' chord sums,
// areas from the integral of y dx) and cheap polygon estimates beside them.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "BvxPath/Contour.h"
#include "BvxPrimitive/Numerics.h"

namespace bvx {

namespace {

// The sum over consecutive points of (x1 − x0)(y0 + y1)/2: the polygon closes on itself, so
// this is its area with the sign of the integral of y dx (negative when clockwise on screen).
double polygonSignedArea(const std::vector<Point>& points) {
  double sum = 0;
  for (std::size_t j = 1; j < points.size(); ++j) {
    sum += (points[j].x - points[j - 1].x) * (points[j - 1].y + points[j].y) * 0.5;
  }
  return sum;
}

void closeWithStart(std::vector<Point>& polygon, const Point& start) {
  if (polygon.back() != start) polygon.push_back(start);
}

}  // namespace

double Contour::underEstimatedLength() const {
  double sum = 0;
  Point previous = start;
  for (const Component& component : components) {
    sum += previous.distance(component.p);
    previous = component.p;
  }
  return sum;
}

double Contour::overEstimatedLength() const {
  double sum = 0;
  Point previous = start;
  const auto visit = [&](const Point& point) {
    sum += previous.distance(point);
    previous = point;
  };
  for (const Component& component : components) {
    if (component.c0) visit(*component.c0);
    if (component.c1) visit(*component.c1);
    visit(component.p);
  }
  return sum;
}

double Contour::length() const {
  double sum = 0;
  for (const Curve& curve : curves()) sum += curve.length();
  return sum;
}

double Contour::length(const ParameterRange& range) const {
  const double n = static_cast<double>(components.size());
  const double a = n * range.lower();
  const double b = n * range.upper();
  const std::int64_t last = static_cast<std::int64_t>(components.size()) - 1;
  const auto clampIndex = [last](double value) {
    return std::max<std::int64_t>(0, std::min(integerFromDouble<std::int64_t>(value), last));
  };
  const std::int64_t i0 = clampIndex(a);
  const std::int64_t i1 = clampIndex(b);
  if (components.empty()) return 0;
  double sum = 0;
  for (std::int64_t i = i0; i <= i1; ++i) {
    const double lower = i == i0 ? a - static_cast<double>(i0) : 0;
    const double upper = i == i1 ? b - static_cast<double>(i1) : 1;
    sum += curve(static_cast<int>(i)).length(ParameterRange(lower, upper));
  }
  return sum;
}

double Contour::pointAlongContour(double distance, double from, double absoluteTolerance) const {
  const double total = length();
  if (std::fabs(distance) <= absoluteTolerance) return from;
  double step = std::fabs(distance / total);
  // A contour without length gives no step to take: stay where the walk began.
  if (step == 0 || !std::isfinite(step)) return from;
  double p = from;
  double reached = 0;
  for (;;) {
    p = reached < distance ? p + step : p - step;
    const double measured = length(ParameterRange(std::min(from, p), std::max(from, p)));
    reached = p <= from ? -measured : measured;
    if (std::fabs(reached - distance) <= absoluteTolerance) return p;
    step = step / 2;
    if (step == 0) return p;
  }
}

std::vector<Point> Contour::controlPolygon() const {
  // Room for every point and the closing start at once: an outline of a thousand cubics
  // grew its polygon a dozen times over.
  std::vector<Point> polygon;
  polygon.reserve(3 * components.size() + 2);
  polygon.push_back(start);
  for (const Component& component : components) {
    if (component.c0) polygon.push_back(*component.c0);
    if (component.c1) polygon.push_back(*component.c1);
    polygon.push_back(component.p);
  }
  closeWithStart(polygon, start);
  return polygon;
}

std::vector<Point> Contour::connectionPolygon() const {
  std::vector<Point> polygon;
  polygon.reserve(components.size() + 2);
  polygon.push_back(start);
  for (const Component& component : components) polygon.push_back(component.p);
  closeWithStart(polygon, start);
  return polygon;
}

double Contour::controlPolygonSignedArea() const { return polygonSignedArea(controlPolygon()); }

double Contour::connectionPolygonSignedArea() const {
  return polygonSignedArea(connectionPolygon());
}

double Contour::underEstimatedSignedArea() const {
  return std::min(connectionPolygonSignedArea(), controlPolygonSignedArea());
}

double Contour::overEstimatedSignedArea() const {
  const double connection = connectionPolygonSignedArea();
  const double control = controlPolygonSignedArea();
  return control <= connection ? connection : control;
}

double Contour::underEstimatedArea() const {
  return std::min(std::fabs(connectionPolygonSignedArea()), std::fabs(controlPolygonSignedArea()));
}

double Contour::overEstimatedArea() const {
  const double connection = std::fabs(connectionPolygonSignedArea());
  const double control = std::fabs(controlPolygonSignedArea());
  return control <= connection ? connection : control;
}

double Contour::signedArea() const {
  double sum = 0;
  for (const Curve& curve : curves()) sum += curve.definiteIntegral();
  return sum;
}

double Contour::area() const { return std::fabs(signedArea()); }

}  // namespace bvx
