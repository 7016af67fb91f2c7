// The sweep's active edges: the edges a scanbeam crosses, in their order along it. Edges
// that lie on one line over the beam (shared by two rings, or a ring doubling back on
// itself) are one active edge, a bundle, so that the zero-width strip between them never
// shows in the answer; the bundle adds up its members' windings per operand.
//
// Each active edge knows the state on its left (see RegionRule) and, per operand it
// carries, that operand's winding number on its left; the right side follows from them.
#pragma once

#include <vector>

#include "RegionRule.h"

namespace polygon {

// One operand's part in an active edge: the change of its winding across the edge, and
// its winding on the edge's left.
struct Contribution {
  int operand = 0;
  int delta = 0;
  int windLeft = 0;
};

struct ActiveEdge {
  int edge = -1;                           // the representative member (a SweepEdge): its line is this edge's line
  Contribution own;                        // the representative's operand
  std::vector<int> moreEdges;              // a bundle's other members
  std::vector<Contribution> moreOperands;  // a bundle's other operands
  int stateLeft = 0;
  int chain = -1;      // the output chain this edge is growing, or -1
  int position = -1;   // its index in the active list
  double xBottom = 0;  // its x at the current scanbeam's bottom and top, rounded
  double xTop = 0;

  bool IsBundle() const { return !moreEdges.empty(); }
};

inline int StateRight(const ActiveEdge& e, const RegionRule& rule) {
  int state = e.stateLeft + rule.StateChange(e.own.operand, e.own.windLeft, e.own.windLeft + e.own.delta);
  for (const Contribution& c : e.moreOperands) state += rule.StateChange(c.operand, c.windLeft, c.windLeft + c.delta);
  return state;
}

// Which side of the edge the answer's inside lies on, if on one side only.
enum class InsideSide { kNone, kLeft, kRight };

inline InsideSide InsideSideOf(const ActiveEdge& e, const RegionRule& rule) {
  const bool left = rule.InsideResult(e.stateLeft);
  const bool right = rule.InsideResult(StateRight(e, rule));
  if (left == right) return InsideSide::kNone;
  return left ? InsideSide::kLeft : InsideSide::kRight;
}

// The windings of two neighbours, `left` immediately left of `right`, after they cross.
void SwapWindings(ActiveEdge& left, ActiveEdge& right, const RegionRule& rule);

// The active edges' storage: slots reused as edges come and go.
class ActiveEdgePool {
 public:
  int Allocate();
  void Release(int index);
  ActiveEdge& operator[](int index) { return mEdges[index]; }
  const ActiveEdge& operator[](int index) const { return mEdges[index]; }
  int Capacity() const { return static_cast<int>(mEdges.size()); }

 private:
  std::vector<ActiveEdge> mEdges;
  std::vector<int> mFree;
};

}  // namespace polygon
