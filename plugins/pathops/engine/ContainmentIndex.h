// The edges of a path as the containment tests see them, with a box index over them, so
// that a point's inside test costs the edges near it and the edges its ray crosses
// rather than the whole path.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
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

// The box a ray from p covers: p's own coordinate across it, out to infinity along it.
inline BoxIndex::Box RayBox(const ClipVertex& p, RayDirection direction) {
  return {direction == RayDirection::kLeft ? -HUGE_VAL : p.x, direction == RayDirection::kDown ? -HUGE_VAL : p.y,
          direction == RayDirection::kRight ? HUGE_VAL : p.x, direction == RayDirection::kUp ? HUGE_VAL : p.y, 0};
}

// Where the ray from p in the given direction meets the edge s-e: 1 for a crossing
// (counted half-open across the ray, so that a vertex on the ray counts once), 0 for
// none, -1 when p lies on the edge. Exact. For a point on no edge of a closed path every
// ray crosses the path's edges an odd number of times alike, so any ray tells the inside.
int RayCrossing(const ClipVertex& s, const ClipVertex& e, const ClipVertex& p,
                RayDirection direction = RayDirection::kRight);

// Whether the segment from p to q crosses the edge from s to e, told by orientations alone:
// 1 where it does, 0 where it does not, each end of either segment off the other's line;
// -1 where an end lies on the other's line, and the orientations do not tell.
int SegmentCrossing(const ClipVertex& p, const ClipVertex& q, const ClipVertex& s, const ClipVertex& e);
// For two points off a closed path, their inside tests answer alike exactly when the
// segment between them crosses the path's edges an even number of times: where every
// edge near it tells its crossing, an inside test steps from one point's answer to the
// other's. At most this many edges are asked for one step.
constexpr size_t kMostSteppedEdges = 32;

// How far rounding may put a point computed to lie on an edge from that edge, among
// coordinates as large as `magnitude` at the most.
double RoundingReach(double magnitude);

// The edges over each of equal slices of a path's box along one axis (columns along x,
// rows along y): a ray along the other axis, or a small box within one slice, needs only
// the edges listed over its slice. An axis over which the edges would be listed too many
// times (long edges across many slices) keeps only the counts.
class EdgeSlices {
 public:
  // The edges' boxes by edge id; `from` and `to` pick their span along the axis (read in
  // place: a copy of the spans would be one more list of the path's size, in fresh pages).
  void Build(const std::vector<BoxIndex::Box>& boxes, double BoxIndex::Box::*from, double BoxIndex::Box::*to,
             double low, double high);
  size_t Count() const { return mCounts.size(); }
  bool Listed() const { return !mStart.empty(); }
  // The slice v falls in; values outside [low, high] fall in the end slices.
  // (The value converted lies in [0, last slice], so that a conversion to 32 bits, cheaper
  // than to size_t, gives the same slice.)
  size_t SliceOf(double v) const {
    const double at = (v - mLow) * mScale;
    return at >= 0 ? static_cast<uint32_t>(at < mLastSlice ? at : mLastSlice) : 0;
  }
  // The slice of a value beyond the box on either side (of -HUGE_VAL or HUGE_VAL), where
  // a ray along the axis ends.
  size_t SliceBeyond(bool below) const { return below ? mSliceBelow : mSliceAbove; }
  uint32_t EdgesOver(size_t slice) const { return mCounts[slice]; }
  template <typename Visit>
  void ForEachOver(size_t slice, Visit&& visit) const {
    for (uint32_t k = mStart[slice]; k < mStart[slice + 1]; ++k) visit(mIds[k]);
  }
  // The ids listed over a slice, first to last.
  std::pair<const uint32_t*, const uint32_t*> Over(size_t slice) const {
    return {mIds.data() + mStart[slice], mIds.data() + mStart[slice + 1]};
  }

 private:
  double mLow = 0, mScale = 0;
  double mLastSlice = 0;  // the last slice's number
  size_t mSliceBelow = 0, mSliceAbove = 0;
  std::vector<uint32_t> mCounts;
  std::vector<uint32_t> mStart;  // per slice, where its edges begin in mIds; one more at the end
  std::vector<uint32_t> mIds;
};

class PathEdgeIndex {
 public:
  struct Edge {
    const ClipVertex* start;
    const ClipVertex* end;
    uint32_t contour;  // position of the contour in the path's list
  };

