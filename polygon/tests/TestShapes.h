// The shapes the polygon tests are made of, all from fixed seeds: rectangles, star
// polygons, random self-crossing polygons, and the placements that take a shape to
// another size and far from the origin.
#pragma once

#include <cstdint>
#include <vector>

#include "ResultChecks.h"

namespace polygon_test {

Ring Rectangle(double x0, double y0, double x1, double y1);

// The star polygon {points/step} around (cx, cy), its first vertex at `angle`.
Ring Star(int points, int step, double radius, double cx = 0, double cy = 0, double angle = 0);

// `count` points drawn uniformly from [0, size]^2: a polygon that crosses itself often.
Ring RandomPolygon(std::uint32_t seed, int count, double size = 1);

// p scaled by `scale` about the origin, then moved by (dx, dy).
struct Placement {
  const char* name;
  double scale;
  double dx;
  double dy;
};
Ring Placed(const Ring& ring, const Placement& placement);
std::vector<Operand> Placed(const std::vector<Operand>& operands, const Placement& placement);

// The same ring moved by (dx, dy).
Ring Moved(const Ring& ring, double dx, double dy);

// The ring the other way round.
Ring Reversed(const Ring& ring);

}  // namespace polygon_test
