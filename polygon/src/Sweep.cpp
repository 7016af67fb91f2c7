// The sweep's driver: beams and scanlines from the lowest vertex to the highest, and the
// helpers the beam and the scanline share.
#include "Sweep.h"

#include <cmath>
#include <string>

#include "Predicates.h"

namespace polygon {

// Run takes the scanlines in ascending order and, at each one, first works the beam below it and
// then the scanline itself, which fills the active list and sets mBeamHasCrossings for the beam
// above. The comparison helpers answer from the rounded x and error bound stored in each active
// edge, and turn to the edges' end points when the bound cannot decide. AddWork keeps one running
// total, and passing the limit ends the operation with an exception.
Sweep::Sweep(std::span<const InputRing> rings, std::span<const FillRule> rules, Operation operation,
             const BooleanLimits& limits)
    : mInput(ReadSweepInput(rings, static_cast<int>(rules.size()))),
      mRule(rules, operation),
      mWindings(mRule, mPool),
      mMaxWork(limits.maxWork),
      mLastWinds(rules.size()) {}

BooleanResult Sweep::Run() {
  const std::vector<double>& scanlines = mInput.scanlines;
  for (size_t k = 0; k < scanlines.size(); ++k) {
    // The first scanline has no beam below it. Straight edges that keep their order at both ends
    // of a beam do not cross inside it, so an unmarked beam is skipped.
    if (k > 0 && mBeamHasCrossings) ProcessBeam(scanlines[k - 1], scanlines[k]);
    // Must come before ProcessScanline: placing edges there only turns the flag on, so a stale
    // true would carry over to every later beam.
    mBeamHasCrossings = false;
    const bool hasNext = k + 1 < scanlines.size();
    ProcessScanline(scanlines[k], hasNext, hasNext ? scanlines[k + 1] : 0);
  }
  if (!mActive.empty() || !mChains.AllClosed()) {
    throw PolygonInternalError("the sweep ended with edges or output chains still open");
  }
  BooleanResult result;
  mChains.TakeRings(result);
  result.work = mWork;
  return result;
}

void Sweep::AddWork(std::uint64_t units) {
  mWork += units;
  if (mWork > mMaxWork) {
    throw PolygonWorkLimitError("the polygon operation needs more than its work limit of " + std::to_string(mMaxWork) +
                                " units");
  }
}

int Sweep::CompareToX(int index, double y, double x) const {
  // xTop holds the edge's x at the scanline being passed.
  const ActiveEdge& e = mPool[index];
  if (e.topY == y) return (e.topX > x) - (e.topX < x);  // its end: exact
  // With xTop 5 and an error of 0.001, x = 4.9 gives 1 at once, while x = 5.0005 falls within the
  // bound and goes to CompareLineToX.
  const double difference = e.xTop - x;
  const double bound = e.xTopError * (1 + 4 * kRoundoff);
  if (difference > bound) return 1;
  if (-difference > bound) return -1;
  const SweepEdge& edge = EdgeOf(index);
  return CompareLineToX(edge.bottom, edge.top, y, x);
}

bool Sweep::TieAt(int a, int b, double y) const {
  const ActiveEdge& ea = mPool[a];
  const ActiveEdge& eb = mPool[b];
  if (ea.topY == y && eb.topY == y) return ea.topX == eb.topX;  // both end here: exact
  // Both estimates may be off in opposite directions, so their errors add up; the small factor
  // covers the rounding of this arithmetic itself.
  const double bound = (ea.xTopError + eb.xTopError) * (1 + 4 * kRoundoff);
  if (std::fabs(ea.xTop - eb.xTop) > bound) return false;
  const SweepEdge& sa = EdgeOf(a);
  const SweepEdge& sb = EdgeOf(b);
  return CompareLinesAtYExactly(sa.bottom, sa.top, sb.bottom, sb.top, y) == 0;
}

Sweep::Placing Sweep::StartPlacing() {
  return {mWalk.hasNext, mWalk.next, mStamp, mLastWinds.data(), mBeamHasCrossings};
}

int Sweep::VertexOfEdgeAt(const SweepEdge& e, const Point& p) const {
  if (p == e.bottom) return e.bottomVertex;
  if (p == e.top) return e.topVertex;
  return -1;
}

int Sweep::NearestChainLeftOf(const std::vector<int>& list, int position) {
  for (int k = position - 1; k >= 0; --k) {
    const int chain = mPool[list[k]].chain;
    if (chain >= 0) return mChains.Find(chain);
  }
  return -1;
}

}  // namespace polygon
