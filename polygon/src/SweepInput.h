// The input as the sweep reads it: the rings' edges, each turned to run upward (from its
// lower end to its upper end, lower meaning smaller y, then smaller x), with what the sweep
// needs to know of each, sorted in the order the sweep meets their lower ends. Horizontal
// edges take no part in the sweep's windings (a horizontal line crosses none of them), so
// they are kept apart, only to name the input edge an output edge along a scanline lies on.
#pragma once

#include <span>
#include <vector>

#include "polygon/PolygonTypes.h"

namespace polygon {

struct SweepEdge {
  Point bottom;
  Point top;
  double dx = 0;  // (top.x - bottom.x) / (top.y - bottom.y), rounded: for estimates only
  int operand = 0;
  int windDelta = 0;  // the change of the operand's winding number from the edge's left to its right
  int ring = 0;       // the input ring
  int edge = 0;       // the input edge: the index of its first vertex in ring order
  int bottomVertex = 0;
  int topVertex = 0;
  bool downward = false;  // the ring runs from top to bottom along it

  // Where p lies along the input edge, in the ring's own direction.
  EdgePlace PlaceOf(const Point& p) const;
};

struct HorizontalEdge {
  double y = 0;
  double left = 0;
  double right = 0;
  int operand = 0;
  int ring = 0;
  int edge = 0;
  int leftVertex = 0;
  int rightVertex = 0;
  bool leftward = false;  // the ring runs from right to left along it

  EdgePlace PlaceOf(double x) const;
};

struct SweepInput {
  std::vector<SweepEdge> edges;             // by lower end (y, then x), then direction (left first)
  std::vector<HorizontalEdge> horizontals;  // by y, then left end
  std::vector<double> scanlines;            // every vertex's y, ascending, once each
};

// Throws PolygonInputError for a coordinate that is not finite or beyond kMaxCoordinate,
// and for a ring whose operand is outside [0, operandCount). Repeated points are skipped;
// rings of fewer than three distinct points cover nothing and are left out.
SweepInput ReadSweepInput(std::span<const InputRing> rings, int operandCount);

}  // namespace polygon
