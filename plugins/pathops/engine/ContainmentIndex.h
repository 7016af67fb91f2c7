// The edges of a path as the containment tests see them, with a box index over them, so
// that a point's inside test costs the edges near it and the edges its ray crosses
// rather than the whole path.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "BoxIndex.h"
#include "PathEngineRecords.h"

// The ray-test edges of one contour: from each vertex the text made to the next vertex
// that the engine did not insert (inserted vertices lie on the edges they split); a
// contour whose last such vertex is not back at its first is closed for the tests.
template <typename Visit>
void ForEachContainmentEdge(const ClipVertex* contour, Visit&& visit) {
  const ClipVertex* first = nullptr;
  const ClipVertex* previous = nullptr;
  const ClipVertex* v = contour;
  do {
    if (v->contourId >= 0) {
      if (previous != nullptr) visit(*previous, *v);
      if (first == nullptr) first = v;
      previous = v;
    }
    v = v->next;
  } while (v != nullptr && v != contour);
  if (first != nullptr && previous != first && (previous->x != first->x || previous->y != first->y))
    visit(*previous, *first);
}

// Where a horizontal ray from p towards larger x (or, leftwards, smaller x) meets the
// edge s-e: 1 for a crossing (counted half-open in y, so that a vertex on the ray counts
// once), 0 for none, -1 when p lies on the edge. Exact. For a point on no edge of a closed
// path the two rays cross the path's edges an odd number of times alike.
int RayCrossing(const ClipVertex& s, const ClipVertex& e, const ClipVertex& p, bool leftwards = false);

// How far from p rounding may put a point computed to lie on an edge near p.
double RoundingReach(const ClipVertex& p);

class PathEdgeIndex {
 public:
  struct Edge {
    const ClipVertex* start;
    const ClipVertex* end;
    uint32_t contour;  // position of the contour in the path's list
  };

  explicit PathEdgeIndex(const ClipVertex* path);
  const ClipVertex* Path() const { return path_; }
  uint32_t ContourCount() const { return contourCount_; }
  const Edge& At(uint32_t id) const { return edges_[id]; }

  // Edges whose boxes meet the square of half-width `reach` around p.
  template <typename Visit>
  void Near(const ClipVertex& p, double reach, Visit&& visit) const {
    index_.Query(p.x - reach, p.y - reach, p.x + reach, p.y + reach, [&](uint32_t id) { visit(edges_[id]); });
  }
  // Edges whose boxes meet the ray from p towards larger x (leftwards: smaller x).
  template <typename Visit>
  void AlongRay(const ClipVertex& p, Visit&& visit, bool leftwards = false) const {
    index_.Query(leftwards ? -HUGE_VAL : p.x, p.y, leftwards ? p.x : HUGE_VAL, p.y,
                 [&](uint32_t id) { visit(edges_[id]); });
  }

 private:
  const ClipVertex* path_;
  uint32_t contourCount_ = 0;
  std::vector<Edge> edges_;
  BoxIndex index_;
};
