// The answer's rings where rounding has folded what lay between them flat: crossings that
// nearly coincide are rounded each to its own nearest doubles, and a sliver narrower than
// their spacing can close up, leaving two rings that run along one edge in opposite
// directions. Such an edge is no boundary of the answer: it is taken out, and the rings on
// either side become one.
#pragma once

#include <span>
#include <vector>

#include "RepeatedPoints.h"
#include "polygon/PolygonTypes.h"

namespace polygon {

// Edge `indexA` of ring `ringA` (from its point indexA to the next) and edge `indexB` of
// ring `ringB` join the same two points in opposite directions.
struct SharedEdge {
  int ringA = -1;
  int indexA = -1;
  int ringB = -1;
  int indexB = -1;
};

// A ring's points and their sources.
struct RingPoints {
  std::span<const Point> points;
  std::span<const VertexSource> sources;
};

// Shared edges between two different rings of those `kept` (each a part of `points`), each
// ring in one of them at most, so that they can be taken out one after another; found from
// the points `repeated`.
std::vector<SharedEdge> FindSharedEdges(const std::vector<OutputRing>& rings, const std::vector<Point>& points,
                                        const std::vector<bool>& kept, const RepeatedPoints& repeated);

// Ring `b` joined to ring `a` along the edge they share, which is taken out, into
// `points` and `sources` (neither a part of the two).
void JoinAlong(const RingPoints& a, int indexA, const RingPoints& b, int indexB, std::vector<Point>& points,
               std::vector<VertexSource>& sources);

}  // namespace polygon
