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

  // An odd winding under the even-odd rule, any but zero under the non-zero rule.
  bool InsideOperand(int operand, int winding) const { return (winding & mWindingMask[operand]) != 0; }

  // The state's change where operand's winding goes from `before` to `after`. (Without
  // branches: a crossing asks this of both its edges, and which way it goes is anyone's guess.)
  int StateChange(int operand, int before, int after) const {
    const int change =
        static_cast<int>(InsideOperand(operand, after)) - static_cast<int>(InsideOperand(operand, before));
    return change * mWeight[operand];
  }

  // Whether the answer is inside where the state is `state`: looked up, for the same reason.
  bool InsideResult(int state) const {
    return static_cast<unsigned>(state) < mInsideByState.size() && mInsideByState[static_cast<unsigned>(state)] != 0;
  }

  int OperandCount() const { return mOperandCount; }

 private:
  std::vector<int> mWindingMask;  // per operand, 1 for the even-odd rule, all bits for the non-zero rule
  std::vector<int> mWeight;       // per operand, its weight in the state
  int mOperandCount;
  int mOtherWeight;                           // the weight of operands after the first: 2 for a difference, else 1
  std::vector<unsigned char> mInsideByState;  // per state from 0 to the largest
};

}  // namespace polygon
