// The answer as the sweep grows it: open chains of points, each ending at two active
// edges (or at a stretch of scanline being walked), extended as the edges rise, joined
// where two ends meet, and closed into a ring when a chain's own two ends meet.
//
// A chain runs in the direction of its ring, the answer's inside on its left: points are
// appended at its tail and put before its head. When two chains join, the second is merged
// into the first; an end still carries the number of the chain it was given, and Find
// follows the merges to the chain that holds it now.
#pragma once

#include <vector>

#include "RepeatedPoints.h"
#include "SharedEdges.h"
#include "polygon/PolygonTypes.h"

namespace polygon {

class OutputChains {
 public:
  // A new chain of one point; returns its number.
  int Start(const Point& p, const VertexSource& source);
  void Append(int chain, const Point& p, const VertexSource& source);
  void Prepend(int chain, const Point& p, const VertexSource& source);
  // The tail of `tailChain` reaches p, where the head of `headChain` begins: with one chain
  // the ring closes, else the two become one.
  void Join(int tailChain, int headChain, const Point& p, const VertexSource& source);
  int Find(int chain);

  // For the rings' nesting: the chain whose edge was the nearest boundary to the left of
  // the new chain's lowest point, when it started.
  void SetLeftNeighbour(int chain, int leftChain) { mChains[chain].leftChain = leftChain; }

  // A point two places of the sweep gave (or may have given): only there can rings have
  // been left along one edge in opposite directions.
  void NoteRepeatedPoint(const Point& p) { mRepeated.Add(p); }

  // Whether every chain has closed.
  bool AllClosed() const { return mOpenChains == 0; }

  // The closed rings, cleaned, with their nesting, into the answer (its rings, points and
  // sources).
  void TakeRings(BooleanResult& result);

 private:
  struct OutPoint {
    Point point;
    VertexSource source;
    int next = -1;
  };
  struct Chain {
    int head = -1;
    int tail = -1;
    int mergedInto = -1;
    int ring = -1;       // the closed ring it became (an index into mRings), or kDropped
    int lowest = -1;     // the first-started chain merged into it: its start is the ring's lowest point
    int leftChain = -1;  // see SetLeftNeighbour
  };
  static constexpr int kDropped = -2;

  int NewPoint(const Point& p, const VertexSource& source);
  void Close(int chain);
  // The ring gathered in mGatheredPoints and mGatheredSources, added to the rings' points
  // and sources as they stand.
  OutputRing AddGathered(int parent);
  RingPoints RingOf(int ring) const {
    const OutputRing& r = mRings[ring];
    return {{mRingPoints.data() + r.first, r.count}, {mRingSources.data() + r.first, r.count}};
  }
  void JoinAlongSharedEdges();
  void Nest();

  std::vector<OutPoint> mPoints;
  std::vector<Chain> mChains;
  std::vector<OutputRing> mRings;  // each a part of mRingPoints and mRingSources
  std::vector<Point> mRingPoints;
  std::vector<VertexSource> mRingSources;
  // A ring being joined, gathered and cleaned before it is added (lists kept from ring to
  // ring for their room).
  std::vector<Point> mGatheredPoints;
  std::vector<VertexSource> mGatheredSources;
  std::vector<int> mRingLowest;      // per ring, its lowest chain
  std::vector<bool> mRingIsHole;     // per ring, whether it runs clockwise
  std::vector<bool> mRingKept;       // per ring, whether it is still one (see JoinAlongSharedEdges)
  std::vector<int> mRingJoinedInto;  // per ring, the ring it was joined into, or -1
  int mOpenChains = 0;
  RepeatedPoints mRepeated;
};

}  // namespace polygon
