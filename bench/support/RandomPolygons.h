// Fixed-seed random polygons shared by the boolean and weld benchmarks: vertices scattered
// over a square and joined in the order they were drawn, so that each polygon crosses
// itself and the others about as often as its edges allow, with no two edges parallel.
#pragma once

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace bvx::bench {

using PolygonVertices = std::vector<std::pair<double, double>>;

// `count` polygons of `vertices` vertices over [0, side]², each coordinate a whole number
// of 1/grid: the texts a weld reads and the integers Clipper takes then hold the very same
// vertices.
inline std::vector<PolygonVertices> randomPolygons(unsigned seed, int count, int vertices, double side,
                                                   double grid) {
  std::mt19937 random(seed);
  const auto coordinate = [&] { return std::floor(side * grid * (random() / 4294967296.0)) / grid; };
  std::vector<PolygonVertices> polygons(static_cast<std::size_t>(count));
  for (PolygonVertices& polygon : polygons) {
    for (int k = 0; k < vertices; ++k) {
      const double x = coordinate();
      polygon.emplace_back(x, coordinate());
    }
  }
  return polygons;
}

}  // namespace bvx::bench
