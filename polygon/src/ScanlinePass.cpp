// The pass along one scanline, left to right: the active list of the beam below is turned
// into the list of the beam above. Most active edges just pass through the scanline and are
// carried over as they are; at a point, where edges end, start or meet, or where an edge
// crosses a horizontal edge lying on the scanline, the edges below are taken apart and the
// edges leaving the point upward are built anew, sorted by direction, those on one line
// bundled, with their windings counted from the left. The answer's boundary pieces at the
// point (below, above, and along the scanline on either side) then meet in a junction.
//
// The windings above the scanline are counted from the edges above it alone, so the
// horizontal edges need no part in them; they only say along which input edge the output
// runs where it follows the scanline.
#include <algorithm>
#include <limits>

#include "CrossingPoint.h"
#include "Predicates.h"
#include "Sweep.h"

namespace polygon {

namespace {

// The owner recorded for the piece running along the scanline to the right of a point.
constexpr int kAlongScanline = -2;

}  // namespace

void Sweep::ProcessScanline(double y, bool hasNext, double next) {
  mWalk.y = y;
  mWalk.hasNext = hasNext;
  mWalk.next = next;
  mWalk.old = 0;
  mWalk.hEvent = 0;
  mWalk.belowState = 0;
  mWalk.aboveState = 0;
  mWalk.covering.clear();
  mWalk.pendingChain = -1;
  mWalk.pendingHorizontal = -1;
  ++mStamp;
  mNextActive.clear();
  mNextAtTop.clear();
  GatherHorizontals(y);
  const size_t firstStart = mNextEdge;
  while (FindPoint()) {
    AddWork(kMeetingWork);
    ProcessPoint();
  }
  AddWork(mActive.size() + (mNextEdge - firstStart));
  if (mWalk.pendingChain >= 0 || !mWalk.covering.empty()) {
    throw PolygonInternalError("a scanline's pass ended inside a horizontal edge");
  }
  mActive.swap(mNextActive);
  mAtTop.swap(mNextAtTop);
}

void Sweep::GatherHorizontals(double y) {
  mHorizontalEnds.clear();
  const std::vector<HorizontalEdge>& horizontals = mInput.horizontals;
  for (; mNextHorizontal < horizontals.size() && horizontals[mNextHorizontal].y == y; ++mNextHorizontal) {
    const HorizontalEdge& h = horizontals[mNextHorizontal];
    const int index = static_cast<int>(mNextHorizontal);
    mHorizontalEnds.push_back({h.left, index, true});
    mHorizontalEnds.push_back({h.right, index, false});
  }
  std::sort(mHorizontalEnds.begin(), mHorizontalEnds.end(),
            [](const HorizontalEnd& a, const HorizontalEnd& b) { return a.x < b.x; });
}

bool Sweep::FindPoint() {
  const double y = mWalk.y;
  for (;;) {
    const bool haveEdge = mWalk.old < mActive.size();
    const bool haveStart = mNextEdge < mInput.edges.size() && mInput.edges[mNextEdge].bottom.y == y;
    const bool haveEnd = mWalk.hEvent < mHorizontalEnds.size();
    if (!haveEdge && !haveStart && !haveEnd) return false;
    // The leftmost vertex still to come on the scanline.
    bool haveVertex = haveStart;
    double vertexX = haveStart ? mInput.edges[mNextEdge].bottom.x : 0;
    if (haveEnd && (!haveVertex || mHorizontalEnds[mWalk.hEvent].x < vertexX)) {
      vertexX = mHorizontalEnds[mWalk.hEvent].x;
      haveVertex = true;
    }
    if (haveEdge && mWalk.covering.empty()) {
      mWalk.vertexLimit = haveVertex ? vertexX : std::numeric_limits<double>::infinity();
      PassUntouchedRun();
    }
    if (mWalk.old >= mActive.size()) {
      if (!haveVertex) return false;
      GatherVertexPoint(vertexX);
      return true;
    }
    const int index = mActive[mWalk.old];
    const ActiveEdge& e = mPool[index];
    if (e.topY == y) {
      GatherVertexPoint(haveVertex ? std::min(e.topX, vertexX) : e.topX);
      return true;
    }
    if (haveVertex && CompareToX(index, y, vertexX) >= 0) {
      GatherVertexPoint(vertexX);
      return true;
    }
    // The edge passes the scanline left of every vertex still to come.
    const bool meetsNext = mWalk.old + 1 < mActive.size() && TieAt(index, mActive[mWalk.old + 1], y);
    if (!meetsNext && mWalk.covering.empty()) {
      PassUntouched(index);
      continue;
    }
    GatherLinePoint();
    return true;
  }
}

void Sweep::GatherVertexPoint(double x) {
  const double y = mWalk.y;
  PointAtScanline& point = mPoint;
  point.at = {x, y};
  point.isVertex = true;
  point.below.clear();
  point.otherRing = point.otherVertex = -1;
  while (mWalk.old < mActive.size() && CompareToX(mActive[mWalk.old], y, x) == 0) {
    point.below.push_back(mActive[mWalk.old++]);
  }
  point.startsBegin = mNextEdge;
  while (mNextEdge < mInput.edges.size() && mInput.edges[mNextEdge].bottom.y == y &&
         mInput.edges[mNextEdge].bottom.x == x) {
    ++mNextEdge;
  }
  point.startsEnd = mNextEdge;
  point.hEventsEnd = mWalk.hEvent;
  while (point.hEventsEnd < mHorizontalEnds.size() && mHorizontalEnds[point.hEventsEnd].x == x) ++point.hEventsEnd;
}

void Sweep::GatherLinePoint() {
  // Edges meeting where no vertex is, or one edge over a horizontal edge: the point is the
  // first edge's x at the scanline, unless one of those meeting it ends there.
  const double y = mWalk.y;
  PointAtScanline& point = mPoint;
  const int first = mActive[mWalk.old++];
  point.below.assign(1, first);
  point.isVertex = false;
  point.otherRing = point.otherVertex = -1;
  double x = 0;
  while (mWalk.old < mActive.size() && TieAt(first, mActive[mWalk.old], y)) {
    const int index = mActive[mWalk.old++];
    point.below.push_back(index);
    if (!point.isVertex && mPool[index].topY == y) {
      point.isVertex = true;
      x = mPool[index].topX;
    }
  }
  if (!point.isVertex) {
    const SweepEdge& edge = EdgeOf(first);
    x = LineXAtY(edge.bottom, edge.top, y);
  }
  point.at = {x, y};
  point.startsBegin = point.startsEnd = mNextEdge;
  point.hEventsEnd = mWalk.hEvent;
}

void Sweep::PassUntouched(int index) {
  ++mWalk.old;
  ActiveEdge& e = mPool[index];
  e.xBottom = e.xTop;
  PlaceInNextList(index);
  mWalk.belowState = mWalk.aboveState = e.stateRight;
}

void Sweep::PassUntouchedRun() {
  // The edges that surely pass the scanline alone, left of the next vertex and apart from
  // their neighbours, decided by the estimates alone: most of the list.
  const double y = mWalk.y;
  const double limit = mWalk.vertexLimit;
  const size_t count = mActive.size();
  const size_t first = mWalk.old;
  // (The list and the slots are read through pointers held here, and the place in the
  // next list counted here: nothing in the run moves them, which the compiler cannot tell
  // where the next lists may grow.)
  const int* const active = mActive.data();
  ActiveEdge* const slots = mPool.Slots();
  size_t end = first;
  size_t position = mNextActive.size();
  Placing placing = StartPlacing();
  for (; end < count; ++end, ++position) {
    const int index = active[end];
    ActiveEdge& e = slots[index];
    if (e.topY == y) break;
    const double bound = e.xTopError * (1 + 4 * kRoundoff);
    if (!(e.xTop - limit < -bound)) break;
    if (end + 1 < count) {
      const ActiveEdge& next = slots[active[end + 1]];
      if (!(next.xTop - e.xTop > (next.xTopError + e.xTopError) * (1 + 4 * kRoundoff))) break;
    }
    // (Its neighbour on the right is measured against its x here before it is placed.)
    e.xBottom = e.xTop;
    PlaceAt(e, index, position, placing);
    mNextActive.push_back(index);
  }
  mBeamHasCrossings = placing.crossings;
  if (end == first) return;
  mWalk.old = end;
  mWalk.belowState = mWalk.aboveState = mPool[mActive[end - 1]].stateRight;
}

bool Sweep::OutOfOrderExactly(int left, int right, double y) const {
  const SweepEdge& a = EdgeOf(left);
  const SweepEdge& b = EdgeOf(right);
  return CompareLinesAtYExactly(a.bottom, a.top, b.bottom, b.top, y) > 0;
}

void Sweep::ProcessPoint() {
  PointAtScanline& point = mPoint;
  const int leftBelow = mWalk.belowState;
  const int leftAbove = mWalk.aboveState;
  const int rightBelow = point.below.empty() ? leftBelow : mPool[point.below.back()].stateRight;
  CollectMembers();
  UpdateCoverage();
  BuildAboveEdges();
  const int rightAbove = mWalk.aboveState;
  CollectPieces(leftBelow, leftAbove, rightBelow, rightAbove);
  mStarted.clear();
  ResolveJunction(point.pieces, point.at, point.otherRing, point.otherVertex, mChains, mStarted);
  mWalk.pendingChain = -1;
  for (size_t k = 0; k < point.pieces.size(); ++k) {
    const JunctionPiece& piece = point.pieces[k];
    if (piece.existing) continue;
    if (point.pieceEdges[k] == kAlongScanline) {
      mWalk.pendingChain = piece.chain;
      mWalk.pendingHorizontal = mWalk.covering.front();
    } else {
      mPool[point.pieceEdges[k]].chain = piece.chain;
    }
  }
  for (const StartedChain& started : mStarted) {
    // The ring's region starts here between two edges above, or between an edge above
    // and the scanline to the right: what lies left of it begins left of that edge.
    int owner = point.pieceEdges[started.incoming];
    const int other = point.pieceEdges[started.outgoing];
    if (owner < 0 || (other >= 0 && mPool[other].position < mPool[owner].position)) owner = other;
    mChains.SetLeftNeighbour(started.chain, NearestChainLeftOf(mNextActive, mPool[owner].position));
  }
  for (const int index : point.below) mPool.Release(index);
  mWalk.belowState = rightBelow;
}

void Sweep::CollectMembers() {
  // The edges below that go on, right to left (which is their order above, by direction),
  // then those starting here (already by direction); and some input vertex at the point.
  PointAtScanline& point = mPoint;
  const double y = mWalk.y;
  point.members.clear();
  const auto take = [&](int member) {
    const SweepEdge& edge = mInput.edges[member];
    if (edge.top.y > y) {
      point.members.push_back(member);
    } else if (point.otherVertex < 0) {
      point.otherRing = edge.ring;
      point.otherVertex = edge.topVertex;
    }
  };
  for (auto it = point.below.rbegin(); it != point.below.rend(); ++it) {
    const ActiveEdge& e = mPool[*it];
    take(e.edge);
    if (e.IsBundle()) {
      for (const int member : mPool.Bundle(e).edges) take(member);
    }
  }
  for (size_t s = point.startsBegin; s < point.startsEnd; ++s) {
    point.members.push_back(static_cast<int>(s));
    if (point.otherVertex < 0) {
      point.otherRing = mInput.edges[s].ring;
      point.otherVertex = mInput.edges[s].bottomVertex;
    }
  }
}

void Sweep::UpdateCoverage() {
  PointAtScanline& point = mPoint;
  for (; mWalk.hEvent < point.hEventsEnd; ++mWalk.hEvent) {
    const HorizontalEnd& end = mHorizontalEnds[mWalk.hEvent];
    const HorizontalEdge& h = mInput.horizontals[end.horizontal];
    if (point.otherVertex < 0) {
      point.otherRing = h.ring;
      point.otherVertex = end.starts ? h.leftVertex : h.rightVertex;
    }
    if (end.starts) {
      mWalk.covering.push_back(end.horizontal);
    } else {
      mWalk.covering.erase(std::find(mWalk.covering.begin(), mWalk.covering.end(), end.horizontal));
    }
  }
}

void Sweep::BuildAboveEdges() {
  PointAtScanline& point = mPoint;
  std::vector<int>& members = point.members;
  const auto direction = [&](int a, int b) {
    const SweepEdge& ea = mInput.edges[a];
    const SweepEdge& eb = mInput.edges[b];
    return CompareDirections(ea.bottom, ea.top, eb.bottom, eb.top);
  };
  for (size_t i = 1; i < members.size(); ++i) {
    for (size_t j = i; j > 0 && direction(members[j], members[j - 1]) < 0; --j) std::swap(members[j], members[j - 1]);
  }
  point.above.clear();
  for (size_t k = 0; k < members.size();) {
    size_t end = k + 1;
    while (end < members.size() && direction(members[k], members[end]) == 0) ++end;
    point.above.push_back(NewActiveEdge(std::span<const int>(members).subspan(k, end - k)));
    k = end;
  }
}

int Sweep::NewActiveEdge(std::span<const int> members) {
  // The member that ends first stands for the bundle: its top is where the bundle next
  // changes, and its line spans the whole beam, as every member's does.
  int first = members[0];
  for (const int member : members.subspan(1)) {
    if (mInput.edges[member].top.y < mInput.edges[first].top.y) first = member;
  }
  const SweepEdge& representative = mInput.edges[first];
  const int index = mPool.Allocate(representative, first);
  mPool[index].own = {representative.operand, 0, LastWinding(representative.operand)};
  for (const int member : members) {
    const SweepEdge& edge = mInput.edges[member];
    if (member != first) mPool.MakeBundle(index).edges.push_back(member);
    if (edge.operand == mPool[index].own.operand) {
      mPool[index].own.delta += edge.windDelta;
      continue;
    }
    std::vector<Contribution>& others = mPool.MakeBundle(index).operands;
    const auto same =
        std::find_if(others.begin(), others.end(), [&](const Contribution& c) { return c.operand == edge.operand; });
    if (same != others.end()) {
      same->delta += edge.windDelta;
    } else {
      others.push_back({edge.operand, edge.windDelta, LastWinding(edge.operand)});
    }
  }
  ActiveEdge& e = mPool[index];
  e.stateLeft = mWalk.aboveState;
  mWindings.Refresh(e);
  e.xBottom = mPoint.at.x;
  PlaceInNextList(index);
  mWalk.aboveState = e.stateRight;
  return index;
}

void Sweep::CollectPieces(int leftBelow, int leftAbove, int rightBelow, int rightAbove) {
  // Counter-clockwise around the point: along the scanline to the left, the edges below
  // from left to right, along the scanline to the right, the edges above from right to left.
  PointAtScanline& point = mPoint;
  point.pieces.clear();
  point.pieceEdges.clear();
  const Point& at = point.at;
  const auto alongScanline = [&](int horizontal, bool existing, bool incoming, int chain, int owner) {
    const HorizontalEdge& h = mInput.horizontals[horizontal];
    JunctionPiece piece;
    piece.chain = chain;
    piece.existing = existing;
    piece.incoming = incoming;
    piece.place = h.PlaceOf(at.x);
    piece.vertexHere = at.x == h.left ? h.leftVertex : at.x == h.right ? h.rightVertex : -1;
    point.pieces.push_back(piece);
    point.pieceEdges.push_back(owner);
  };
  const auto acrossScanline = [&](int index, bool existing, InsideSide side) {
    if (side == InsideSide::kNone) return;
    const SweepEdge& edge = EdgeOf(index);
    JunctionPiece piece;
    piece.chain = existing ? mPool[index].chain : -1;
    if (existing && piece.chain < 0) throw PolygonInternalError("a boundary edge carries no output chain");
    piece.existing = existing;
    piece.incoming = existing ? side == InsideSide::kLeft : side == InsideSide::kRight;
    piece.place = edge.PlaceOf(at);
    piece.vertexHere = VertexOfEdgeAt(edge, at);
    point.pieces.push_back(piece);
    point.pieceEdges.push_back(index);
  };
  const bool leftBoundary = mRule.InsideResult(leftBelow) != mRule.InsideResult(leftAbove);
  if (leftBoundary != (mWalk.pendingChain >= 0)) {
    throw PolygonInternalError("the output along a scanline lost its chain");
  }
  if (leftBoundary) {
    alongScanline(mWalk.pendingHorizontal, true, mRule.InsideResult(leftAbove), mWalk.pendingChain, -1);
  }
  for (const int index : point.below) acrossScanline(index, true, mWindings.SideOf(mPool[index]));
  if (mRule.InsideResult(rightBelow) != mRule.InsideResult(rightAbove)) {
    if (mWalk.covering.empty()) throw PolygonInternalError("an output edge along a scanline has no input edge");
    alongScanline(mWalk.covering.front(), false, mRule.InsideResult(rightBelow), -1, kAlongScanline);
  }
  for (auto it = point.above.rbegin(); it != point.above.rend(); ++it) {
    acrossScanline(*it, false, mWindings.SideOf(mPool[*it]));
  }
}

}  // namespace polygon
