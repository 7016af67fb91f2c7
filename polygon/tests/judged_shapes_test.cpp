// Every operation under both fill rules on shapes whose degeneracies a sweep must get
// right: touching and shared corners, shared and partly shared edges, vertices on edges,
// identical and nearly identical rings, rings doubled within an operand, spikes, repeated
// points, holes, self-crossing rings, grids of horizontal edges, stars; each at sizes from
// 1e-2 to 1e7 and 1e7 from the origin, judged exactly against the operands' regions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResultChecks.h"
#include "TestShapes.h"

namespace polygon_test {
namespace {

using polygon::FillRule;
using polygon::Operation;

struct ShapeCase {
  const char* name;
  std::vector<std::vector<Ring>> operands;  // each operand's rings; the rule is varied
};

Ring Concave() { return {{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}}; }

// A ring whose every other edge passes through (n, n): n edges crossing each other at one
// point, and as many crossing near it. Their crossings' rough places come in any order
// (the beam's search for neighbours gives way to its heap), and with enough of them the
// beam holds more than it lists.
Ring Spokes(int n) {
  Ring ring;
  for (int k = 0; k < n; ++k) {
    ring.push_back({static_cast<double>(k), 0});
    ring.push_back({static_cast<double>(2 * n - k), static_cast<double>(2 * n)});
  }
  return ring;
}

std::vector<ShapeCase> ShapeCases() {
  const Ring star72 = Star(7, 2, 2, 2, 2);
  const Ring random12 = RandomPolygon(7, 12, 4);
  std::vector<ShapeCase> cases = {
      {"overlapping_squares", {{Rectangle(0, 0, 2, 2)}, {Rectangle(1, 1, 3, 3)}}},
      {"shared_corner", {{Rectangle(0, 0, 1, 1)}, {Rectangle(1, 1, 2, 2)}}},
      {"shared_edge", {{Rectangle(0, 0, 1, 1)}, {Rectangle(1, 0, 2, 1)}}},
      {"shared_edge_opposite_turn", {{Rectangle(0, 0, 1, 1)}, {Reversed(Rectangle(1, 0, 2, 1))}}},
      {"partly_shared_edge", {{Rectangle(0, 0, 4, 2)}, {Rectangle(1, 2, 3, 5)}}},
      {"overlap_along_two_edges", {{Rectangle(0, 0, 4, 2)}, {Rectangle(2, 0, 6, 2)}}},
      {"inside_touching_side", {{Rectangle(0, 0, 4, 4)}, {Rectangle(0, 1, 2, 3)}}},
      {"inside_touching_corner", {{Rectangle(0, 0, 4, 4)}, {Rectangle(0, 0, 2, 2)}}},
      {"vertex_on_edge_outside", {{Rectangle(0, 0, 4, 4)}, {{{2, 0}, {3, -2}, {1, -2}}}}},
      {"vertex_on_edge_inside", {{Rectangle(0, 0, 4, 4)}, {{{2, 0}, {3, 2}, {1, 2}}}}},
      {"vertex_on_slanted_edge", {{{{0, 0}, {4, 4}, {0, 4}}}, {{{2, 2}, {4, 1}, {4, 3}}}}},
      {"identical_squares", {{Rectangle(0, 0, 2, 2)}, {Rectangle(0, 0, 2, 2)}}},
      {"identical_concave", {{Concave()}, {Concave()}}},
      {"identical_star", {{star72}, {star72}}},
      {"identical_random", {{random12}, {random12}}},
      {"same_ring_reversed", {{Concave()}, {Reversed(Concave())}}},
      {"ring_doubled_in_operand", {{Concave(), Concave()}, {Rectangle(1, 0.5, 3, 2)}}},
      {"ring_doubled_opposite_in_operand", {{Concave(), Reversed(Concave())}, {Rectangle(1, 0.5, 3, 2)}}},
      {"spike_out_and_back", {{{{0, 0}, {4, 0}, {4, 2}, {7, 2}, {4, 2}, {4, 4}, {0, 4}}}, {Rectangle(3, 1, 5, 3)}}},
      {"spike_inward", {{{{0, 0}, {4, 0}, {4, 2}, {1, 2}, {4, 2}, {4, 4}, {0, 4}}}, {Rectangle(2, 1, 6, 3)}}},
      {"repeated_points", {{{{0, 0}, {0, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 0}}}, {Rectangle(1, -1, 3, 1)}}},
      {"hole_crossed", {{Rectangle(0, 0, 6, 6), Reversed(Rectangle(2, 2, 4, 4))}, {Rectangle(3, 1, 5, 5)}}},
      {"hole_touching_outer", {{Rectangle(0, 0, 6, 6), Reversed(Rectangle(0, 2, 3, 4))}, {Rectangle(1, 1, 2, 5)}}},
      {"bowtie", {{{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}, {Rectangle(1, 1, 3, 3)}}},
      {"doubly_wound_loop",
       {{{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}}, {Rectangle(2, 2, 5, 5)}}},
      {"grid_of_squares",
       {{Rectangle(0, 0, 1, 1), Rectangle(2, 0, 3, 1), Rectangle(1, 1, 2, 2), Rectangle(0, 2, 1, 3),
         Rectangle(2, 2, 3, 3)},
        {Rectangle(0.5, 0, 2.5, 2)}}},
      {"stars_crossing", {{star72}, {Star(7, 3, 2, 2.3, 1.9, 0.3)}}},
      {"dense_star_and_square", {{Star(12, 5, 2, 2, 2)}, {Rectangle(1, 1, 4, 4)}}},
      {"random_polygons", {{random12}, {RandomPolygon(8, 12, 4)}}},
      {"nearly_parallel", {{{{0, 0}, {4, 1e-9}, {4, 1}}}, {{{0, 1e-9}, {4, 0}, {4, 2}}}}},
      {"one_operand_three", {{Rectangle(0, 0, 2, 2)}, {Rectangle(1, 1, 3, 3)}, {Rectangle(1.5, 0, 2.5, 4)}}},
  };
  // A ring against the same ring moved by a fraction of its size: the sweep must see
  // every one of these crossings, however close.
  cases.push_back({"star_moved_1e-12", {{star72}, {Moved(star72, 4e-12, 2.8e-12)}}});
  cases.push_back({"star_moved_1e-6", {{star72}, {Moved(star72, 4e-6, 2.8e-6)}}});
  cases.push_back({"star_moved_1e-3", {{star72}, {Moved(star72, 4e-3, 2.8e-3)}}});
  cases.push_back({"random_moved_1e-12", {{random12}, {Moved(random12, -4e-12, 4e-12)}}});
  cases.push_back({"random_moved_1e-6", {{random12}, {Moved(random12, -4e-6, 4e-6)}}});
  cases.push_back({"squares_moved_1e-12", {{Rectangle(0, 0, 2, 2)}, {Moved(Rectangle(0, 0, 2, 2), 2e-12, 0)}}});
  return cases;
}

const Placement kPlacements[] = {
    {"unit", 1, 0, 0},          {"small", 1e-2, 0, 0},
    {"large", 1e7 / 4, 0, 0},   {"small_far", 1e-2, 1e7, 1e7},
    {"unit_far", 1, -1e7, 1e7}, {"large_far", 1e7 / 4, 1e7, -1e7},
};

class JudgedShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(JudgedShapes, EveryOperationRuleAndPlacement) {
  const ShapeCase& shape = GetParam();
  for (const FillRule rule : {FillRule::kEvenOdd, FillRule::kNonZero}) {
    std::vector<Operand> operands;
    for (const std::vector<Ring>& rings : shape.operands) operands.push_back({rings, rule});
    for (const Placement& placement : kPlacements) {
      const std::vector<Operand> placed = Placed(operands, placement);
      for (const Operation operation :
           {Operation::kUnion, Operation::kIntersection, Operation::kDifference, Operation::kXor}) {
        // The judge takes a difference of two operands only.
        if (operation == Operation::kDifference && placed.size() != 2) continue;
        SCOPED_TRACE(std::string(RuleName(rule)) + ", " + placement.name + ", " + OperationName(operation));
        const polygon::BooleanResult result = RunOperation(placed, operation);
        EXPECT_EQ(JudgeRegion(placed, operation, result), "");
        EXPECT_EQ(CheckForm(placed, result), "");
        EXPECT_EQ(FindCrossingRings(placed, result), "");
      }
    }
  }
}

// The spokes against a square, every operation under both rules.
void JudgeSpokes(int n, const Placement& placement) {
  for (const FillRule rule : {FillRule::kEvenOdd, FillRule::kNonZero}) {
    const std::vector<Operand> operands = {{{Spokes(n)}, rule},
                                           {{Rectangle(0.75 * n, 0.75 * n, 1.25 * n, 1.25 * n)}, rule}};
    const std::vector<Operand> placed = Placed(operands, placement);
    for (const Operation operation :
         {Operation::kUnion, Operation::kIntersection, Operation::kDifference, Operation::kXor}) {
      SCOPED_TRACE(std::to_string(n) + " spokes, " + RuleName(rule) + ", " + placement.name + ", " +
                   OperationName(operation));
      const polygon::BooleanResult result = RunOperation(placed, operation);
      EXPECT_EQ(JudgeRegion(placed, operation, result), "");
      EXPECT_EQ(CheckForm(placed, result), "");
      EXPECT_EQ(FindCrossingRings(placed, result), "");
    }
  }
}

TEST(JudgedSpokes, EveryOperationAndRuleWhereTheSpokesMeetExactly) {
  // Placements that keep the spokes' coordinates whole numbers.
  const Placement exact[] = {
      {"unit", 1, 0, 0}, {"large", 1e7 / 4, 0, 0}, {"unit_far", 1, -1e7, 1e7}, {"large_far", 1e7 / 4, 1e7, -1e7}};
  for (const int n : {20, 50}) {
    for (const Placement& placement : exact) JudgeSpokes(n, placement);
  }
}

TEST(JudgedSpokes, EveryOperationAndRuleWhereRoundingMovesTheSpokesApart) {
  // Rounded, the spokes miss the centre by an ulp or so each: their crossings there come
  // in a cluster a few ulps across, which the beam must work in their order along each
  // edge, and where slivers between the answer's rings close up in the rounding, the rings
  // must join along the edge they come to share. (With 50 spokes, most placements like
  // these give clusters whose rounded points, each the nearest to its crossing, still
  // overlap further than the strip.)
  const struct {
    int n;
    Placement placement;
  } cases[] = {
      {20, {"small", 0.01, 0, 0}},       {20, {"s0.3", 0.3, 0, 0}}, {20, {"s3.7", 3.7, -123.4, 5.6}},
      {20, {"s0.3_far", 0.3, 1e7, 1e7}}, {50, {"s0.3", 0.3, 0, 0}},
  };
  for (const auto& c : cases) JudgeSpokes(c.n, c.placement);
}

INSTANTIATE_TEST_SUITE_P(Shapes, JudgedShapes, testing::ValuesIn(ShapeCases()),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == '-' || c == '.') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace polygon_test
