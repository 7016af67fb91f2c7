// What is inside: each operand's fill rule on its winding number, and the operation on the
// operands. The sweep keeps, on each side of every active edge, one integer state that says
// which operands are inside there: a count of them, or for a difference the first operand's
// bit plus twice the count of the others, so that a crossing updates it by adding.
#pragma once

#include <span>
#include <vector>

#include "polygon/PolygonTypes.h"

namespace polygon {

class RegionRule {
 public:
  RegionRule(std::span<const FillRule> rules, Operation operation);

  bool InsideOperand(int operand, int winding) const { return mEvenOdd[operand] ? (winding & 1) != 0 : winding != 0; }

  // The state's change where operand's winding goes from `before` to `after`.
  int StateChange(int operand, int before, int after) const {
    const bool wasInside = InsideOperand(operand, before);
    const bool isInside = InsideOperand(operand, after);
    if (wasInside == isInside) return 0;
    const int weight = operand == 0 ? 1 : mOtherWeight;
    return isInside ? weight : -weight;
  }

  bool InsideResult(int state) const {
    switch (mOperation) {
      case Operation::kUnion: return state > 0;
      case Operation::kIntersection: return state == mOperandCount;
      case Operation::kDifference: return state == 1;
      case Operation::kXor: return (state & 1) != 0;
    }
    return false;
  }

  int OperandCount() const { return mOperandCount; }

 private:
  std::vector<unsigned char> mEvenOdd;
  Operation mOperation;
  int mOperandCount;
  int mOtherWeight;  // the weight of operands after the first: 2 for a difference, else 1
};

}  // namespace polygon