  explicit PathEdgeIndex(const ClipVertex* path);
  const ClipVertex* Path() const { return mPath; }
  uint32_t ContourCount() const { return mContourCount; }
  uint32_t EdgeCount() const { return static_cast<uint32_t>(mEdges.size()); }
  const Edge& At(uint32_t id) const { return mEdges[id]; }
  const BoxIndex::Box& BoxOf(uint32_t id) const { return mBoxes[id]; }
  // The edges of the contour at this position in the path's list: ids first to last - 1.
  std::pair<uint32_t, uint32_t> EdgesOf(uint32_t contour) const {
    return {mContourStart[contour], mContourStart[contour + 1]};
  }

  // Edges whose boxes meet the square of half-width `reach` around p.
  template <typename Visit>
  void Near(const ClipVertex& p, double reach, Visit&& visit) const {
    Query(p.x - reach, p.y - reach, p.x + reach, p.y + reach, visit);
  }
  // Edges whose boxes meet the ray from p in the given direction.
  template <typename Visit>
  void AlongRay(const ClipVertex& p, Visit&& visit, RayDirection direction = RayDirection::kRight) const {
    const BoxIndex::Box ray = RayBox(p, direction);
    Query(ray.minX, ray.minY, ray.maxX, ray.maxY, visit);
  }
  // The row and the column of the slices p falls in: found once, they serve both the
  // choice of p's ray and the ray's query. (Both 0 while the edges are not sliced.)
  struct SlicesAt {
    size_t row, column;
  };
  SlicesAt SlicesOf(const ClipVertex& p) const {
    return Sliced() ? SlicesAt{mRows.SliceOf(p.y), mColumns.SliceOf(p.x)} : SlicesAt{0, 0};
  }
  // AlongRay from a point whose slices are known.
  template <typename Visit>
  void AlongRayAt(const ClipVertex& p, SlicesAt at, Visit&& visit, RayDirection direction) const {
    const BoxIndex::Box ray = RayBox(p, direction);
    QueryWithin(ray.minX, ray.minY, ray.maxX, ray.maxY, RaySpanAt(at, direction), visit);
  }
  // The edge ids over the one slice whose list answers AlongRayAt (it visits those of
  // them whose boxes meet the ray), when a list does; false when the tree answers.
  bool ListedAlongRayAt(SlicesAt at, RayDirection direction, std::pair<const uint32_t*, const uint32_t*>& ids) const {
    if (mEdges.empty()) {
      ids = {nullptr, nullptr};
      return true;
    }
    return ListAnswering(RaySpanAt(at, direction), ids);
  }
  // Edges whose boxes meet the ray from p towards larger x, of the contours whose boxes
  // hold p only: a contour whose box does not hold p neither holds it nor passes through
  // it, and the ray crosses it an even number of times, so that the parity of the
  // crossings is the same as over the whole ray, which in a drawing of many shapes side
  // by side meets the edges of a whole row of them. Answers false, visiting nothing,
  // when more contours hold p than pays, or a long one (whose edges the ray the index
  // picks, along them, meets fewer of): then AlongRay is the way. `holders` is set to
  // how many were asked.
  template <typename Visit>
  bool AlongRayOfHolders(const ClipVertex& p, Visit&& visit, size_t& holders) const {
    holders = 0;
    if (!FindHolders(p)) return false;
    holders = mHolders.size();
    for (const uint32_t contour : mHolders) {
      const auto [first, last] = EdgesOf(contour);
      for (uint32_t id = first; id < last; ++id) {
        const BoxIndex::Box& b = mBoxes[id];
        if (b.maxX >= p.x && b.minY <= p.y && b.maxY >= p.y) Visited(visit, id);
      }
    }
    return true;
  }
  // Whether every edge's ends lie in the exact orientation range, where any two rays from
  // a point count crossings of the same parity and a step between two points is told
  // exactly. (Found when first asked.)
  bool WithinExactRange() const;
  // Calls visit(id) for every edge whose box meets the box of the segment from p to q
  // grown by `reach`, until visit answers false.
  template <typename Visit>
  void NearSegment(const ClipVertex& p, const ClipVertex& q, double reach, Visit&& visit) const {
    if (mEdges.empty()) return;
    Tree().Query(std::min(p.x, q.x) - reach, std::min(p.y, q.y) - reach, std::max(p.x, q.x) + reach,
                 std::max(p.y, q.y) + reach, visit);
  }
  // The ray from p expected to meet the fewest edges: on a path whose edges all run one
  // way (long teeth side by side) a ray along them meets a few where a ray across meets
  // them all. (The rightward ray while few rays have been asked for.)
  // With `expectedCrossings`, how many edges that ray is expected to meet (HUGE_VAL
  // while the rays are not yet chosen from slices).
  RayDirection FewestCrossingsRay(const ClipVertex& p, double* expectedCrossings = nullptr) const;
  // FewestCrossingsRay from a point whose slices are known, once the edges are sliced.
  // (Kept within the inside test that asks it for every point it is given; defined below.)
  RayDirection FewestCrossingsRayAt(const ClipVertex& p, SlicesAt at, double* expectedCrossings) const;
  // Whether the rays are chosen from slices already (asking for one then changes nothing),
  // and whether the next ray asked for makes them.
  bool Sliced() const { return mRows.Count() != 0; }
  bool SlicesNextRay() const;
  // The contour at this position was turned round with its first and last vertices kept
  // in place (both at one place): its edges run the other way.
  void ContourTurnedRound(uint32_t contour);
  // Forgets the rays asked so far, so that the index answers as one built afresh.
  void ForgetRays();

