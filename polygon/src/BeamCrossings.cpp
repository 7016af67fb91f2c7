// Crossings inside a scanbeam. The active list is in its order at the beam's bottom; a
// stable sort by the exact x at the beam's top gives each edge its rank there, and every
// pair out of rank order crosses inside the beam, once. The crossings are then worked as
// swaps of neighbours in the order of their (rounded) y, a pair being queued whenever it
// becomes neighbours out of rank order: whatever that order, each inverted pair is swapped
// exactly once, so the windings are exact; only the places of the crossing points are
// rounded. The order needs only rough places, in plain doubles; a crossing on the answer's
// boundary gets its accurate point when it is worked.
#include <algorithm>
#include <array>
#include <cmath>

#include "CrossingPoint.h"
#include "Predicates.h"
#include "Sweep.h"

namespace polygon {

namespace {

// The heap's order: the lowest crossing first, then the leftmost.
constexpr auto kLaterCrossing = [](const auto& a, const auto& b) {
  if (a.at.y != b.at.y) return a.at.y > b.at.y;
  return a.at.x > b.at.x;
};

}  // namespace

bool Sweep::LessAtTop(int a, int b, double top) const {
  const ActiveEdge& ea = mPool[a];
  const ActiveEdge& eb = mPool[b];
  const double difference = ea.xTop - eb.xTop;
  const double bound = (ea.xTopError + eb.xTopError) * (1 + 4 * kRoundoff);
  if (difference > bound) return false;
  if (-difference > bound) return true;
  const SweepEdge& sa = EdgeOf(a);
  const SweepEdge& sb = EdgeOf(b);
  return CompareLinesAtYExactly(sa.bottom, sa.top, sb.bottom, sb.top, top) < 0;
}

void Sweep::RankAtTop(double top) {
  // Insertion sort: its swaps are the crossings, counted as work as they are found, so a
  // beam of millions of crossings is refused before any is worked.
  mSorted = mActive;
  for (size_t i = 1; i < mSorted.size(); ++i) {
    size_t j = i;
    std::uint64_t swaps = 0;
    while (j > 0 && LessAtTop(mSorted[j], mSorted[j - 1], top)) {
      std::swap(mSorted[j], mSorted[j - 1]);
      --j;
      ++swaps;
    }
    if (swaps > 0) AddWork(swaps * kMeetingWork);
  }
  if (mRank.size() < static_cast<size_t>(mPool.Capacity())) mRank.resize(mPool.Capacity());
  for (size_t i = 0; i < mSorted.size(); ++i) mRank[mSorted[i]] = static_cast<int>(i);
}

CrossingBox Sweep::CrossingBoxOf(int left, int right, double bottom, double top) const {
  // Both edges lie within their x range over the beam, so the crossing does.
  const ActiveEdge& l = mPool[left];
  const ActiveEdge& r = mPool[right];
  CrossingBox box;
  box.xLow = std::max(std::min(l.xBottom, l.xTop), std::min(r.xBottom, r.xTop));
  box.xHigh = std::min(std::max(l.xBottom, l.xTop), std::max(r.xBottom, r.xTop));
  box.yLow = bottom;
  box.yHigh = top;
  return box;
}

void Sweep::PushCrossingIfInverted(int left, int right, double bottom, double top) {
  if (mRank[left] < mRank[right]) return;
  // The heap needs only the crossing's rough place: most crossings never reach the answer,
  // and the accurate point is worked out for those that do (Cross).
  const SweepEdge& a = EdgeOf(left);
  const SweepEdge& b = EdgeOf(right);
  const CrossingBox box = CrossingBoxOf(left, right, bottom, top);
  mHeap.push_back({RoughCrossingOf(a.bottom, a.top, b.bottom, b.top, box), left, right});
  std::push_heap(mHeap.begin(), mHeap.end(), kLaterCrossing);
}

void Sweep::ProcessBeam(double bottom, double top) {
  RankAtTop(top);
  mHeap.clear();
  for (size_t k = 0; k + 1 < mActive.size(); ++k) PushCrossingIfInverted(mActive[k], mActive[k + 1], bottom, top);
  while (!mHeap.empty()) {
    std::pop_heap(mHeap.begin(), mHeap.end(), kLaterCrossing);
    const Crossing crossing = mHeap.back();
    mHeap.pop_back();
    const int position = mPool[crossing.left].position;
    if (mPool[crossing.right].position != position + 1) continue;  // no longer neighbours
    Cross(crossing.left, crossing.right, bottom, top);
    // Now right stands at `position`, left after it: their new neighbours may cross them.
    if (position > 0) PushCrossingIfInverted(mActive[position - 1], crossing.right, bottom, top);
    if (static_cast<size_t>(position) + 2 < mActive.size()) {
      PushCrossingIfInverted(crossing.left, mActive[position + 2], bottom, top);
    }
  }
}

void Sweep::Cross(int left, int right, double bottom, double top) {
  ActiveEdge& l = mPool[left];
  ActiveEdge& r = mPool[right];
  const InsideSide leftBefore = mWindings.SideOf(l);
  const InsideSide rightBefore = mWindings.SideOf(r);
  mWindings.Swap(l, r);
  std::swap(mActive[l.position], mActive[r.position]);
  std::swap(l.position, r.position);
  const InsideSide leftAfter = mWindings.SideOf(l);
  const InsideSide rightAfter = mWindings.SideOf(r);
  if (leftBefore == InsideSide::kNone && rightBefore == InsideSide::kNone && leftAfter == InsideSide::kNone &&
      rightAfter == InsideSide::kNone) {
    return;
  }
  const SweepEdge& a = EdgeOf(left);
  const SweepEdge& b = EdgeOf(right);
  const Point at = CrossingOf(a.bottom, a.top, b.bottom, b.top, CrossingBoxOf(left, right, bottom, top));
  // The crossing's place on each edge, for the pieces below and above it alike.
  const EdgePlace leftPlace = a.PlaceOf(at);
  const EdgePlace rightPlace = b.PlaceOf(at);
  // Counter-clockwise around the crossing: below from left to right, above from right to
  // left (where `left` now stands right of `right`). Four at the most, kept on the stack.
  std::array<JunctionPiece, 4> pieces;
  std::array<int, 4> owners;
  size_t count = 0;
  const auto add = [&](int index, bool existing, InsideSide side) {
    if (side == InsideSide::kNone) return;
    JunctionPiece& piece = pieces[count];
    piece.existing = existing;
    piece.chain = existing ? mPool[index].chain : -1;
    // Below, the output runs up into the crossing when the inside is on the left; above,
    // it runs down into it when the inside is on the right.
    piece.incoming = existing ? side == InsideSide::kLeft : side == InsideSide::kRight;
    piece.place = index == left ? leftPlace : rightPlace;
    owners[count++] = index;
  };
  add(left, true, leftBefore);
  add(right, true, rightBefore);
  add(left, false, leftAfter);
  add(right, false, rightAfter);
  mStarted.clear();
  ResolveJunction(std::span<JunctionPiece>(pieces.data(), count), at, -1, -1, mChains, mStarted);
  l.chain = -1;
  r.chain = -1;
  for (size_t k = 0; k < count; ++k) {
    if (!pieces[k].existing) mPool[owners[k]].chain = pieces[k].chain;
  }
  // A chain started here begins between the two edges above, `right` now on the left.
  for (const StartedChain& started : mStarted) {
    mChains.SetLeftNeighbour(started.chain, NearestChainLeftOf(mActive, r.position));
  }
}

}  // namespace polygon
