// Winding updates at a crossing, and the pool.
#include "ActiveEdges.h"

namespace polygon {

namespace {

Contribution* FindOperand(ActiveEdge& e, int operand) {
  if (e.own.operand == operand) return &e.own;
  for (Contribution& c : e.moreOperands) {
    if (c.operand == operand) return &c;
  }
  return nullptr;
}

}  // namespace

void SwapWindings(ActiveEdge& left, ActiveEdge& right, const RegionRule& rule) {
  // `right` moves to the left of `left`: where they share an operand, right's winding on
  // its left becomes left's, and left's grows by right's change.
  right.stateLeft = left.stateLeft;
  if (!left.IsBundle() && !right.IsBundle()) {
    if (left.own.operand == right.own.operand) {
      right.own.windLeft = left.own.windLeft;
      left.own.windLeft = right.own.windLeft + right.own.delta;
    }
  } else {
    const auto moveLeft = [&](Contribution& c) {
      if (const Contribution* other = FindOperand(left, c.operand)) c.windLeft = other->windLeft;
    };
    moveLeft(right.own);
    for (Contribution& c : right.moreOperands) moveLeft(c);
    const auto moveRight = [&](const Contribution& c) {
      if (Contribution* other = FindOperand(left, c.operand)) other->windLeft += c.delta;
    };
    moveRight(right.own);
    for (const Contribution& c : right.moreOperands) moveRight(c);
  }
  left.stateLeft = StateRight(right, rule);
}

int ActiveEdgePool::Allocate() {
  if (!mFree.empty()) {
    const int index = mFree.back();
    mFree.pop_back();
    return index;
  }
  mEdges.emplace_back();
  return static_cast<int>(mEdges.size()) - 1;
}

void ActiveEdgePool::Release(int index) {
  ActiveEdge& e = mEdges[index];
  e.moreEdges.clear();
  e.moreOperands.clear();
  e.chain = -1;
  e.position = -1;
  mFree.push_back(index);
}

}  // namespace polygon