 private:
  // Every edge whose box meets [minX, maxX] x [minY, maxY] (closed), once: from the
  // list over one slice when the query lies within one slice of a listed axis and the
  // list is short (the shorter list when both are), else from the tree.
  template <typename Visit>
  void Query(double minX, double minY, double maxX, double maxY, Visit& visit) const {
    const bool listed = mRows.Listed() || mColumns.Listed();
    QueryWithin(minX, minY, maxX, maxY,
                {listed ? mRows.SliceOf(minY) : 0, listed ? mRows.SliceOf(maxY) : 0,
                 listed ? mColumns.SliceOf(minX) : 0, listed ? mColumns.SliceOf(maxX) : 0},
                visit);
  }
  // The slices the ends of a query's box fall in (unread while neither axis is listed).
  struct SliceSpan {
    size_t rowLow, rowHigh, columnLow, columnHigh;
  };
  // The slices a ray from a point in these slices spans: across its axis the point's own;
  // along it, from the point's to where the ray ends beyond the box.
  SliceSpan RaySpanAt(SlicesAt at, RayDirection direction) const {
    const bool horizontal = direction == RayDirection::kRight || direction == RayDirection::kLeft;
    const bool backwards = direction == RayDirection::kLeft || direction == RayDirection::kDown;
    const size_t fromSlice = horizontal ? at.column : at.row;
    const size_t beyondSlice = (horizontal ? mColumns : mRows).SliceBeyond(backwards);
    const size_t lowSlice = backwards ? beyondSlice : fromSlice, highSlice = backwards ? fromSlice : beyondSlice;
    return horizontal ? SliceSpan{at.row, at.row, lowSlice, highSlice}
                      : SliceSpan{lowSlice, highSlice, at.column, at.column};
  }
  // Whether a query over these slices is answered from the list over one slice (`ids`,
  // the shorter list where both axes have one) or from the tree: a list answers when the
  // query lies within one slice of a listed axis and the list is short.
  bool ListAnswering(SliceSpan span, std::pair<const uint32_t*, const uint32_t*>& ids) const {
    if (!mRows.Listed() && !mColumns.Listed()) return false;
    const size_t row = span.rowLow, column = span.columnLow;
    const bool byRow = mRows.Listed() && row == span.rowHigh && mRows.EdgesOver(row) <= kShortList;
    const bool byColumn = mColumns.Listed() && column == span.columnHigh && mColumns.EdgesOver(column) <= kShortList;
    if (!byRow && !byColumn) return false;
    const bool rowShorter = byRow && (!byColumn || mRows.EdgesOver(row) <= mColumns.EdgesOver(column));
    ids = rowShorter ? mRows.Over(row) : mColumns.Over(column);
    return true;
  }
  // Query for a box whose slices are known. (Kept within its callers: it is asked once or
  // twice for every inside test.)
  template <typename Visit>
  [[gnu::always_inline]] void QueryWithin(double minX, double minY, double maxX, double maxY, SliceSpan span,
                                          Visit& visit) const {
    if (mEdges.empty()) return;
    std::pair<const uint32_t*, const uint32_t*> ids;
    if (!ListAnswering(span, ids)) {
      Tree().Query(minX, minY, maxX, maxY, [&](uint32_t id) { Visited(visit, id); });
      return;
    }
    for (const uint32_t* k = ids.first; k != ids.second; ++k) {
      const BoxIndex::Box& b = mBoxes[*k];
      if (b.minX <= maxX && b.maxX >= minX && b.minY <= maxY && b.maxY >= minY) Visited(visit, *k);
    }
  }
  // Hands the edge to a visit, with its box when the visit takes one.
  template <typename Visit>
  [[gnu::always_inline]] void Visited(Visit& visit, uint32_t id) const {
    if constexpr (std::is_invocable_v<Visit&, const Edge&, const BoxIndex::Box&>) {
      visit(mEdges[id], mBoxes[id]);
    } else {
      visit(mEdges[id]);
    }
  }
  void Slice() const;
  // Lists in mHolders the contours whose boxes hold p; false when there are more than
  // kMostHolders or one has more than kDirectlyAskedEdges edges.
  bool FindHolders(const ClipVertex& p) const;
  // The tree over the edges, made when first asked for: a path's nesting asks its
  // contours' own edges mostly, and may never need it.
  const BoxIndex& Tree() const;

