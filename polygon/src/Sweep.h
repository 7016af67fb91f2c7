// The scanline sweep (after Vatti): the plane is cut at every vertex's y into scanbeams;
// inside a beam the active edges only cross, and at a scanline they end, start, touch and
// run along it.
//
// Words used here and in the files of the sweep:
// - active edge: an edge (or a bundle of edges on one line) the current beam crosses, in
//   the active list, ordered by x across the beam;
// - scanbeam (beam): the strip between two consecutive scanlines;
// - crossing: two active edges exchanging places inside a beam; found by sorting the list
//   by x at the beam's top (every inversion is one) and worked in the order of their y;
// - point (of a scanline): a place on a scanline where something happens: edges end or
//   start there, meet there, or cross a horizontal edge lying there;
// - state: which operands are inside, on each side of each active edge (RegionRule.h);
// - junction: the answer's boundary pieces meeting at a crossing or a point (Junction.h);
// - chain: an open piece of an output ring (OutputChains.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ActiveEdges.h"
#include "CrossingPoint.h"
#include "Junction.h"
#include "OutputChains.h"
#include "RegionRule.h"
#include "SweepInput.h"
#include "polygon/PolygonBoolean.h"

namespace polygon {

class Sweep {
 public:
  Sweep(std::span<const InputRing> rings, std::span<const FillRule> rules, Operation operation,
        const BooleanLimits& limits);

  BooleanResult Run();

 private:
  // --- Crossings inside a beam (BeamCrossings.cpp) ---
  struct Crossing {
    Point at;  // rough: for the order only
    int left = -1;
    int right = -1;
  };
  // An active edge's x at the beam's top, for the sort that finds the crossings.
  struct EdgeAtTop {
    double x = 0;
    double error = 0;
    int index = -1;
  };
  void ProcessBeam(double bottom, double top);
  void WorkCrossings(double bottom, double top);
  void NoteRepeatedPoints(double bottom, double top);
  bool FindCrossings(double bottom, double top);
  void SortCrossings(double bottom, double top);
  bool LessAtTop(const EdgeAtTop& a, const EdgeAtTop& b, double top) const;
  [[gnu::noinline]] bool LessAtTopExactly(int a, int b, double top) const;
  Point RoughCrossingPoint(int left, int right, double bottom, double top) const;
  CrossingBox CrossingBoxOf(int left, int right, double bottom, double top) const;
  bool AreNeighbours(const Crossing& crossing) const {
    return mPool[crossing.right].position == mPool[crossing.left].position + 1;
  }
  // Which of the edges beside the pair cross the one next to them in this beam too: only
  // then may the pair's turn depend on the order of the crossings along one edge.
  enum : int { kBeforeCrosses = 1, kAfterCrosses = 2 };
  int NeighboursCrossing(const Crossing& crossing) const {
    const int position = mPool[crossing.left].position;
    const bool before = position > mMovedFirst && mRank[mActive[position - 1]] > mRank[crossing.left];
    const bool after = position + 2 <= mMovedLast && mRank[crossing.right] > mRank[mActive[position + 2]];
    return (before ? kBeforeCrosses : 0) | (after ? kAfterCrosses : 0);
  }
  bool EarlierNeighbourCrossing(const Crossing& crossing, double top, Crossing& earlier) const;
  // The height of a crossing in the beam, rough, and its error bound (infinite where the
  // rough values cannot tell).
  struct RoughHeight {
    double y = 0;
    double error = 0;
  };
  RoughHeight CrossingHeightOf(int left, int right, double top) const;
  void CrossByHeap(double bottom, double top);
  void PushCrossingIfInverted(int left, int right, double bottom, double top);
  void Cross(int left, int right, double bottom, double top);

  // --- The scanline pass (ScanlinePass.cpp) ---
  void ProcessScanline(double y, bool hasNext, double next);
  void GatherHorizontals(double y);
  bool FindPoint();
  void GatherVertexPoint(double x);
  void GatherLinePoint();
  void PassUntouched(int index);
  void PassUntouchedRun();
  void ProcessPoint();
  void CollectMembers();
  void BuildAboveEdges();
  int NewActiveEdge(std::span<const int> members);
  void CollectPieces(int leftBelow, int leftAbove, int rightBelow, int rightAbove);
  void UpdateCoverage();
  // Puts the edge next in the list of the beam above, with its x at that beam's top, and
  // notes whether it lies out of order there with the edge before it (then that beam has
  // crossings). The scanline pass does this for nearly every edge, most of them in runs
  // (PassUntouchedRun).
  void PlaceInNextList(int index) {
    Placing placing = StartPlacing();
    PlaceAt(index, mNextActive.size(), placing);
    mNextActive.push_back(index);
    mBeamHasCrossings = placing.crossings;
  }
  // Per operand, its winding just left of where the scanline pass is, above the scanline;
  // valid for the stamp of the current pass only.
  struct LastWind {
    int wind = 0;
    std::uint32_t stamp = 0;
  };
  // What placing an edge reads and writes besides the edge, held apart for a run of them.
  struct Placing {
    bool hasNext = false;
    double next = 0;
    std::uint32_t stamp = 0;
    LastWind* lastWinds = nullptr;
    bool crossings = false;
  };
  Placing StartPlacing();
  void PlaceAt(int index, size_t position, Placing& placing) { PlaceAt(mPool[index], index, position, placing); }
  void PlaceAt(ActiveEdge& e, int index, size_t position, Placing& placing) {
    e.position = static_cast<int>(position);
    placing.lastWinds[e.own.operand] = {e.own.windLeft + e.own.delta, placing.stamp};
    if (e.IsBundle()) {
      for (const Contribution& c : mPool.Bundle(e).operands) {
        placing.lastWinds[c.operand] = {c.windLeft + c.delta, placing.stamp};
      }
    }
    if (!placing.hasNext) return;
    EstimateX(e, placing.next);
    if (!placing.crossings && !mNextAtTop.empty()) {
      const EdgeAtTop& previous = mNextAtTop.back();
      const double difference = e.xTop - previous.x;
      const double bound = (previous.error + e.xTopError) * (1 + 4 * kXRoundoff);
      if (!(difference > bound)) {
        placing.crossings = -difference > bound || OutOfOrderExactly(previous.index, index, placing.next);
      }
    }
    mNextAtTop.push_back({e.xTop, e.xTopError, index});
  }
  [[gnu::noinline]] bool OutOfOrderExactly(int left, int right, double y) const;

