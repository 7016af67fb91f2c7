// Fixed-seed mixed shapes shared by the graphic and layout tests and their benchmarks:
// rectangles, circles, stars and rings, the kinds a user lays out on a mat.
#pragma once

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "BvxPath/Path.h"

namespace bvx::graphic_test {

// A closed shape of one of four kinds, centred on the point, about `size` across: a
// rectangle, a circle, a ten-pointed star or a ring (a circle with a reversed inner one).
inline Path mixedShape(std::mt19937_64& engine, const Point& center, double size) {
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_real_distribution<double> aspect(0.3, 1.0);
  const double r = size / 2;
  switch (kind(engine)) {
    case 0:
      return Path::rectangle(
          Rectangle::fromMidpoint(center.x, center.y, size, size * aspect(engine)));
    case 1: return Path::circle(center, r);
    case 2: {
      std::vector<Point> points;
      for (int k = 0; k < 10; ++k) {
        const double radius = k % 2 == 0 ? r : r * 0.45;
        const double angle = k * std::numbers::pi / 5;
        points.emplace_back(center.x + radius * std::cos(angle),
                            center.y + radius * std::sin(angle));
      }
      return Path::polygon(points);
    }
    default: {
      const Contour outer = Path::circle(center, r).contours()[0];
      const Contour inner = Path::circle(center, r * 0.5).contours()[0].reversed();
      return Path(std::vector<Contour>{outer, inner});
    }
  }
}

}  // namespace bvx::graphic_test
