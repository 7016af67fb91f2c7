// The rule's tables.
#include "RegionRule.h"

namespace polygon {

RegionRule::RegionRule(std::span<const FillRule> rules, Operation operation)
    : mOperation(operation),
      mOperandCount(static_cast<int>(rules.size())),
      mOtherWeight(operation == Operation::kDifference ? 2 : 1) {
  mEvenOdd.reserve(rules.size());
  for (const FillRule rule : rules) mEvenOdd.push_back(rule == FillRule::kEvenOdd ? 1 : 0);
}

}  // namespace polygon