  // --- Shared helpers (Sweep.cpp) ---
  const SweepEdge& EdgeOf(int index) const { return mInput.edges[mPool[index].edge]; }
  // The edge's x at y, rounded, and its error bound; exact at its ends.
  static void EstimateX(ActiveEdge& e, double y) {
    if (y == e.topY) {
      e.xTop = e.topX;
      e.xTopError = 0;
    } else {
      e.xTop = e.bottomX + (y - e.bottomY) * e.dx;
      e.xTopError = 3 * kXRoundoff * (e.xTop >= 0 ? e.xTop : -e.xTop) + e.runError;
    }
  }
  int CompareToX(int index, double y, double x) const;
  bool TieAt(int a, int b, double y) const;
  int LastWinding(int operand) const {
    const LastWind& last = mLastWinds[operand];
    return last.stamp == mStamp ? last.wind : 0;
  }
  void AddWork(std::uint64_t units);
  int VertexOfEdgeAt(const SweepEdge& e, const Point& p) const;
  int NearestChainLeftOf(const std::vector<int>& list, int position);
  static constexpr double kXRoundoff = 1.1102230246251565e-16;  // 2^-53

  SweepInput mInput;
  RegionRule mRule;
  ActiveEdgePool mPool;
  Windings mWindings;
  std::uint64_t mMaxWork;
  std::uint64_t mWork = 0;
  std::vector<int> mActive;      // the active list of the current beam
  std::vector<int> mNextActive;  // the list of the next beam, as the scanline pass builds it
  OutputChains mChains;
  size_t mNextEdge = 0;        // the next edge (by lower end) to enter
  size_t mNextHorizontal = 0;  // the next horizontal edge
  bool mBeamHasCrossings = false;

  std::vector<LastWind> mLastWinds;  // per operand (see LastWind)
  std::uint32_t mStamp = 0;

  // The scanline pass's walk.
  struct Walk {
    double y = 0;
    bool hasNext = false;
    double next = 0;
    size_t old = 0;     // the next index into mActive
    size_t hEvent = 0;  // the next horizontal end point
    int belowState = 0;
    int aboveState = 0;
    std::vector<int> covering;   // the horizontal edges over the walk's place
    int pendingChain = -1;       // the chain running along the scanline to the walk's place
    int pendingHorizontal = -1;  // the horizontal edge it runs along
    double vertexLimit = 0;      // the x of the next vertex on the scanline (infinite for none)
  } mWalk;
  struct HorizontalEnd {
    double x = 0;
    int horizontal = -1;
    bool starts = false;
  };
  std::vector<HorizontalEnd> mHorizontalEnds;

  // The point being worked.
  struct PointAtScanline {
    Point at;
    bool isVertex = false;
    std::vector<int> below;  // the active edges at it, left to right
    size_t startsBegin = 0;  // the edges starting at it: [startsBegin, startsEnd)
    size_t startsEnd = 0;
    size_t hEventsEnd = 0;  // the horizontal ends at it: [mWalk.hEvent, hEventsEnd)
    int otherRing = -1;     // an input vertex at it
    int otherVertex = -1;
    std::vector<int> members;  // the edges leaving it upward, left to right
    std::vector<int> above;    // the new active edges, left to right
    std::vector<JunctionPiece> pieces;
    std::vector<int> pieceEdges;  // per piece, its active edge (-1 along the scanline)
  } mPoint;
  std::vector<StartedChain> mStarted;

  // The beam's scratch.
  std::vector<EdgeAtTop> mAtTop;      // the active edges' x at the top: in the list's order, then sorted
  std::vector<EdgeAtTop> mNextAtTop;  // the same for the next beam, as the scanline pass builds it
  std::vector<Crossing> mCrossings;   // every crossing of the beam, by its rough place
  std::vector<Crossing> mDealt;       // the same dealt into bands, for their sort
  std::vector<size_t> mBandEnds;
  std::vector<int> mRank;  // per active edge that moved, its place in mAtTop: which neighbours cross in the beam
  int mMovedFirst = 0;     // the first and the last place in the list of the edges that cross in the beam
  int mMovedLast = -1;
  std::vector<Crossing> mHeap;
  std::vector<Point> mBeamPoints;  // the points of the beam's crossings on the answer's boundary
};

}  // namespace polygon
