// Chains of points, their joins, and the closed rings with their nesting.
#include "OutputChains.h"

#include <algorithm>

#include "MergedSource.h"
#include "RingCleanup.h"
#include "SharedEdges.h"
#include "polygon/PolygonErrors.h"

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
  // Straight into the rings' lists, where it stays unless it is dropped.
  std::vector<Point>& points = mRingPoints;
  std::vector<VertexSource>& sources = mRingSources;
  const size_t first = points.size();
  for (int i = c.head; i >= 0; i = mPoints[i].next) {
    points.push_back(mPoints[i].point);
    sources.push_back(mPoints[i].source);
  }
  // The head may repeat the tail: the ring closed where it began.
  if (points.size() - first > 1 && points[first] == points.back()) {
    sources[first] = MergedSource(sources.back(), sources[first]);
    points.pop_back();
    sources.pop_back();
  }
  const double area = CleanRing(points, sources, first) ? TwiceSignedArea(std::span(points).subspan(first)) : 0;
  if (area == 0) {
    points.resize(first);
    sources.resize(first);
    c.ring = kDropped;
    return;
  }
  c.ring = static_cast<int>(mRings.size());
  mRings.push_back({first, points.size() - first, -1});
  mRingLowest.push_back(c.lowest);
  mRingIsHole.push_back(area < 0);
  mRingKept.push_back(true);
  mRingJoinedInto.push_back(-1);
}

OutputRing OutputChains::AddGathered(int parent) {
  const OutputRing ring{mRingPoints.size(), mGatheredPoints.size(), parent};
  mRingPoints.insert(mRingPoints.end(), mGatheredPoints.begin(), mGatheredPoints.end());
  mRingSources.insert(mRingSources.end(), mGatheredSources.begin(), mGatheredSources.end());
  return ring;
}

void OutputChains::TakeRings(BooleanResult& result) {
  if (mRepeated.Any()) {
    mRepeated.Seal();
    JoinAlongSharedEdges();
  }
  Nest();
  if (std::find(mRingKept.begin(), mRingKept.end(), false) == mRingKept.end()) {
    result.rings = std::move(mRings);
    result.points = std::move(mRingPoints);
    result.sources = std::move(mRingSources);
    return;
  }
  // Rings were joined or dropped: the others are listed again, their points with them (a
  // joined ring's points were added anew, after those it was made of).
  std::vector<int> index(mRings.size(), -1);
  result.rings.clear();
  result.points.clear();
  result.sources.clear();
  for (size_t r = 0; r < mRings.size(); ++r) {
    if (!mRingKept[r]) continue;
    const OutputRing& ring = mRings[r];
    index[r] = static_cast<int>(result.rings.size());
    result.rings.push_back({result.points.size(), ring.count, ring.parent});
    result.points.insert(result.points.end(), mRingPoints.begin() + ring.first,
                         mRingPoints.begin() + ring.first + ring.count);
    result.sources.insert(result.sources.end(), mRingSources.begin() + ring.first,
                          mRingSources.begin() + ring.first + ring.count);
  }
  for (OutputRing& ring : result.rings) {
    if (ring.parent >= 0) ring.parent = index[ring.parent];
  }
}

void OutputChains::JoinAlongSharedEdges() {
  // Each round joins the rings of the shared edges it finds, a ring once; what they join
  // may share edges with other rings, for the next round.
  for (std::vector<SharedEdge> shared = FindSharedEdges(mRings, mRingPoints, mRingKept, mRepeated); !shared.empty();
       shared = FindSharedEdges(mRings, mRingPoints, mRingKept, mRepeated)) {
    for (const SharedEdge& edge : shared) {
      const int a = edge.ringA;
      const int b = edge.ringB;
      JoinAlong(RingOf(a), edge.indexA, RingOf(b), edge.indexB, mGatheredPoints, mGatheredSources);
      mRingKept[b] = false;
      mRingJoinedInto[b] = a;
      mRingLowest[a] = std::min(mRingLowest[a], mRingLowest[b]);
      const double area = CleanRing(mGatheredPoints, mGatheredSources) ? TwiceSignedArea(mGatheredPoints) : 0;
      mRings[a] = AddGathered(mRings[a].parent);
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
    // (Each step moves to a chain further left; a walk longer than the chains are many
    // has come round to where it was.)
    for (size_t steps = 0; left >= 0; ++steps) {
      if (steps > mChains.size()) throw PolygonInternalError("a ring's walk to the boundary left of it went round");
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
