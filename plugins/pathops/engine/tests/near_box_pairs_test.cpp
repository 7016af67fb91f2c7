// The contact search hands on only the pairs of edges the banded search lists: a pair
// missed is a crossing or a near miss never put in (the union sweep then runs over
// pieces that cross), a pair listed twice a contact put in twice. Each layout is checked
// against every pair tested one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory_resource>
#include <random>
#include <utility>
#include <vector>

#include "NearBoxPairs.h"

namespace {

using PairedBox = NearBox;

using PairList = std::vector<std::pair<uint32_t, uint32_t>>;

PairList EveryNearPairOneByOne(const std::vector<PairedBox>& boxes, double reach) {
  PairList pairs;
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    for (uint32_t j = i + 1; j < boxes.size(); ++j) {
      const PairedBox &a = boxes[i], &b = boxes[j];
      if (b.leftX <= a.rightX + reach && a.leftX <= b.rightX + reach && b.lowY <= a.highY + reach &&
          a.lowY <= b.highY + reach)
        pairs.push_back({i, j});
    }
  }
  return pairs;
}

PairList ListedPairs(const std::vector<PairedBox>& boxes, double reach, size_t budget, size_t* work = nullptr) {
  std::pmr::vector<NearPair> listed(std::pmr::new_delete_resource());
  const std::pmr::vector<NearBox> given(boxes.begin(), boxes.end(), std::pmr::new_delete_resource());
  const size_t done = ListNearBoxPairs(given, reach, budget, listed);
  if (work != nullptr) *work = done;
  PairList pairs;
  for (const auto& [i, j] : listed) pairs.push_back({i, j});
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

std::vector<PairedBox> BoxesInOrderOfLeftX(std::vector<PairedBox> boxes) {
  std::sort(boxes.begin(), boxes.end(), [](const PairedBox& a, const PairedBox& b) { return a.leftX < b.leftX; });
  return boxes;
}

// Short edges scattered over a square, as the flattened outlines of a weld give them:
// `size` their largest extent, `spread` the square's side, `at` its corner.
std::vector<PairedBox> ScatteredBoxes(std::mt19937_64& random, int count, double size, double spread, double at) {
  std::uniform_real_distribution<double> place(0, spread), extent(0, size);
  std::vector<PairedBox> boxes;
  for (int i = 0; i < count; ++i) {
    const double x = at + place(random), y = at + place(random);
    boxes.push_back({x, x + extent(random), y, y + extent(random)});
  }
  return BoxesInOrderOfLeftX(boxes);
}

struct PairLayout {
  const char* name;
  int count;
  double size, spread, at, reach;
  int tallEvery;  // every this many a box as tall as the drawing (0: none)
  bool oneRow;    // every box flat, at one height
};

// Small and large sizes, far from the origin, a reach of nothing and one larger than the
// boxes, boxes taller than the bands would be, and all of them in one row.
const PairLayout kPairLayouts[] = {
    {"short edges in a pile", 2000, 3, 200, 0, 0, 0, false},
    {"short edges with a near-miss reach", 2000, 3, 200, 0, 1e-11, 0, false},
    {"tiny edges far out", 1500, 0.03, 2, 1e6, 1e-9, 0, false},
    {"edges at 1e7", 1500, 3e5, 2e7, 1e7, 1, 0, false},
    {"a reach wider than the edges", 800, 1, 100, -50, 2, 0, false},
    {"tall edges only", 600, 150, 200, 0, 0, 0, false},
    {"short edges with tall ones over many bands", 3000, 2, 300, 0, 0.25, 50, false},
    {"edges in one row", 1000, 2, 400, 0, 0.5, 0, true},
    {"a few edges", 3, 1, 2, 0, 0, 0, false},
};

TEST(NearBoxPairs, ListsEveryPairWithinReachOnce) {
  std::mt19937_64 random(20261225);
  for (const PairLayout& layout : kPairLayouts) {
    SCOPED_TRACE(layout.name);
    std::vector<PairedBox> boxes = ScatteredBoxes(random, layout.count, layout.size, layout.spread, layout.at);
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (layout.oneRow) boxes[i].lowY = boxes[i].highY = 7;
      if (layout.tallEvery != 0 && i % layout.tallEvery == 0) {
        boxes[i].lowY = layout.at;
        boxes[i].highY = layout.at + layout.spread;
      }
    }
    const PairList expected = EveryNearPairOneByOne(boxes, layout.reach);
    const PairList listed = ListedPairs(boxes, layout.reach, SIZE_MAX);
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(std::adjacent_find(listed.begin(), listed.end()) == listed.end());
  }
}

// Boxes whose sides lie exactly the reach apart, or share a side, on the bands' borders
// as much as anywhere: closed boxes meet there.
TEST(NearBoxPairs, BoxesExactlyTheReachApartArePaired) {
  std::vector<PairedBox> boxes;
  for (int row = 0; row < 40; ++row)
    for (int column = 0; column < 40; ++column)
      boxes.push_back({column * 1.5, column * 1.5 + 1, row * 1.5, row * 1.5 + 1});
  boxes = BoxesInOrderOfLeftX(boxes);
  for (const double reach : {0.0, 0.5}) {
    SCOPED_TRACE(reach);
    const PairList expected = EveryNearPairOneByOne(boxes, reach);
    EXPECT_EQ(ListedPairs(boxes, reach, SIZE_MAX), expected);
    EXPECT_EQ(expected.empty(), reach == 0);
  }
}

