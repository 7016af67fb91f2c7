// Shared fixtures of the SVG path data tests: readable printing of contours in failure
// messages and a builder for contours of straight lines.
#pragma once

#include <initializer_list>
#include <ostream>
#include <vector>

#include "BvxPath/Contour.h"

namespace bvx {

inline void PrintTo(const Point& p, std::ostream* out) { *out << '(' << p.x << ", " << p.y << ')'; }

inline void PrintTo(const Contour& contour, std::ostream* out) {
  *out << "Contour{";
  PrintTo(contour.start, out);
  for (const Contour::Component& c : contour.components) {
    *out << " ->";
    for (const std::optional<Point>& control : {c.c0, c.c1}) {
      if (!control) continue;
      *out << " c";
      PrintTo(*control, out);
    }
    *out << ' ';
    PrintTo(c.p, out);
  }
  *out << '}';
}

namespace svg_path_test {

// A contour of straight lines through the points, the first point being the start.
inline Contour lines(std::initializer_list<Point> points) {
  const std::vector<Point> all(points);
  return Contour::fromPolyLinearPoints(all.front(), std::vector<Point>(all.begin() + 1, all.end()));
}

}  // namespace svg_path_test
}  // namespace bvx
