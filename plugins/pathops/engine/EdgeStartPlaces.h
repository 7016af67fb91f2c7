// The places where a path's containment edges start, hashed, with which contours start
// edges there. Where many contours meet at their vertices (the loops a dense crossing
// splits into, which meet at its crossing points), nearly every vertex stands where
// another contour's edge starts, and a lookup here tells so without asking a box index
// for the edges around the vertex.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory_resource>
#include <vector>

#include "ContainmentIndex.h"
#include "SharedPlaces.h"

class EdgeStartPlaces {
 public:
  explicit EdgeStartPlaces(std::pmr::memory_resource* memory) : mFirstAt(memory), mSeveralContours(memory) {}

  // Hashes the starts of the index's edges. False, leaving the table unusable, when an
  // edge's box is not finite (a box query may then miss an edge at the place, and a
  // lookup must not answer what the query would not find) or the hash probes run out.
  bool Build(const PathEdgeIndex& index) {
    mIndex = &index;
    mUsable = false;
    const uint32_t edges = index.EdgeCount();
    for (uint32_t id = 0; id < edges; ++id) {
      const BoxIndex::Box& b = index.BoxOf(id);
      if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) || !std::isfinite(b.maxY))
        return false;
    }
    mFirstAt.Reset(edges, kProbesPerEdge);
    mSeveralContours.assign(edges, 0);
    for (uint32_t id = 0; id < edges; ++id) {
      const ClipVertex& s = *index.At(id).start;
      uint32_t* const slot = mFirstAt.SlotFor(s.x, s.y, [&](uint32_t first) { return StartsAt(first, s); });
      if (slot == nullptr) return false;
      if (*slot == PlaceSlots::kEmpty) {
        *slot = id;
      } else if (index.At(*slot).contour != index.At(id).contour) {
        mSeveralContours[*slot] = 1;
      }
    }
    mUsable = true;
    return true;
  }

  // Whether an edge of a contour other than the one at position `contour` starts at p's
  // place (and so passes through p). Only after a Build that answered true.
  bool OtherContourStartsAt(const ClipVertex& p, uint32_t contour) const {
    const uint32_t first = mFirstAt.Find(p.x, p.y, [&](uint32_t id) { return StartsAt(id, p); });
    if (first == PlaceSlots::kEmpty) return false;
    return mIndex->At(first).contour != contour || mSeveralContours[first] != 0;
  }
  bool Usable() const { return mUsable; }

 private:
  bool StartsAt(uint32_t id, const ClipVertex& p) const {
    const ClipVertex& s = *mIndex->At(id).start;
    return s.x == p.x && s.y == p.y;
  }

  static constexpr size_t kProbesPerEdge = 8;

  const PathEdgeIndex* mIndex = nullptr;
  bool mUsable = false;
  PlaceSlots mFirstAt;                         // the first edge starting at each place
  std::pmr::vector<uint8_t> mSeveralContours;  // per first edge: whether edges of other contours start there too
};