// Where the work would pass the budget, or a bound is not a number, nothing is listed and
// the caller is told (0) to find the pairs another way.
TEST(NearBoxPairs, RefusesLayoutsBeyondItsBudgetOrWithoutNumbers) {
  std::mt19937_64 random(7);
  std::vector<PairedBox> boxes = ScatteredBoxes(random, 500, 3, 200, 0);
  size_t work = 0;
  const PairList all = ListedPairs(boxes, 0, SIZE_MAX, &work);
  EXPECT_GT(work, boxes.size());
  EXPECT_TRUE(ListedPairs(boxes, 0, work - 1, &work).empty());
  EXPECT_EQ(work, 0u);
  // Long edges across the whole drawing, as a dense star's, pair with every other edge.
  std::vector<PairedBox> across;
  for (int i = 0; i < 300; ++i) across.push_back({i * 1e-3, 100 + i * 1e-3, 0, 100});
  EXPECT_TRUE(ListedPairs(across, 0, 32 * across.size(), &work).empty());
  EXPECT_EQ(work, 0u);
  boxes[10].highY = std::nan("");
  EXPECT_TRUE(ListedPairs(boxes, 0, SIZE_MAX, &work).empty());
  EXPECT_EQ(work, 0u);
  boxes[10].highY = HUGE_VAL;
  EXPECT_TRUE(ListedPairs(boxes, 0, SIZE_MAX, &work).empty());
  EXPECT_EQ(work, 0u);
}

// The estimate tells the layouts the listing would refuse before they are ordered: long
// boxes across each other, as a dense star's edges; and passes the short edges of a pile
// and of scattered shapes, whose listing stays well within the budget.
TEST(NearBoxPairs, EstimatesTheWorkOfLongAndShortBoxes) {
  const auto estimate = [](const std::vector<PairedBox>& boxes, double reach) {
    BoxSpread spread;
    for (const PairedBox& b : boxes) spread.Add(b.leftX, b.rightX, b.lowY, b.highY);
    return spread.EstimatedWork(reach);
  };
  std::vector<PairedBox> star;
  for (int i = 0; i < 400; ++i) {
    const double turn = 2.0943951023931953 * i;
    star.push_back({std::min(0.0, 100 * std::cos(turn)), std::max(0.0, 100 * std::cos(turn)),
                    std::min(0.0, 100 * std::sin(turn)), std::max(0.0, 100 * std::sin(turn))});
  }
  EXPECT_GT(estimate(star, 0), 32.0 * star.size() + 1024);
  std::mt19937_64 random(3);
  for (const PairLayout& layout : kPairLayouts) {
    if (layout.tallEvery != 0 || layout.size > layout.spread / 4) continue;
    SCOPED_TRACE(layout.name);
    const std::vector<PairedBox> boxes = ScatteredBoxes(random, layout.count, layout.size, layout.spread, layout.at);
    size_t work = 0;
    ListedPairs(boxes, layout.reach, SIZE_MAX, &work);
    EXPECT_LT(estimate(boxes, layout.reach), 32.0 * boxes.size() + 1024);
    EXPECT_LT(work, 32 * boxes.size() + 1024);
  }
}

// The edges' order by left x: as a stable sort gives it, over ties, runs in order and
// against it, keys crowded into one bucket and spread over many sizes.
TEST(NearBoxPairs, OrdersKeysAsAStableSort) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<int> few(0, 20);
  std::uniform_real_distribution<double> spread(-1, 1);
  struct KeyCase {
    const char* name;
    std::vector<double> keys;
  };
  std::vector<KeyCase> cases = {{"none", {}}, {"one", {3}}, {"all equal", std::vector<double>(50, 2.5)}};
  KeyCase ties{"many ties", {}}, far{"far out, a step apart", {}}, wide{"from 1e-2 to 1e7", {}};
  KeyCase crowded{"one far key, the rest crowded", {1e7}}, rising{"rising", {}}, falling{"falling", {}};
  for (int i = 0; i < 3000; ++i) {
    ties.keys.push_back(few(random));
    far.keys.push_back(1e6 + few(random) * 1.1641532182693481e-10);
    wide.keys.push_back(std::pow(10.0, 9 * (spread(random) + 1) / 2 - 2) * (spread(random) > 0 ? 1 : -1));
    crowded.keys.push_back(spread(random) * 1e-3);
    rising.keys.push_back(i * 0.5);
    falling.keys.push_back(-i * 0.5);
  }
  for (KeyCase* c : {&ties, &far, &wide, &crowded, &rising, &falling}) cases.push_back(*c);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> expected(c.keys.size());
    for (uint32_t i = 0; i < expected.size(); ++i) expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) { return c.keys[a] < c.keys[b]; });
    std::pmr::vector<uint32_t> order(std::pmr::new_delete_resource());
    ASSERT_TRUE(
        OrderByKey(std::pmr::vector<double>(c.keys.begin(), c.keys.end(), std::pmr::new_delete_resource()), order));
    EXPECT_EQ(std::vector<uint32_t>(order.begin(), order.end()), expected);
  }
  for (const double notANumber : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    std::pmr::vector<uint32_t> order(std::pmr::new_delete_resource());
    EXPECT_FALSE(OrderByKey(std::pmr::vector<double>({1, notANumber, 2}, std::pmr::new_delete_resource()), order));
    EXPECT_TRUE(order.empty());
  }
}

}  // namespace
