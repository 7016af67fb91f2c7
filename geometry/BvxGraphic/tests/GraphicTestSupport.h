// Shared fixtures of the graphic tests: small path graphics and groups, readable failure
// output for graphics, and the index paths a walk reports.
#pragma once

#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "BvxGraphic/Graphic.h"
#include "BvxPrimitive/tests/ValuePrinters.h"

namespace bvx {

inline void PrintTo(const Graphic& graphic, std::ostream* out) {
  if (const GroupGraphic* group = graphic.group()) {
    *out << description(*group) << " frame " << description(group->frame());
  } else {
    *out << "PathGraphic(bounds = " << description(graphic.bounds())
         << ", transform = " << description(graphic.transform()) << ")";
  }
}

namespace graphic_test {

// A path graphic of the rectangle's outline under the transform.
inline Graphic box(double x, double y, double width, double height,
                   const Transform& transform = Transform::identity) {
  return PathGraphic(Path::rectangle(Rectangle(x, y, width, height)), transform);
}

inline Graphic group(std::vector<Graphic> graphics,
                     const Transform& transform = Transform::identity) {
  return GroupGraphic(std::move(graphics), transform);
}

// A closed shape of one of four kinds, centred on the point, about `size` across: a
// rectangle, a circle, a ten-pointed star or a ring (a circle with a reversed inner one).
inline Path mixedShape(std::mt19937_64& engine, const Point& center, double size) {
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_real_distribution<double> aspect(0.3, 1.0);
  const double r = size / 2;
  switch (kind(engine)) {
    case 0:
      return Path::rectangle(Rectangle::fromMidpoint(center.x, center.y, size, size * aspect(engine)));
    case 1:
      return Path::circle(center, r);
    case 2: {
      std::vector<Point> points;
      for (int k = 0; k < 10; ++k) {
        const double radius = k % 2 == 0 ? r : r * 0.45;
        const double angle = k * std::numbers::pi / 5;
        points.emplace_back(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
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

// The index paths a walk hands its visitor, in order.
struct VisitedPaths {
  std::vector<IndexPath> paths;
  GroupGraphic::Visitor visitor() {
    return [this](const IndexPath& indexPath, const Graphic&) { paths.push_back(indexPath); };
  }
};

}  // namespace graphic_test
}  // namespace bvx
