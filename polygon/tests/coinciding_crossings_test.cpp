// Three edges through one point that no double holds: the three crossings there are one
// point of the answer, the double nearest it, however each pair's crossing is computed.
// Rounded apart by an ulp, they would leave the answer rings meeting near the point
// instead of at it, and specks of area between them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ResultChecks.h"
#include "TestShapes.h"

namespace polygon_test {
namespace {

using polygon::FillRule;
using polygon::Operation;

// Placements that keep every vertex an exact whole number, so that the three lines still
// meet in one point.
struct ExactPlacement {
  const char* name;
  double scale, dx, dy;
};
constexpr ExactPlacement kExactPlacements[] = {
    {"unit", 1, 0, 0},
    {"large", 2500000, 0, 0},
    {"unit_far", 1, -1e7, 1e7},
    {"large_far", 2500000, 1e7, -1e7},
};

// Edges (0, 1)-(5, 0) and its mirror (1, 0)-(0, 5) cross on the diagonal, at (5/6, 5/6),
// where the diagonal edge of the third triangle passes too.
std::vector<Ring> ThreeEdgesThroughOnePoint() {
  return {{{0, 1}, {5, 0}, {5, 3}}, {{1, 0}, {3, 5}, {0, 5}}, {{0, 0}, {2, 0}, {2, 2}}};
}

TEST(CoincidingCrossings, GiveOnePointTheDoubleNearestIt) {
  for (const ExactPlacement& placement : kExactPlacements) {
    // 5/6 scaled and moved, rounded once: the numerator is a whole number held exactly.
    const Point nearest{(5 * placement.scale + 6 * placement.dx) / 6, (5 * placement.scale + 6 * placement.dy) / 6};
    for (const FillRule rule : {FillRule::kEvenOdd, FillRule::kNonZero}) {
      std::vector<Operand> operands;
      for (const Ring& ring : ThreeEdgesThroughOnePoint()) {
        operands.push_back({{Placed(ring, {"", placement.scale, placement.dx, placement.dy})}, rule});
      }
      for (const Operation operation : {Operation::kXor, Operation::kUnion}) {
        SCOPED_TRACE(std::string(placement.name) + ", " + RuleName(rule) + ", " + OperationName(operation));
        const polygon::BooleanResult result = RunOperation(operands, operation);
        EXPECT_EQ(JudgeRegion(operands, operation, result), "");
        EXPECT_EQ(CheckForm(operands, result), "");
        int atPoint = 0;
        for (const polygon::OutputRing& ring : result.rings) {
          for (const Point& p : result.PointsOf(ring)) {
            if (std::hypot(p.x - nearest.x, p.y - nearest.y) > 1e-6 * placement.scale) continue;
            EXPECT_EQ(p, nearest) << "a vertex " << p.x - nearest.x << ", " << p.y - nearest.y << " off the point";
            ++atPoint;
          }
        }
        EXPECT_GT(atPoint, 0);
      }
    }
  }
}

}  // namespace
}  // namespace polygon_test
