// Fixed-seed test shapes the geometry benchmarks share, so that each compares the libraries
// on the same kind of drawing.
#pragma once

#include <cmath>
#include <numbers>
#include <random>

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

}  // namespace bvx::bench
