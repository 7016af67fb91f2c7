// The rings of places that splitting contours into loops works on, and the joining of the
// passes through a place that two or more of them share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

#include "PathEngineRecords.h"
#include "PlaceOrder.h"

// A place of a contour's ring: a vertex of its chain, or (vertex null) a contact whose
// vertex is yet to be made, at `alpha` along the edge from `edgeStart`. (What the vertex
// is made from is kept here: the loops read the ring in their own order, far from the
// order of the contacts.)
struct RingEntry {
  Place at;
  ClipVertex* vertex;
  const ClipVertex* edgeStart;
  double alpha;
};

// The cubic a ring position's vertex lies on (-1: none), a contact's as its edge's start.
inline int32_t CurveIndexOf(const RingEntry& entry) {
  return entry.vertex != nullptr ? entry.vertex->curveIndex : entry.edgeStart->curveIndex;
}

// Where a loop changes passes at a place and both passes run along one cubic (a cubic
// that loops through its own path), the loop's vertex there becomes a straight one: the
// cubic's parameter jumps there, over the piece another loop takes, and the writer would
// restore the vertices of the cubic on both sides as one piece spanning the jump.
// `otherCurve`: the cubic of the loop's vertex across the place on the other pass.
inline void LeaveCurveAtSwitch(ClipVertex& vertex, int32_t otherCurve) {
  if (vertex.curveIndex < 0 || vertex.curveIndex != otherCurve) return;
  vertex.curveIndex = -1;
  vertex.curveT = 0;
}

// The places that two or more positions of the rings share: each position's place as the
// first position there, and the positions at one place as a ring through them, ascending
// (a position alone at its place: kAlone).
struct RingPlaces {
  static constexpr size_t kAlone = ~size_t{0};
  std::vector<size_t> placeOf, samePlaceNext;
  // By a place's first position, where the place was found shared by two positions:
  // whether the passes through the two cross there, as JoinPasses answers it (1 or 0;
  // -1 where not told). Told only when RingPlacesOf is handed the rings' passes.
  std::vector<int8_t> twoPassesCross;

  bool Shared(size_t i) const { return samePlaceNext[i] != kAlone; }
  int TwoPassesCrossAt(size_t first) const { return twoPassesCross.empty() ? -1 : twoPassesCross[first]; }

  // visit(members) for every shared place, as SharedPlaces hands them: places in the
  // order of their first positions, members ascending.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    std::vector<size_t> members;
    for (size_t i = 0; i < placeOf.size(); ++i) {
      if (placeOf[i] != i || !Shared(i)) continue;
      members.clear();
      size_t k = i;
      do {
        members.push_back(k);
        k = samePlaceNext[k];
      } while (k != i);
      visit(static_cast<const std::vector<size_t>&>(members));
    }
  }
};

// Each position's neighbours along its ring.
struct RingPasses {
  const std::vector<size_t>& next;
  const std::vector<size_t>& previous;
};

// The places the rings share, found by their coordinates; work lists from `memory`.
// With `passes` (only where the rings' places orient exactly, RingsOrientExactly), it
// tells of the places found shared by two positions whether their passes cross, asked
// as the second is found: both passes' places are then at hand, where joining the
// passes afterwards would wait on memory for the second pass at nearly every place.
RingPlaces RingPlacesOf(const std::vector<RingEntry>& ring, std::pmr::memory_resource* memory,
                        const RingPasses* passes = nullptr);

// Puts `v` after `last` as the new end of the loop that starts at `first`.
inline void AppendToLoop(ClipVertex* v, ClipVertex*& first, ClipVertex*& last) {
  v->prev = last;
  v->next = nullptr;
  v->nextContour = nullptr;
  if (last != nullptr) last->next = v;
  if (first == nullptr) first = v;
  last = v;
}

// A loop laid out vertex by vertex, with what its contour's record takes gathered on the
// way: its box and its trapezoid sum (TrapezoidSum's terms, added in its order), so that
// closing the loop walks it only to number it. Given the number the loop's contour will
// take, its vertices take it as they are appended, and closing it walks it no more
// (not where a vertex's old number is still read while the loop is laid).
struct LoopBeingLaid {
  explicit LoopBeingLaid(uint32_t contourNumber = 0) : number(contourNumber) {}

  ClipVertex* first = nullptr;
  ClipVertex* last = nullptr;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  double trapezoidSum = 0;
  uint32_t number;  // 0: numbered when closed

  void Append(ClipVertex* v) {
    if (number != 0) {
      v->contourId = static_cast<int32_t>(number);
      v->contourNumber = number;
    }
    if (last == nullptr) {
      minX = maxX = v->x;
      minY = maxY = v->y;
    } else {
      minX = std::min(minX, v->x), maxX = std::max(maxX, v->x);
      minY = std::min(minY, v->y), maxY = std::max(maxY, v->y);
      trapezoidSum += (v->y + last->y) * (v->x - last->x);
    }
    AppendToLoop(v, first, last);
  }
};

// One pass through a meeting point: where its arriving edge comes from and where its
// leaving edge goes.
struct Pass {
  const Place* from;
  const Place* to;
};

// An edge end at a meeting point, for the angular order.
struct HalfEdge {
  const Place* towards;
  bool leaving;
  size_t pass;
};

// The room JoinPasses works in, kept from one meeting point to the next.
struct JoinScratch {
  std::vector<HalfEdge> around;
  std::vector<size_t> at;
  std::vector<size_t> open;
  std::vector<size_t> leavingFor;
};

// Whether every coordinate of the rings' places lies where orientations are exact
// whichever point they turn about (their products neither overflow nor underflow).
bool RingsOrientExactly(const std::vector<RingEntry>& ring);

// The leaving pass for each arriving pass at one meeting point (indices into passes), in
// scratch.leavingFor. `orientExactly`: whether the places the passes come from and go to
// are known to be such (RingsOrientExactly); two passes are then joined without sorting
// their ends.
void JoinPasses(const Place& origin, const std::vector<Pass>& passes, JoinScratch& scratch, bool orientExactly);

// JoinPasses's answer for two passes: each keeps its own leaving edge or, where the two
// cross, they exchange theirs (the only pairing left that does not cross).
inline void JoinTwoPasses(bool crossing, JoinScratch& scratch) {
  scratch.leavingFor.assign({crossing ? size_t{1} : size_t{0}, crossing ? size_t{0} : size_t{1}});
}
