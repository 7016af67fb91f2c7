// The last touch on a closed output ring: rounding can put two crossings on one double, or
// fold a sliver flat into a spike; such points are taken out.
#pragma once

#include <vector>

#include "polygon/PolygonTypes.h"

namespace polygon {

// Merges repeated neighbours (the first keeps its arriving edge, the last gives its leaving
// one) and removes spikes: a point whose neighbours lie on one line with it, the ring
// turning back there. Returns false when fewer than three points remain.
bool CleanRing(std::vector<Point>& points, std::vector<VertexSource>& sources);

// Twice the signed area, positive for a counter-clockwise ring.
double TwiceSignedArea(const std::vector<Point>& points);

}  // namespace polygon
