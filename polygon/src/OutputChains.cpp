// Chains of points, their joins, and the closed rings with their nesting.
#include "OutputChains.h"

#include <algorithm>

#include "MergedSource.h"
#include "RingCleanup.h"
#include "SharedEdges.h"

namespace polygon {

int OutputChains::NewPoint(const Point& p, const VertexSource& source) {
  mPoints.push_back({p, source, -1});
  return static_cast<int>(mPoints.size()) - 1;
}

int OutputChains::Start(const Point& p, const VertexSource& source) {
  const int point = NewPoint(p, source);
  Chain chain;
  chain.head = chain.tail = point;
  chain.lowest = static_cast<int>(mChains.size());
  mChains.push_back(chain);
  ++mOpenChains;
  return chain.lowest;
}

int OutputChains::Find(int chain) {
  int root = chain;
  while (mChains[root].mergedInto >= 0) root = mChains[root].mergedInto;
  while (mChains[chain].mergedInto >= 0) {
    const int next = mChains[chain].mergedInto;
    mChains[chain].mergedInto = root;
    chain = next;
  }
  return root;
}

void OutputChains::Append(int chain, const Point& p, const VertexSource& source) {
  Chain& c = mChains[chain];
  OutPoint& tail = mPoints[c.tail];
  if (tail.point == p) {
    tail.source = MergedSource(tail.source, source);
    return;
  }
  const int point = NewPoint(p, source);
  mPoints[c.tail].next = point;
  c.tail = point;
}

void OutputChains::Prepend(int chain, const Point& p, const VertexSource& source) {
  Chain& c = mChains[chain];
  OutPoint& head = mPoints[c.head];
  if (head.point == p) {
    head.source = MergedSource(source, head.source);
    return;
  }
  const int point = NewPoint(p, source);
  mPoints[point].next = c.head;
  c.head = point;
}

void OutputChains::Join(int tailChain, int headChain, const Point& p, const VertexSource& source) {
  const int first = Find(tailChain);
  const int second = Find(headChain);
  Append(first, p, source);
  if (first == second) {
    Close(first);
    return;
  }
  Chain& a = mChains[first];
  Chain& b = mChains[second];
  int bHead = b.head;
  if (mPoints[a.tail].point == mPoints[bHead].point) {
    // p again at b's head: one point, arriving as a's and leaving as b's.
    mPoints[a.tail].source = MergedSource(mPoints[a.tail].source, mPoints[bHead].source);
    bHead = mPoints[bHead].next;
  }
  if (bHead >= 0) {
    mPoints[a.tail].next = bHead;
    a.tail = b.tail;
  }
  a.lowest = std::min(a.lowest, b.lowest);
  b.mergedInto = first;
  --mOpenChains;
}

void OutputChains::Close(int chain) {
  Chain& c = mChains[chain];
  --mOpenChains;
  OutputRing ring;
  size_t length = 0;
  for (int i = c.head; i >= 0; i = mPoints[i].next) ++length;
  ring.points.reserve(length);
  ring.sources.reserve(length);
  for (int i = c.head; i >= 0; i = mPoints[i].next) {
    ring.points.push_back(mPoints[i].point);
    ring.sources.push_back(mPoints[i].source);
  }
  // The head may repeat the tail: the ring closed where it began.
  if (ring.points.size() > 1 && ring.points.front() == ring.points.back()) {
    ring.sources.front() = MergedSource(ring.sources.back(), ring.sources.front());
    ring.points.pop_back();
    ring.sources.pop_back();
  }
  const double area = CleanRing(ring.points, ring.sources) ? TwiceSignedArea(ring.points) : 0;
  if (area == 0) {
    c.ring = kDropped;
    return;
  }
  c.ring = static_cast<int>(mRings.size());
  mRings.push_back(std::move(ring));
  mRingLowest.push_back(c.lowest);
  mRingIsHole.push_back(area < 0);
  mRingKept.push_back(true);
  mRingJoinedInto.push_back(-1);
}

std::vector<OutputRing> OutputChains::TakeRings() {
  if (mRepeated.Any()) {
    mRepeated.Seal();
    JoinAlongSharedEdges();
  }
  Nest();
  if (std::find(mRingKept.begin(), mRingKept.end(), false) == mRingKept.end()) return std::move(mRings);
  std::vector<int> index(mRings.size(), -1);
  std::vector<OutputRing> rings;
  for (size_t r = 0; r < mRings.size(); ++r) {
    if (!mRingKept[r]) continue;
    index[r] = static_cast<int>(rings.size());
    rings.push_back(std::move(mRings[r]));
  }
  for (OutputRing& ring : rings) {
    if (ring.parent >= 0) ring.parent = index[ring.parent];
  }
  return rings;
}

void OutputChains::JoinAlongSharedEdges() {
  // Each round joins the rings of the shared edges it finds, a ring once; what they join
  // may share edges with other rings, for the next round.
  for (std::vector<SharedEdge> shared = FindSharedEdges(mRings, mRingKept, mRepeated); !shared.empty();
       shared = FindSharedEdges(mRings, mRingKept, mRepeated)) {
    for (const SharedEdge& edge : shared) {
      const int a = edge.ringA;
      const int b = edge.ringB;
      OutputRing& ring = mRings[a];
      JoinAlong(ring, edge.indexA, mRings[b], edge.indexB);
      mRingKept[b] = false;
      mRingJoinedInto[b] = a;
      mRingLowest[a] = std::min(mRingLowest[a], mRingLowest[b]);
      const double area = CleanRing(ring.points, ring.sources) ? TwiceSignedArea(ring.points) : 0;
      mRingKept[a] = area != 0;
      mRingIsHole[a] = area < 0;
    }
  }
}

void OutputChains::Nest() {
  // A ring's lowest point is where its first chain started; the nearest boundary to the
  // left of it then belonged to a ring started before. That ring holds this one when one
  // is a hole and the other an outer boundary; otherwise they are side by side, and share
  // a parent. Rings dropped as slivers are seen through, and so is the ring itself where
  // it was joined to the ring left of it.
  // By lowest chain, which no two rings share: a listing by chain number is the order.
  std::vector<int> ringStartedBy(mChains.size(), -1);
  for (size_t r = 0; r < mRings.size(); ++r) {
    if (mRingKept[r]) ringStartedBy[mRingLowest[r]] = static_cast<int>(r);
  }
  std::vector<int> order;
  order.reserve(mRings.size());
  for (const int r : ringStartedBy) {
    if (r >= 0) order.push_back(r);
  }
  for (const int r : order) {
    int left = mChains[mRingLowest[r]].leftChain;
    int leftRing = -1;
    while (left >= 0) {
      const int holder = Find(left);
      int ring = mChains[holder].ring;
      while (ring >= 0 && mRingJoinedInto[ring] >= 0) ring = mRingJoinedInto[ring];
      if (ring >= 0 && mRingKept[ring] && ring != r) {
        leftRing = ring;
        break;
      }
      left = mChains[mChains[holder].lowest].leftChain;
    }
    if (leftRing < 0) continue;
    mRings[r].parent = mRingIsHole[leftRing] != mRingIsHole[r] ? leftRing : mRings[leftRing].parent;
  }
}

}  // namespace polygon
