// The records the contact search hands to the loop split, and what the phases of
// resolving an operand's self-crossings share.
#pragma once

#include <memory_resource>
#include <vector>

#include "BoxIndex.h"
#include "PathEngineRecords.h"
#include "SelfCrossingResolver.h"
#include "VertexChain.h"

namespace self_crossings {

// A point where the contour meets itself, on the edge that starts at `start` (in chain
// order), at `alpha` along it.
struct Contact {
  ClipVertex* start;
  double alpha;
  double x, y;
};

inline bool SamePlace(const ClipVertex& a, double x, double y) { return a.x == x && a.y == y; }

}  // namespace self_crossings

struct SelfCrossingResolver::ContactList {
  explicit ContactList(std::pmr::memory_resource* memory) : contacts(memory) {}
  // Where the contours meet themselves and each other: every pair of edges that touch
  // anywhere but at the vertex they share as neighbours; sorted along their edges.
  std::pmr::vector<self_crossings::Contact> contacts;
  // The boxes of the edges bent to snapped vertices, grown by the snapping distance: the
  // bent edges stay inside them, so only edges meeting them can meet the bent ones anew.
  std::vector<BoxIndex::Box> bent;
};
