// The older forms that do more than forward: the rectangle intersection with its fallback,
// the regular polygon, and the constructors and builders that apply a transform.
#include "BvxPath/Deprecated.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bvx::deprecated {

namespace {

// The optional from Rectangle::intersection decides the case: its value goes back unchanged, and
// only an empty one reaches the arithmetic below.
Rectangle overlapOrFallback(const Rectangle& a, const Rectangle& b) {
  if (const std::optional<Rectangle> overlap = a.intersection(b)) return *overlap;
  // Negative when the two lie apart along x: spans 0 to 2 and 5 to 9 give 2 - 5 = -3. The height
  // is signed in the same way.
  const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
  const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
  // The halves are used as coordinates, not as an offset from either rectangle. With the width of
  // -3 above and a height of 2, the point is (-1.5, 1), wherever the pair lies on the plane.
  return Rectangle(Point(0.5 * width, 0.5 * height), Size::zero);
}

}  // namespace

Rectangle intersectionOf(const Rectangle& rectangle, const Rectangle& other) {
  return overlapOrFallback(rectangle, other);
}

void formIntersection(Rectangle& rectangle, const Rectangle& other) {
  rectangle = overlapOrFallback(rectangle, other);
}

// The components are taken by value and moved on, so a caller that passes a temporary or moves its
// vector in avoids copying them.
Contour contourFromComponents(const Point& start, std::vector<Contour::Component> components,
                              const Transform& transform) {
  return Contour(start, std::move(components)).transformed(transform);
}

Contour contourFromPolyLinearPoints(const Point& start, std::span<const Point> points,
                                    const Transform& transform) {
  return Contour::fromPolyLinearPoints(start, points).transformed(transform);
}

Contour contourFromPolyQuadraticPoints(const Point& start, std::span<const Point> points,
                                       const Transform& transform) {
  return Contour::fromPolyQuadraticPoints(start, points).transformed(transform);
}

Contour contourFromPolyCubicPoints(const Point& start, std::span<const Point> points,
                                   const Transform& transform) {
  return Contour::fromPolyCubicPoints(start, points).transformed(transform);
}

Contour contourFromCurve(const Curve& curve, const Transform& transform) {
  return Contour(curve).transformed(transform);
}

Contour contourFromCurves(std::span<const Curve> curves, const Transform& transform) {
  return Contour::fromCurves(curves).transformed(transform);
}

Path pathFromRectangle(const Rectangle& rectangle, const Transform& transform) {
  return Path::rectangle(rectangle).transformed(transform);
}

Path pathFromEllipse(const Rectangle& bounds, const Transform& transform) {
  return Path::ellipse(bounds).transformed(transform);
}

Path pathFromPoint(const Point& point, double radius, bool circle, const Transform& transform) {
  // The midpoint form is given full extents, hence the doubling: radius 3 about (10, 10) gives
  // bounds from 7 to 13 on both axes.
  const Rectangle bounds = Rectangle::fromMidpoint(point.x, point.y, 2 * radius, 2 * radius);
  return (circle ? Path::ellipse(bounds) : Path::rectangle(bounds)).transformed(transform);
}

// The guard also keeps sides - 1 from going below zero before it is cast to an unsigned size. Two
// sides pass it and give a line there and back.
Path regularPolygon(const Point& center, double radius, int sides) {
  if (sides < 2) return Path();
  // Decreasing angles run counter-clockwise on screen with the y axis down.
  constexpr double fullTurnBackwards = -6.283185307179586;
  const auto vertex = [&](int i) {
    // Each angle comes from its index rather than from the angle before it, so rounding does not
    // build up round the polygon. With four sides, vertex 1 is at minus a quarter turn, a radius
    // above the center on screen.
    const double angle = (i * fullTurnBackwards) / sides;
    return center.offsetBy(radius * std::cos(angle), radius * std::sin(angle));
  };
  std::vector<Point> rest;
  rest.reserve(static_cast<std::size_t>(sides - 1));
  // Starts at 1 because vertex 0 is handed over separately as the contour's start.
  for (int i = 1; i < sides; ++i) rest.push_back(vertex(i));
  Contour contour = Contour::fromPolyLinearPoints(vertex(0), rest);
  // The last side, back to vertex 0, comes from closing; the first vertex is therefore not
  // repeated in the list.
  contour.close();
  return Path(std::move(contour));
}

Path pathFromContours(std::vector<Contour> contours, const Transform& transform) {
  return Path(std::move(contours)).transformed(transform);
}

Path pathFromContour(Contour contour, const Transform& transform) {
  return Path(std::move(contour)).transformed(transform);
}

Path pathFromPaths(std::span<const Path> paths, const Transform& transform) {
  return Path::fromPaths(paths).transformed(transform);
}

Path pathFromPath(const Path& path, const Transform& transform) {
  // The span views the caller's path as a list of one, which avoids building a vector, and is
  // needed only during this call.
  return Path::fromPaths(std::span<const Path>(&path, 1)).transformed(transform);
}

Path pathFromCommands(std::span<const Path::Command> commands, const Transform& transform) {
  return Path::fromCommands(commands).transformed(transform);
}

void move(Path& path, const Point& to, const Transform& transform) {
  // Only the new point is transformed. What the path already holds stays as it is, here and in the
  // three functions below.
  path.move(to.transformed(transform));
}

void addLine(Path& path, const Point& to, const Transform& transform) {
  path.addLine(to.transformed(transform));
}

void addQuadraticCurve(Path& path, const Point& to, const Point& control,
                       const Transform& transform) {
  path.addQuadraticCurve(to.transformed(transform), control.transformed(transform));
}

void addCubicCurve(Path& path, const Point& to, const Point& controlA, const Point& controlB,
                   const Transform& transform) {
  // The end and both controls must go through the same transform, or the curve would bend towards
  // points in another coordinate space. Its start is wherever the path already stands,
  // untransformed.
  path.addCubicCurve(to.transformed(transform), controlA.transformed(transform),
                     controlB.transformed(transform));
}

}  // namespace bvx::deprecated
