// Rings whose own boundary lies next to the left of the point where they start: the walk
// to the boundary left of such a ring, seeing through the ring itself, came round to
// where it began and never ended. Found through the path-operation plugin, which hands the
// sweep small self-crossing operands whose own engine gives no sound answer. The sweep
// answers them right or says it cannot; it never loops.
#include <gtest/gtest.h>

#include <vector>

#include "ResultChecks.h"
#include "polygon/PolygonErrors.h"

namespace polygon_test {
namespace {

using polygon::FillRule;
using polygon::Operation;

TEST(SelfBorderingRings, AnswerRightOrGiveUpUnderEveryOperation) {
  const std::vector<Operand> operands{
      {{{{0, 0}, {100, 1}, {0, 0}, {100, 0}, {0, 1}, {0, 0}, {90, 0}, {100, 90}}}, FillRule::kEvenOdd},
      {{{{0, 80.300000004470348}, {100, 1}, {0, 0}, {100, 0}, {0, 1}, {0, 0}, {90, 0}, {100, 90}},
        {{0, 80.300000004470348}, {100, 80.300000004470348}, {0, 0}, {50, 16}, {98, 35}, {21, 91}}},
       FillRule::kEvenOdd},
  };
  for (const Operation operation :
       {Operation::kUnion, Operation::kIntersection, Operation::kDifference, Operation::kXor}) {
    SCOPED_TRACE(OperationName(operation));
    try {
      const polygon::BooleanResult result = RunOperation(operands, operation);
      EXPECT_EQ(JudgeRegion(operands, operation, result), "");
    } catch (const polygon::PolygonInternalError&) {
      // Saying so is allowed: the callers answer by other means.
    }
  }
}

}  // namespace
}  // namespace polygon_test
