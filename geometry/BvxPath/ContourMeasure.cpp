// Lengths and areas of a contour: exact values (arc lengths as the curves' chord sums,
// areas from the integral of y dx) and cheap polygon estimates beside them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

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

// Twice the signed area about the start of a contour that ends on its start, summed as
// cross products (positive where signedArea() is negative), and the largest rounding error
// that sum and signedArea()'s own sum of integrals can have between them. Nothing for a
// contour that does not end on its start: the cross products about a point other than the
// origin measure the same area only around a closed loop.
struct CrossProductArea {
  double twice;
  double error;
};

std::optional<CrossProductArea> crossProductArea(const Contour& contour) {
  if (contour.components.empty() || !(contour.components.back().p == contour.start)) {
    return std::nullopt;
  }
  const Point origin = contour.start;
  // The chords' cross products about the start, and the curves' bulges beyond their chords:
  // twice a quadratic's is 2/3 of its sum here, twice a cubic's 3/10.
  double chords = 0;
  double quadratics = 0;
  double cubics = 0;
  // The box of the control points, which holds the start.
  double minX = origin.x;
  double maxX = origin.x;
  double minY = origin.y;
  double maxY = origin.y;
  const auto note = [&](const Point& point) {
    minX = point.x < minX ? point.x : minX;
    maxX = point.x > maxX ? point.x : maxX;
    minY = point.y < minY ? point.y : minY;
    maxY = point.y > maxY ? point.y : maxY;
  };
  const auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };
  Point from = origin;
  for (const Contour::Component& component : contour.components) {
    if (!component.c0 && component.c1) return std::nullopt;
    const Point& to = component.p;
    chords += cross(from.x - origin.x, from.y - origin.y, to.x - origin.x, to.y - origin.y);
    const double cx = to.x - from.x;
    const double cy = to.y - from.y;
    if (component.c0) {
      const double ax = component.c0->x - from.x;
      const double ay = component.c0->y - from.y;
      note(*component.c0);
      if (component.c1) {
        const double bx = component.c1->x - from.x;
        const double by = component.c1->y - from.y;
        note(*component.c1);
        cubics += cross(ax, ay, bx, by) + cross(ax, ay, cx, cy) + 2 * cross(bx, by, cx, cy);
      } else {
        quadratics += cross(ax, ay, cx, cy);
      }
    }
    note(to);
    from = to;
  }
  const double n = static_cast<double>(contour.components.size());
  // No control point lies further than `reach` from the start on either axis, nor has a |y|
  // above `height`. Every product of offsets is at most 4 reach², and the terms of a curve weigh at
  // most 6 of them; each term of the integrals is at most height × a control leg's run, at most 3
  // legs of width maxX − minX to a curve. Each rounding errs by at most 2^-53 of its value, and no
  // term meets more than 4n + 16 of them here, nor 12n + 24 in the integrals: 2^-50 leaves room for
  // the bound's own roundings, and the last term for results below the normal range.
  const double reach = std::fmax(maxX - minX, maxY - minY);
  const double height = std::fmax(std::fabs(minY), std::fabs(maxY));
  const double crossTerms = (4 * n + 16) * 6 * n * reach * reach;
  const double integralTerms = (12 * n + 24) * 6 * n * height * (maxX - minX);
  const double error = 0x1p-50 * (crossTerms + integralTerms) + n * 1e-290;
  return CrossProductArea{chords + 2 * quadratics / 3 + 3 * cubics / 10, error};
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

bool Contour::hasNegativeSignedArea() const {
  // The cross products cost a fraction of the integrals; where their sum is nearer zero than
  // the two sums' errors, only the integrals themselves can tell.
  const std::optional<CrossProductArea> area = crossProductArea(*this);
  if (area && std::fabs(area->twice) > 2 * area->error) return area->twice > 0;
  return signedArea() < 0;
}

}  // namespace bvx
