// Shape builders: paths of one contour for rectangles, rounded rectangles, ellipses,
// circles, lines, polylines, polygons and markers. Each shape's start point, direction and
// segment list are fixed, because the pattern fill, the layout grid and the debug drawings
// depend on them.
#include <cmath>

#include "BvxPath/Path.h"

namespace bvx {

namespace {

// The arm length of a cubic quarter ellipse, as a fraction of the radius. Kept at this
// 15-digit value (not the exact 4(√2 − 1)/3 = 0.5522847498307936) so that drawn shapes
// match the ones the engine has always produced.
constexpr double quarterEllipseArm = 0.552284749830793;

// −2π: polygon vertices run towards smaller angles.
constexpr double minusFullTurn = -6.283185307179586;

// The largest side count drawn as a polygon; from here on a marker is a circle.
constexpr int largestMarkerPolygon = 99;

// Appends the component unless the contour already ends exactly where it would end, so
// that sides of zero length are left out.
void appendUnlessThere(Contour& contour, const Contour::Component& component) {
  if (contour.end() != component.p) contour.components.push_back(component);
}

}  // namespace

Path Path::rectangle(const Rectangle& rectangle) {
  const double minX = rectangle.minX();
  const double maxX = rectangle.maxX();
  const double minY = rectangle.minY();
  const double maxY = rectangle.maxY();
  const Point corners[] = {{maxX, minY}, {maxX, maxY}, {minX, maxY}, {minX, minY}};
  return Path(Contour::fromPolyLinearPoints({minX, minY}, corners));
}

Path Path::rectangle(const Rectangle& rectangle, double xRadius, double yRadius) {
  const double minX = rectangle.minX();
  const double maxX = rectangle.maxX();
  const double minY = rectangle.minY();
  const double maxY = rectangle.maxY();
  const double halfWidth = rectangle.width() * 0.5;
  const double halfHeight = rectangle.height() * 0.5;
  // A NaN radius counts as the half extent.
  const double rx = std::isnan(xRadius) || halfWidth < xRadius ? halfWidth : xRadius;
  const double ry = std::isnan(yRadius) || halfHeight < yRadius ? halfHeight : yRadius;
  if (!(rx > 0 && ry > 0)) return Path::rectangle(rectangle);

  const double kx = rx * quarterEllipseArm;
  const double ky = ry * quarterEllipseArm;
  Contour contour(Point(minX + rx, minY), {});
  appendUnlessThere(contour, Contour::Component(Point(maxX - rx, minY)));
  appendUnlessThere(contour,
                    Contour::Component(Point(maxX - rx + kx, minY), Point(maxX, minY + ry - ky),
                                       Point(maxX, minY + ry)));
  appendUnlessThere(contour, Contour::Component(Point(maxX, maxY - ry)));
  appendUnlessThere(contour,
                    Contour::Component(Point(maxX, maxY - ry + ky), Point(maxX - rx + kx, maxY),
                                       Point(maxX - rx, maxY)));
  appendUnlessThere(contour, Contour::Component(Point(minX + rx, maxY)));
  appendUnlessThere(contour,
                    Contour::Component(Point(minX + rx - kx, maxY), Point(minX, maxY - ry + ky),
                                       Point(minX, maxY - ry)));
  appendUnlessThere(contour, Contour::Component(Point(minX, minY + ry)));
  appendUnlessThere(contour,
                    Contour::Component(Point(minX, minY + ry - ky), Point(minX + rx - kx, minY),
                                       Point(minX + rx, minY)));
  return Path(contour.closed());
}

Path Path::ellipse(const Rectangle& bounds) {
  return Path::rectangle(bounds, bounds.width() * 0.5, bounds.height() * 0.5);
}

Path Path::ellipse(const Point& center, double xRadius, double yRadius) {
  return ellipse(Rectangle::fromMidpoint(center.x, center.y, xRadius + xRadius, yRadius + yRadius));
}

Path Path::circle(const Point& center, double radius) { return ellipse(center, radius, radius); }

Path Path::line(const Point& start, const Point& end) {
  return Path(Contour(start, {Contour::Component(end)}));
}

Path Path::polyline(std::span<const Point> points) {
  if (points.empty()) return Path();
  return Path(Contour::fromPolyLinearPoints(points.front(), points.subspan(1)));
}

Path Path::polygon(std::span<const Point> points) {
  if (points.empty()) return Path();
  return Path(Contour::fromPolyLinearPoints(points.front(), points.subspan(1)).closed());
}

Path Path::polygon(const Point& center, double radius, int sides) {
  if (sides < 3) return Path();
  const auto vertex = [&](int i) {
    const double angle = (static_cast<double>(i) * minusFullTurn) / static_cast<double>(sides);
    return Point(center.x + std::cos(angle) * radius, center.y + std::sin(angle) * radius);
  };
  Contour contour(vertex(0), {});
  contour.components.reserve(static_cast<std::size_t>(sides));
  for (int i = 1; i < sides; ++i) contour.components.emplace_back(vertex(i));
  contour.close();
  return Path(std::move(contour));
}

Path Path::marker(const Point& center, double radius, int sides, double rotation) {
  if (sides <= 2) return Path();
  if (sides > largestMarkerPolygon) return circle(center, radius);
  Path path = polygon(center, radius, sides);
  // A NaN rotation is not 0 either: it is applied and shows up as NaN coordinates.
  if (!(rotation == 0)) path.transform(Transform::rotationAbout(center, rotation));
  return path;
}

}  // namespace bvx
