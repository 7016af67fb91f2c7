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

// The four axis rays out of a point.
enum class RayDirection : uint8_t { kRight, kLeft, kUp, kDown };

// Where the ray from p in the given direction meets the edge s-e: 1 for a crossing
// (counted half-open across the ray, so that a vertex on the ray counts once), 0 for
// none, -1 when p lies on the edge. Exact. For a point on no edge of a closed path every
// ray crosses the path's edges an odd number of times alike, so any ray tells the inside.
int RayCrossing(const ClipVertex& s, const ClipVertex& e, const ClipVertex& p,
                RayDirection direction = RayDirection::kRight);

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
  // Edges whose boxes meet the ray from p in the given direction.
  template <typename Visit>
  void AlongRay(const ClipVertex& p, Visit&& visit, RayDirection direction = RayDirection::kRight) const {
    const double minX = direction == RayDirection::kLeft ? -HUGE_VAL : p.x;
    const double maxX = direction == RayDirection::kRight ? HUGE_VAL : p.x;
    const double minY = direction == RayDirection::kDown ? -HUGE_VAL : p.y;
    const double maxY = direction == RayDirection::kUp ? HUGE_VAL : p.y;
    index_.Query(minX, minY, maxX, maxY, [&](uint32_t id) { visit(edges_[id]); });
  }
  // The ray from p expected to meet the fewest edges: on a path whose edges all run one
  // way (long teeth side by side) a ray along them meets a few where a ray across meets
  // them all.
  RayDirection FewestCrossingsRay(const ClipVertex& p) const;

 private:
  const ClipVertex* path_;
  uint32_t contourCount_ = 0;
  std::vector<Edge> edges_;
  BoxIndex index_;
  // How many edge boxes span each of equal slices of the path's box, across x (columns)
  // and across y (rows).
  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  std::vector<uint32_t> edgesOverColumn_, edgesOverRow_;
};
