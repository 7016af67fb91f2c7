// The grid of boxes against a plain scan: every query answers exactly the boxes that
// meet it, each once, whether the query lies within a cell or spans many, on boxes far
// from the origin, of no width, all on one line, and at one place; and a grid refuses
// what it cannot list (boxes not finite, boxes far larger than the cells).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "BoxGrid.h"
#include "ScratchMemory.h"
#include "support/BoxesMeetingByScan.h"

namespace {

struct GridBoxSet {
  const char* name;
  double origin, spread, size;  // boxes at origin + [0, spread), each up to size wide and high
  bool flat;                    // all on the line y = origin
};

TEST(BoxGrid, QueriesAnswerWhatAPlainScanFindsOnce) {
  const GridBoxSet sets[] = {
      {"small boxes side by side", 0, 1000, 8, false},
      {"far from the origin", 3.3e7, 1e-1, 1e-3, false},
      {"points", -5e3, 200, 0, false},
      {"on one line", 12.5, 1e4, 3, true},
      {"all at one place", 7, 0, 0, false},
  };
  std::mt19937 random(20261219);
  auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
  for (const GridBoxSet& set : sets) {
    std::vector<BoxIndex::Box> boxes;
    for (uint32_t i = 0; i < 3000; ++i) {
      const double x = set.origin + uniform(0, set.spread),
                   y = set.flat ? set.origin : set.origin + uniform(0, set.spread);
      boxes.push_back({x, y, x + uniform(0, set.size), set.flat ? y : y + uniform(0, set.size), i});
    }
    BoxGrid grid(&ScratchMemory::OfThread());
    ASSERT_TRUE(grid.Build(boxes)) << set.name;
    for (int k = 0; k < 400; ++k) {
      // Points, boxes within a cell or two, boxes over many cells and past the ends.
      const double reach = k % 4 == 0 ? 0 : set.spread * std::pow(10.0, uniform(-4, 0.2));
      const double x = set.origin + uniform(-0.1, 1.1) * set.spread, y = set.origin + uniform(-0.1, 1.1) * set.spread;
      const BoxIndex::Box q{x - reach, set.flat ? set.origin : y - reach, x + reach, set.flat ? set.origin : y + reach,
                            0};
      std::vector<uint32_t> found;
      grid.Query(q.minX, q.minY, q.maxX, q.maxY, [&](uint32_t id) { found.push_back(id); });
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, BoxesMeetingByScan(boxes, q)) << set.name << ", query " << k;
    }
    // A query stopped by its visit ends there.
    size_t visited = 0;
    grid.Query(-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL, [&](uint32_t) { return ++visited < 3; });
    EXPECT_EQ(visited, 3u) << set.name;
  }
}

TEST(BoxGrid, RefusesBoxesItCannotList) {
  std::vector<BoxIndex::Box> large;
  for (uint32_t i = 0; i < 1000; ++i) large.push_back({i * 1.0, i * 1.0, i + 900.0, i + 900.0, i});
  std::vector<BoxIndex::Box> notFinite{{0, 0, 1, 1, 0}, {2, 2, HUGE_VAL, 3, 1}};
  std::vector<BoxIndex::Box> notANumber{{0, 0, 1, 1, 0}, {NAN, 2, 3, 3, 1}};
  std::vector<BoxIndex::Box> tooWide{{-1e308, 0, 0, 1, 0}, {0, 0, 1e308, 1, 1}};
  for (const auto* boxes : {&large, &notFinite, &notANumber, &tooWide}) {
    BoxGrid grid(&ScratchMemory::OfThread());
    EXPECT_FALSE(grid.Build(*boxes)) << boxes->size() << " boxes";
    size_t visited = 0;
    grid.Query(-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL, [&](uint32_t) { ++visited; });
    EXPECT_EQ(visited, 0u);
  }
}

}  // namespace
