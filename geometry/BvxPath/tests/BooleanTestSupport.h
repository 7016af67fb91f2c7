// Shared fixtures of the boolean and region tests: squares and circles of either
// orientation, area sums, and printing of paths in failure messages.
#pragma once

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

#include "BvxPath/Path.h"
#include "ContourTestSupport.h"

namespace bvx {

inline void PrintTo(const Path& path, std::ostream* out) {
  *out << "Path{";
  for (const Contour& contour : path.contours()) {
    *out << ' ';
    PrintTo(contour, out);
  }
  *out << " }";
}

namespace boolean_test {

// A square with its minimum corner at (x, y), counter-clockwise on screen (positive signed
// area) unless `clockwise`.
inline Contour square(double x, double y, double side, bool clockwise = false) {
  const Point a(x, y);
  const Point b(x, y + side);
  const Point c(x + side, y + side);
  const Point d(x + side, y);
  return clockwise ? Contour::fromPolyLinearPoints(a, std::vector<Point>{d, c, b, a})
                   : Contour::fromPolyLinearPoints(a, std::vector<Point>{b, c, d, a});
}

inline Path squarePath(double x, double y, double side, bool clockwise = false) {
  return Path(square(x, y, side, clockwise));
}

// A circle of four cubic quarters, counter-clockwise on screen unless `clockwise`.
inline Contour circle(Point center, double radius, bool clockwise = false) {
  constexpr double arm = 0.5522847498307936;
  const double k = radius * arm;
  const double s = clockwise ? 1 : -1;
  const auto at = [&](double dx, double dy) { return Point(center.x + dx, center.y + s * dy); };
  Contour contour(at(radius, 0), {});
  contour.components.emplace_back(at(radius, k), at(k, radius), at(0, radius));
  contour.components.emplace_back(at(-k, radius), at(-radius, k), at(-radius, 0));
  contour.components.emplace_back(at(-radius, -k), at(-k, -radius), at(0, -radius));
  contour.components.emplace_back(at(k, -radius), at(radius, -k), at(radius, 0));
  return contour;
}

// The area a non-zero fill of a normalised path covers: counter-clockwise boundaries add,
// clockwise ones subtract.
inline double signedAreaSum(const Path& path) {
  double sum = 0;
  for (const Contour& contour : path.contours()) sum += contour.signedArea();
  return sum;
}

inline Path pathOf(std::vector<Contour> contours) { return Path(std::move(contours)); }

}  // namespace boolean_test
}  // namespace bvx
