// Fixed-seed test shapes the geometry benchmarks share, so that each compares the libraries
// on the same kind of drawing.
#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

#include "BvxPath/Contour.h"

namespace bvx::bench {

// A closed wavy ring of cubics around the centre, each cubic inside its own sector so that
// the ring does not cross itself; radii vary between 60 and 140 (times the scale), so two
// rings with nearby centres cross each other a few dozen times.
inline Contour wavyRing(std::mt19937_64& engine, Point center, int curves, double scale = 1) {
  std::uniform_real_distribution<double> radius(60 * scale, 140 * scale);
  const double sector = 2 * std::numbers::pi / curves;
  const auto polar = [&](double r, double angle) {
    return Point(center.x + r * std::cos(angle), center.y + r * std::sin(angle));
  };
  const Point start = polar(radius(engine), 0);
  Contour contour(start, {});
  for (int k = 0; k < curves; ++k) {
    const double angle = k * sector;
    const Point end = k + 1 == curves ? start : polar(radius(engine), angle + sector);
    contour.components.emplace_back(polar(radius(engine), angle + sector / 3),
                                    polar(radius(engine), angle + 2 * sector / 3), end);
  }
  return contour;
}

// A closed blob of smooth-jointed cubics around the centre: vertices at random radii
// between 0.6 and 1.4 times the radius, each curve's control points along the tangent of a
// circle through its ends, so that two blobs near each other cross a few times, as drawn
// shapes do.
inline Contour cubicBlob(std::mt19937_64& engine, Point center, int curves, double radius) {
  std::uniform_real_distribution<double> scale(0.6, 1.4);
  const double sector = 2 * std::numbers::pi / curves;
  std::vector<double> radii(static_cast<std::size_t>(curves));
  for (double& r : radii) r = radius * scale(engine);
  const auto point = [&](int k) {
    const double r = radii[static_cast<std::size_t>(k % curves)];
    return Point(center.x + r * std::cos(k * sector), center.y + r * std::sin(k * sector));
  };
  // Catmull-Rom tangents keep the blob smooth at every vertex.
  const auto control = [&](int k, int towards) {
    const Point p = point(k);
    const Point before = point(k - towards + curves);
    const Point after = point(k + towards + curves);
    return p.offsetBy((after.x - before.x) / 6, (after.y - before.y) / 6);
  };
  Contour contour(point(0), {});
  for (int k = 0; k < curves; ++k) {
    contour.components.emplace_back(control(k, 1), control(k + 1, -1),
                                    k + 1 == curves ? contour.start : point(k + 1));
  }
  return contour;
}

// A star polygon of `points` vertices on a circle, each joined to the one almost opposite:
// every edge crosses almost every other, points · (points / 2 - 2) times in all.
inline Contour denseStar(int points, double radius) {
  const int step = points / 2 - 1;
  std::vector<Point> vertices;
  for (int k = 1; k <= points; ++k) {
    const double angle = 2 * std::numbers::pi * (k * step % points) / points;
    vertices.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return Contour::fromPolyLinearPoints(vertices.back(), vertices);
}

}  // namespace bvx::bench
