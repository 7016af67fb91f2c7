// The last touch on a closed output ring: rounding can put two crossings on one double, or
// fold a sliver flat into a spike; such points are taken out.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "polygon/PolygonTypes.h"

namespace polygon {

// Merges repeated neighbours (the first keeps its arriving edge, the last gives its leaving
// one) and removes spikes: a point whose neighbours lie on one line with it, the ring
// turning back there. The ring is the lists' points and sources from `first` to their
// ends. Returns false when fewer than three points remain.
bool CleanRing(std::vector<Point>& points, std::vector<VertexSource>& sources, size_t first = 0);

// Twice the signed area, positive for a counter-clockwise ring.
double TwiceSignedArea(std::span<const Point> points);

}  // namespace polygon
