// Shared fixtures of the path tests: readable printing of commands in failure messages,
// and small builders.
#pragma once

#include <initializer_list>
#include <ostream>
#include <vector>

#include "BvxPath/Path.h"
// Paths print with the printer of the boolean tests: one definition per test program.
#include "BooleanTestSupport.h"
#include "ContourTestSupport.h"

namespace bvx {

inline void PrintTo(const Path::Command& command, std::ostream* out) {
  static const char* const names[] = {"move", "addLine", "addQuadraticCurve", "addCubicCurve",
                                      "close"};
  *out << names[static_cast<int>(command.kind())] << ' ';
  PrintTo(command.to(), out);
}

namespace path_test {

// A contour of straight lines through the points, the first point being the start.
inline Contour lines(std::initializer_list<Point> points) {
  const std::vector<Point> all(points);
  return Contour::fromPolyLinearPoints(all.front(), std::vector<Point>(all.begin() + 1, all.end()));
}

// The square from origin with the given side, clockwise on screen, closed.
inline Path squarePath(double side, Point origin = Point::zero) {
  return Path(contour_test::square(side, origin));
}

}  // namespace path_test
}  // namespace bvx
