// The edges of one long contour of a path's edge index that meet a box or a ray. A tree
// over them answers while the contour is asked a few times; the outline of a result
// around thousands of holes is asked about each hole, and once asked that often its
// edges are listed over a grid for small boxes and over slices across the rays.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "BoxGrid.h"
#include "BoxIndex.h"
#include "ContainmentIndex.h"
#include "ExactPredicates.h"
#include "ScratchMemory.h"

// Whether a box's corners (an edge's ends among them) all lie in the exact orientation
// range.
inline bool WithinExactOrientationRange(const BoxIndex::Box& b) {
  return WithinExactOrientationRange(b.minX) && WithinExactOrientationRange(b.minY) &&
         WithinExactOrientationRange(b.maxX) && WithinExactOrientationRange(b.maxY);
}

class ContourEdgeLookup {
 public:
  ContourEdgeLookup(const PathEdgeIndex& index, uint32_t contour);

  // Calls visit(id), id an edge id of the index, for every edge of the contour whose box
  // meets [minX, maxX] x [minY, maxY] (closed), once.
  template <typename Visit>
  void Meeting(double minX, double minY, double maxX, double maxY, Visit&& visit) {
    Asked();
    if (mGridded) {
      mGrid.Query(minX, minY, maxX, maxY, visit);
    } else {
      mTree.Query(minX, minY, maxX, maxY, visit);
    }
  }

  // Whether rays along either axis ask about as many edges (listed over slices along
  // both) and count crossings of the same parity for a point off the contour (every
  // coordinate within the exact orientation range).
  bool AnyRayAlike() const { return mGridded && mRows.Listed() && mColumns.Listed() && mWithinExactRange; }

  // The same for the box of the ray from p in the given direction.
  template <typename Visit>
  void AlongRay(const ClipVertex& p, RayDirection direction, Visit&& visit) {
    Asked();
    const bool horizontal = direction == RayDirection::kRight || direction == RayDirection::kLeft;
    const EdgeSlices& across = horizontal ? mRows : mColumns;
    const BoxIndex::Box ray = RayBox(p, direction);
    if (!mGridded || !across.Listed()) {
      mTree.Query(ray.minX, ray.minY, ray.maxX, ray.maxY, visit);
      return;
    }
    across.ForEachOver(across.SliceOf(horizontal ? p.y : p.x), [&](uint32_t k) {
      const BoxIndex::Box& b = mBoxes[k];
      if (b.minX <= ray.maxX && b.maxX >= ray.minX && b.minY <= ray.maxY && b.maxY >= ray.minY) visit(b.id);
    });
  }

 private:
  // Counts a question; the grid and the slices are made once the questions pay for them.
  void Asked() {
    if (!mGridded && ++mAsked == mAskedBeforeListing) List();
  }
  void List();

  const PathEdgeIndex& mIndex;
  uint32_t mContour;
  BoxIndex mTree;
  size_t mAsked = 0, mAskedBeforeListing;
  bool mGridded = false;
  bool mWithinExactRange = false;
  BoxGrid mGrid{&ScratchMemory::OfThread()};
  std::vector<BoxIndex::Box> mBoxes;  // the contour's edges' boxes, ids the index's
  EdgeSlices mRows, mColumns;         // list positions in mBoxes
};
