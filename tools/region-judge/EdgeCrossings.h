// The edges the judge sweeps and the places where two of them cross properly. Vertical
// edges are left out: they bound no trapezoid of the vertical-slab decomposition and
// change no winding number inside one, and every x where they meet another edge is an x
// of their own vertices.
#pragma once

#include <cstdint>
#include <vector>

#include "ExactPredicates.h"
#include "region_judge/Flattening.h"

namespace region_judge {

struct SweptEdge {
  Point left;    // the end with the smaller x
  Point right;   // the end with the larger x
  int set = 0;   // which operand, or the result, the edge bounds
  int rise = 0;  // +1 when its ring runs from left to right, -1 when from right to left
};

// Two edges whose interiors cross at one point, neither touching the other's line with an
// end; `first` < `second`; `x` as BoundedCrossingX gives it, `standIn` as CrossingStandIn.
struct EdgeCrossing {
  uint32_t first = 0;
  uint32_t second = 0;
  CrossingAbscissa x;
  long double standIn = 0;
};

// The non-vertical edges of the rings, tagged with `set`, appended to `edges`.
void AppendSweptEdges(const Rings& rings, int set, std::vector<SweptEdge>& edges);

// Every proper crossing among the edges. Candidates are pairs whose x ranges overlap in
// more than a point (a sweep over the left ends) and whose y ranges meet; each is then
// decided by four exact orientations.
std::vector<EdgeCrossing> FindProperCrossings(const std::vector<SweptEdge>& edges);

// Whether the two edges cross properly: each strictly straddles the other's line.
bool CrossProperly(const SweptEdge& e, const SweptEdge& f);

// Whether the two edges lie on one line (where both are open, they coincide).
bool OnOneLine(const SweptEdge& e, const SweptEdge& f);

}  // namespace region_judge
