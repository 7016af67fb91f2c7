// The rule's tables.
#include "RegionRule.h"

namespace polygon {

// Works out the answer for each reachable state up front, so that later queries need only a mask,
// a weight and a lookup.
RegionRule::RegionRule(std::span<const FillRule> rules, Operation operation)
    : mOperandCount(static_cast<int>(rules.size())), mOtherWeight(operation == Operation::kDifference ? 2 : 1) {
  mWindingMask.reserve(rules.size());
  mWeight.reserve(rules.size());
  for (const FillRule rule : rules) {
    mWindingMask.push_back(rule == FillRule::kEvenOdd ? 1 : ~0);
    mWeight.push_back(mWeight.empty() ? 1 : mOtherWeight);
  }
  // The state with all operands inside: three under a difference give 1 + 2 * 2 = 5.
  const int largestState = mOperandCount == 0 ? 0 : 1 + mOtherWeight * (mOperandCount - 1);
  for (int state = 0; state <= largestState; ++state) {
    bool inside = false;
    switch (operation) {
      case Operation::kUnion: inside = state > 0; break;
      case Operation::kIntersection: inside = state == mOperandCount; break;
      // Each other operand inside adds 2, so 1 means the first alone; 3 is the first and one
      // other.
      case Operation::kDifference: inside = state == 1; break;
      case Operation::kXor: inside = (state & 1) != 0; break;
    }
    mInsideByState.push_back(inside ? 1 : 0);
  }
}

}  // namespace polygon
