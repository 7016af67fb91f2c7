// The shapes.
#include "TestShapes.h"

#include <cmath>
#include <numbers>
#include <random>

namespace polygon_test {

// Builds rings as plain point lists, without repeating the first point at the end. Placed carries
// the scaling and moving for single rings and whole operands, and Moved goes through it with scale
// 1.
Ring Rectangle(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

Ring Star(int points, int step, double radius, double cx, double cy, double angle) {
  Ring ring;
  for (int k = 0; k < points; ++k) {
    // The vertex index wraps in whole numbers before it becomes an angle: in {7/2}, k = 4 gives 8
    // % 7 = 1. If points and step share a factor, vertices repeat.
    const double a = angle + 2 * std::numbers::pi * (static_cast<long>(k) * step % points) / points;
    ring.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return ring;
}

Ring RandomPolygon(std::uint32_t seed, int count, double size) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(0, size);
  Ring ring;
  for (int k = 0; k < count; ++k) {
    // x is drawn before y; another order would change the polygon a seed gives.
    const double x = coordinate(random);
    ring.push_back({x, coordinate(random)});
  }
  return ring;
}

Ring Placed(const Ring& ring, const Placement& placement) {
  Ring placed;
  for (const Point& p : ring)
    placed.push_back({p.x * placement.scale + placement.dx, p.y * placement.scale + placement.dy});
  return placed;
}

std::vector<Operand> Placed(const std::vector<Operand>& operands, const Placement& placement) {
  std::vector<Operand> placed;
  for (const Operand& operand : operands) {
    Operand moved{{}, operand.rule};
    for (const Ring& ring : operand.rings) moved.rings.push_back(Placed(ring, placement));
    placed.push_back(moved);
  }
  return placed;
}

Ring Moved(const Ring& ring, double dx, double dy) { return Placed(ring, {"", 1, dx, dy}); }

Ring Reversed(const Ring& ring) { return Ring(ring.rbegin(), ring.rend()); }

}  // namespace polygon_test
