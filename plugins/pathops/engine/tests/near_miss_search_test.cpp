// The near-miss search over a swept answer: a vertex within reach of an edge it is not on
// is found wherever it lies, an exact contact is not one, and an answer too crowded to
// search quickly is handed back to the engine rather than searched for ever.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "NearMissSearch.h"

namespace {

using Ring = std::vector<polygon::Point>;

Ring Square(double x, double y, double side) { return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}; }

bool NearMissAmong(const std::vector<Ring>& rings, double reach) {
  std::vector<std::span<const polygon::Point>> spans;
  for (const Ring& ring : rings) spans.push_back(ring);
  return HasNearMiss(spans, reach);
}

TEST(NearMissSearch, FindsAVertexWithinReachOfAnotherRingsEdge) {
  struct Case {
    std::string name;
    std::vector<Ring> rings;
    bool nearMiss;
  };
  for (const double scale : {1e-2, 1.0, 1e7}) {
    const double reach = 1e-9 * scale;
    const Ring unit = Square(0, 0, scale);
    const Case cases[] = {
        {"apart", {unit, Square(2 * scale, 0, scale)}, false},
        {"a corner exactly on the other's edge", {unit, Square(scale, 0.5 * scale, scale)}, false},
        {"a corner just short of the other's edge", {unit, Square(scale + reach / 2, 0.5 * scale, scale)}, true},
        {"a corner farther than the reach", {unit, Square(scale + 4 * reach, 0.5 * scale, scale)}, false},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(NearMissAmong(c.rings, reach), c.nearMiss) << c.name << " at scale " << scale;
    }
  }
}

// Thousands of small squares crowded into one corner of a large one: every one of their
// vertices falls in the same cell of the grid, so the search gives up and answers that the
// engine should take the operation.
TEST(NearMissSearch, HandsACrowdedAnswerBackInsteadOfTestingEveryPair) {
  std::vector<Ring> rings{Square(0, 0, 1e7)};
  for (int i = 0; i < 60; ++i) {
    for (int j = 0; j < 60; ++j) rings.push_back(Square(10 + i * 0.01, 10 + j * 0.01, 0.004));
  }
  EXPECT_TRUE(NearMissAmong(rings, 1e-9));
  // The same squares spread out are searched and found apart.
  std::vector<Ring> spread{Square(0, 0, 1e7)};
  for (int i = 0; i < 60; ++i) {
    for (int j = 0; j < 60; ++j) spread.push_back(Square(1e5 + i * 1.5e5, 1e5 + j * 1.5e5, 4e4));
  }
  EXPECT_FALSE(NearMissAmong(spread, 1e-2));
}

}  // namespace
