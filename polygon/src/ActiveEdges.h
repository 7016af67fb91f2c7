// The sweep's active edges: the edges a scanbeam crosses, in their order along it. Edges
// that lie on one line over the beam (shared by two rings, or a ring doubling back on
// itself) are one active edge, a bundle, so that the zero-width strip between them never
// shows in the answer; the bundle adds up its members' windings per operand.
//
// Each active edge knows the state on its left (see RegionRule) and, per operand it
// carries, that operand's winding number on its left; the right side follows from them
// and is kept with them.
#pragma once

#include <vector>

#include "RegionRule.h"
#include "SweepInput.h"

namespace polygon {

// One operand's part in an active edge: the change of its winding across the edge, and
// its winding on the edge's left.
struct Contribution {
  int operand = 0;
  int delta = 0;
  int windLeft = 0;
};

// What a bundle holds beyond its representative member.
struct BundleMembers {
  std::vector<int> edges;              // the other members
  std::vector<Contribution> operands;  // the other operands' parts
};

// (Aligned to 64 bytes, the slots lie 128 bytes apart rather than 112: a slot's place is its
// number shifted, not multiplied out in three steps, at every look-up the sweep makes.)
struct alignas(64) ActiveEdge {
  // The representative member's line, copied here so that the scanline pass reads one
  // place per edge.
  double bottomX = 0;
  double bottomY = 0;
  double topX = 0;
  double topY = 0;      // the lowest top among the members: where the first of them ends
  double dx = 0;        // rounded: for estimates only
  double runError = 0;  // the part of an x estimate's error bound that comes from the run
  double xTop = 0;      // x at the current beam's top, rounded, and its error bound
  double xTopError = 0;
  double xBottom = 0;  // x at the beam's bottom, rounded
  int edge = -1;       // the representative member (a SweepEdge)
  int bundle = -1;     // its BundleMembers, for a bundle
  Contribution own;    // the representative's operand
  int stateLeft = 0;
  int stateRight = 0;
  int chain = -1;     // the output chain this edge is growing, or -1
  int position = -1;  // its index in the active list

  bool IsBundle() const { return bundle >= 0; }
};

// Which side of the edge the answer's inside lies on, if on one side only.
enum class InsideSide { kNone, kLeft, kRight };

inline InsideSide SideBetween(bool insideLeft, bool insideRight) {
  if (insideLeft == insideRight) return InsideSide::kNone;
  return insideLeft ? InsideSide::kLeft : InsideSide::kRight;
}

// The active edges' storage: slots reused as edges come and go, and the bundles' members.
class ActiveEdgePool {
 public:
  // A slot holding `edge`'s line.
  int Allocate(const SweepEdge& edge, int edgeIndex);
  void Release(int index);
  ActiveEdge& operator[](int index) { return mEdges[index]; }
  const ActiveEdge& operator[](int index) const { return mEdges[index]; }
  int Capacity() const { return static_cast<int>(mEdges.size()); }
  // The slots as one array, valid until the next Allocate: for a loop over many edges.
  ActiveEdge* Slots() { return mEdges.data(); }

  // The bundle of edge `index`, made one if it is not.
  BundleMembers& MakeBundle(int index);
  const BundleMembers& Bundle(const ActiveEdge& e) const { return mBundles[e.bundle]; }
  BundleMembers& Bundle(const ActiveEdge& e) { return mBundles[e.bundle]; }

 private:
  std::vector<ActiveEdge> mEdges;
  std::vector<int> mFree;
  std::vector<BundleMembers> mBundles;
  std::vector<int> mFreeBundles;
};

// The states and windings of active edges under one rule.
class Windings {
 public:
  Windings(const RegionRule& rule, const ActiveEdgePool& pool) : mRule(rule), mPool(pool) {}

  // Sets e's right state from its left state and its parts.
  void Refresh(ActiveEdge& e) const {
    int state = e.stateLeft + mRule.StateChange(e.own.operand, e.own.windLeft, e.own.windLeft + e.own.delta);
    if (e.IsBundle()) {
      for (const Contribution& c : mPool.Bundle(e).operands) {
        state += mRule.StateChange(c.operand, c.windLeft, c.windLeft + c.delta);
      }
    }
    e.stateRight = state;
  }

  InsideSide SideOf(const ActiveEdge& e) const {
    return SideBetween(mRule.InsideResult(e.stateLeft), mRule.InsideResult(e.stateRight));
  }

  // The windings of two neighbours, `left` immediately left of `right`, after they cross:
  // `right` moves to the left of `left`. Where they share an operand, right's winding on
  // its left becomes left's, and left's grows by right's change.
  void Swap(ActiveEdge& left, ActiveEdge& right) const {
    if (left.IsBundle() || right.IsBundle()) {
      SwapBundles(left, right);
      return;
    }
    right.stateLeft = left.stateLeft;
    // (Worked out, not branched on: whether two crossing edges share an operand is anyone's
    // guess.)
    const int shared = left.own.operand == right.own.operand ? 1 : 0;
    const int rightWind = right.own.windLeft + shared * (left.own.windLeft - right.own.windLeft);
    left.own.windLeft += shared * (rightWind + right.own.delta - left.own.windLeft);
    right.own.windLeft = rightWind;
    Refresh(right);
    left.stateLeft = right.stateRight;
    Refresh(left);
  }

 private:
  void SwapBundles(ActiveEdge& left, ActiveEdge& right) const;

  const RegionRule& mRule;
  const ActiveEdgePool& mPool;
};

}  // namespace polygon
