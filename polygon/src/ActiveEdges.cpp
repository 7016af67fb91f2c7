// Winding updates at a crossing, and the pool.
#include "ActiveEdges.h"

#include "Predicates.h"

namespace polygon {

namespace {

// Updates the windings of two neighbouring active edges as they cross when at least one is a
// bundle, and hands out the slots that edges and bundles live in. The swap looks an operand up in
// an edge's own part first, then in its bundle's. Freed slots and bundles go on free lists, which
// are used before the arrays grow.
Contribution* FindOperand(ActiveEdge& e, BundleMembers* members, int operand) {
  if (e.own.operand == operand) return &e.own;
  if (members != nullptr) {
    for (Contribution& c : members->operands) {
      if (c.operand == operand) return &c;
    }
  }
  return nullptr;
}

}  // namespace

// Right's parts must take left's old windings before right's changes are added to left's. For a
// shared operand, with left at winding 0 and change 1, and right at 1 and change -1, right ends at
// 0 and left at 0 - 1 = -1.
void Windings::SwapBundles(ActiveEdge& left, ActiveEdge& right) const {
  right.stateLeft = left.stateLeft;
  ActiveEdgePool& pool = const_cast<ActiveEdgePool&>(mPool);
  BundleMembers* leftMembers = left.IsBundle() ? &pool.Bundle(left) : nullptr;
  BundleMembers* rightMembers = right.IsBundle() ? &pool.Bundle(right) : nullptr;
  const auto moveLeft = [&](Contribution& c) {
    if (const Contribution* other = FindOperand(left, leftMembers, c.operand)) c.windLeft = other->windLeft;
  };
  moveLeft(right.own);
  if (rightMembers != nullptr) {
    for (Contribution& c : rightMembers->operands) moveLeft(c);
  }
  const auto moveRight = [&](const Contribution& c) {
    if (Contribution* other = FindOperand(left, leftMembers, c.operand)) other->windLeft += c.delta;
  };
  moveRight(right.own);
  if (rightMembers != nullptr) {
    for (const Contribution& c : rightMembers->operands) moveRight(c);
  }
  // Right comes first: its new right state is what lies left of left once they have changed
  // places.
  Refresh(right);
  left.stateLeft = right.stateRight;
  Refresh(left);
}

int ActiveEdgePool::Allocate(const SweepEdge& edge, int edgeIndex) {
  int index;
  if (!mFree.empty()) {
    index = mFree.back();
    mFree.pop_back();
  } else {
    index = static_cast<int>(mEdges.size());
    mEdges.emplace_back();
  }
  ActiveEdge& e = mEdges[index];
  e = ActiveEdge{};
  e.bottomX = edge.bottom.x;
  e.bottomY = edge.bottom.y;
  e.topX = edge.top.x;
  e.topY = edge.top.y;
  e.dx = edge.dx;
  e.runError = 8 * kRoundoff * (edge.top.x >= edge.bottom.x ? edge.top.x - edge.bottom.x : edge.bottom.x - edge.top.x);
  e.edge = edgeIndex;
  return index;
}

void ActiveEdgePool::Release(int index) {
  ActiveEdge& e = mEdges[index];
  if (e.bundle >= 0) {
    // Emptied here because MakeBundle hands a freed bundle out as it stands.
    mBundles[e.bundle].edges.clear();
    mBundles[e.bundle].operands.clear();
    mFreeBundles.push_back(e.bundle);
    e.bundle = -1;
  }
  mFree.push_back(index);
}

BundleMembers& ActiveEdgePool::MakeBundle(int index) {
  ActiveEdge& e = mEdges[index];
  if (e.bundle < 0) {
    if (!mFreeBundles.empty()) {
      e.bundle = mFreeBundles.back();
      mFreeBundles.pop_back();
    } else {
      e.bundle = static_cast<int>(mBundles.size());
      mBundles.emplace_back();
    }
  }
  return mBundles[e.bundle];
}

}  // namespace polygon