  // Edges a query takes from a slice's list rather than from the tree, at most.
  static constexpr uint32_t kShortList = 32;
  // Contours holding a point have their edges asked one by one up to this many edges.
  static constexpr uint32_t kDirectlyAskedEdges = 32;
  // Beyond this many contours holding a point (rings nested deep), one ray over the
  // whole path's tree costs less than asking each.
  static constexpr size_t kMostHolders = 16;
  // The holders are asked of at least this many points before the index judges whether
  // asking them pays.
  static constexpr size_t kHolderTrial = 64;

  const ClipVertex* mPath;
  uint32_t mContourCount = 0;
  std::vector<Edge> mEdges;
  std::vector<uint32_t> mContourStart;  // per contour, its first edge; one more at the end
  std::vector<BoxIndex::Box> mBoxes;    // by edge id
  mutable bool mExactRangeKnown = false, mWithinExactRange = false;
  mutable BoxIndex mIndex;
  mutable bool mIndexed = false;
  mutable double mMinX = 0, mMinY = 0, mMaxX = 0, mMaxY = 0;
  // Made once enough rays have been asked for to pay for them; until then rays run
  // towards larger x and every query asks the tree.
  mutable size_t mRaysAsked = 0;
  mutable EdgeSlices mColumns, mRows;
  // The tree over the contours' boxes (ids: contour positions), made when first asked
  // for, and the holders of the last point asked.
  mutable BoxIndex mContourIndex;
  mutable bool mContoursIndexed = false;
  mutable std::vector<uint32_t> mHolders;
  // Points asked for their holders, and those that had too many or long ones.
  mutable size_t mHolderTries = 0, mHolderMisses = 0;
};

inline RayDirection PathEdgeIndex::FewestCrossingsRayAt(const ClipVertex& p, SlicesAt at,
                                                        double* expectedCrossings) const {
  // The edges over p's row (column) spread evenly along it: a ray meets the share of them
  // on its side of p.
  const bool withinX = p.x >= mMinX && p.x <= mMaxX, withinY = p.y >= mMinY && p.y <= mMaxY;
  // (Within a box of some width a share lies in [0, 1] as divided, and the clamp changes
  // nothing.)
  auto share = [](bool within, double low, double high, double from, double to) {
    if (within && high > low) return (to - from) / (high - low);
    return high > low ? std::clamp((to - from) / (high - low), 0.0, 1.0) : 1.0;
  };
  const double row = withinY ? mRows.EdgesOver(at.row) : 0, column = withinX ? mColumns.EdgesOver(at.column) : 0;
  const double expected[4] = {
      row * share(withinX, mMinX, mMaxX, p.x, mMaxX), row * share(withinX, mMinX, mMaxX, mMinX, p.x),
      column * share(withinY, mMinY, mMaxY, p.y, mMaxY), column * share(withinY, mMinY, mMaxY, mMinY, p.y)};
  // The rightward ray unless another is expected to meet fewer edges.
  size_t best = 0;
  for (size_t k = 1; k < 4; ++k)
    if (expected[k] < expected[best]) best = k;
  if (expectedCrossings != nullptr) *expectedCrossings = expected[best];
  return static_cast<RayDirection>(best);
}
