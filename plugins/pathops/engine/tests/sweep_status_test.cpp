// The sweeps' ordered tree (its order, erasure and the weight sums the union sweep
// reads) and the intersection sweep's segment helpers built on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "IntersectionSweep.h"
#include "OrderedTree.h"
#include "PathBooleanEngine.h"
#include "PlaceOrder.h"
#include "SegmentGeometry.h"

namespace {

struct Item {
  int id;
};

// The tree behind the threads, in order: every child links back to its parent and no
// parent's priority is above its children's, which leaves the tree one shape only (the
// walks charge their steps, so how the tree got there must not change it).
void CollectInOrder(const OrderedTree<Item>::Node* n, const OrderedTree<Item>::Node* parent,
                    std::vector<const OrderedTree<Item>::Node*>& inOrder) {
  if (n == nullptr) return;
  ASSERT_EQ(n->parent, parent);
  if (parent != nullptr) {
    ASSERT_LE(parent->priority, n->priority);
  }
  CollectInOrder(n->left, n, inOrder);
  inOrder.push_back(n);
  CollectInOrder(n->right, n, inOrder);
}

// Fixed-seed inserts, erasures, swaps and weights against a plain list: the order, the
// node that follows an erased one, every weight sum and the tree's shape must agree
// after each step.
TEST(OrderedTree, MatchesAPlainListUnderRandomEdits) {
  std::mt19937 random(20261217);
  std::deque<Item> items;
  OrderedTree<Item> tree;
  struct Entry {
    OrderedTree<Item>::Node* node;
    int32_t weight;
  };
  std::vector<Entry> list;
  for (int step = 0; step < 3000; ++step) {
    const unsigned choice = random() % 10;
    if (list.empty() || choice < 5) {
      const size_t at = random() % (list.size() + 1);  // insert before list[at]
      Item* item = &items.emplace_back(Item{static_cast<int>(items.size())});
      OrderedTree<Item>::Node* after = at == 0 ? nullptr : list[at - 1].node;
      const int32_t weight = static_cast<int32_t>(random() % 7) - 3;  // given at insertion
      OrderedTree<Item>::Node* node = tree.InsertAfter(after, item, weight);
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), {node, weight});
    } else if (choice < 8) {
      const size_t at = random() % list.size();
      OrderedTree<Item>::Node* following = tree.Erase(list[at].node);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
      ASSERT_EQ(following, at < list.size() ? list[at].node : nullptr) << "step " << step;
    } else if (choice == 8 && list.size() >= 2) {
      const size_t a = random() % list.size(), b = random() % list.size();
      Item* itemA = list[a].node->segment;
      Item* itemB = list[b].node->segment;
      OrderedTree<Item>::SwapSegments(list[a].node, list[b].node);
      ASSERT_EQ(list[a].node->segment, itemB);
      ASSERT_EQ(list[b].node->segment, itemA);
    } else {
      Entry& e = list[random() % list.size()];
      e.weight = static_cast<int32_t>(random() % 7) - 3;
      tree.SetWeight(e.node, e.weight);
    }
    // The whole order, forwards and backwards, with the sums before each node.
    int64_t sum = 0;
    OrderedTree<Item>::Node* n = tree.First();
    for (size_t k = 0; k < list.size(); ++k) {
      ASSERT_EQ(n, list[k].node) << "step " << step << " place " << k;
      ASSERT_EQ(tree.WeightBefore(n), sum) << "step " << step << " place " << k;
      if (k > 0) {
        ASSERT_EQ(tree.Previous(n), list[k - 1].node);
      }
      sum += list[k].weight;
      n = tree.Next(n);
    }
    ASSERT_EQ(n, nullptr);
    ASSERT_EQ(tree.Empty(), list.empty());
    std::vector<const OrderedTree<Item>::Node*> inOrder;
    ASSERT_NO_FATAL_FAILURE(CollectInOrder(tree.Root(), nullptr, inOrder)) << "step " << step;
    ASSERT_EQ(inOrder.size(), list.size()) << "step " << step;
    for (size_t k = 0; k < list.size(); ++k) ASSERT_EQ(inOrder[k], list[k].node) << "step " << step;
  }
}

// An x for the sorting tests, by round: few values with both zeros, small whole numbers,
// far-apart powers of two, or numbers of any size up to 1e15.
double SortingTestCoordinate(std::mt19937& random, int round) {
  const unsigned k = random() % 5;
  return round % 4 == 0   ? (k == 0 ? (random() % 2 == 0 ? 0.0 : -0.0) : static_cast<double>(k))
         : round % 4 == 1 ? static_cast<double>(random() % 17)
         : round % 4 == 2 ? std::ldexp(random() % 1000, static_cast<int>(random() % 80) - 40)
                          : (random() / 4294967296.0 - 0.5) * 2e15;
}

// Sorting by x through buckets answers what the plain sort answers, on ends crowded onto
// few x (shared vertices, vertical edges), on both zeros and on far-apart places.
TEST(SortTotallyByX, AgreesWithThePlainSort) {
  struct End {
    Place at;
    int32_t number;
  };
  auto before = [](const End& a, const End& b) { return a.at < b.at || (a.at == b.at && a.number < b.number); };
  std::mt19937 random(20261218);
  for (int round = 0; round < 40; ++round) {
    const size_t n = 200 + random() % 3000;
    std::vector<End> ends;
    for (size_t i = 0; i < n; ++i) {
      const double x = SortingTestCoordinate(random, round);
      ends.push_back({{x, static_cast<double>(random() % 9)}, static_cast<int32_t>(i)});
    }
    std::vector<End> plain = ends;
    std::sort(plain.begin(), plain.end(), before);
    SortTotallyByX(
        ends, [](const End& e) { return e.at; }, before);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(ends[i].number, plain[i].number) << "round " << round << " at " << i;
  }
}

// Items with a first and a second place sorted by them with the plain sort, and whether
// any two share both places: what the order by two places is compared with.
template <typename Numbered>
std::pair<std::vector<Numbered>, bool> PlainlySortedByTwoPlaces(std::vector<Numbered> items) {
  std::sort(items.begin(), items.end(), [](const Numbered& a, const Numbered& b) {
    if (!(a.first == b.first)) return a.first < b.first;
    return a.second < b.second;
  });
  bool repeated = false;
  for (size_t i = 1; i < items.size(); ++i)
    repeated = repeated || (items[i - 1].first == items[i].first && items[i - 1].second == items[i].second);
  return {std::move(items), repeated};
}

// The order by two places keeps the plain sort's choice among items with the same two
// places: lists with and without such items, on few places (many equal), both zeros and
// far-apart places, above and below the size where the buckets start (small lists with
// and without equal places too: they take the same ranked way).
TEST(OrderByTwoPlaces, KeepsThePlainSortsOrderAmongEqualPlaces) {
  struct Numbered {
    Place first, second;
    int32_t number;
  };
  std::mt19937 random(20261218);
  for (int round = 0; round < 48; ++round) {
    const size_t n = round % 4 == 0 ? 100 + random() % 300 : 600 + random() % 3000;
    const bool unique = round % 3 == 0;
    std::vector<Numbered> items;
    for (size_t i = 0; i < n; ++i) {
      const double x = SortingTestCoordinate(random, round);
      // (Unique lists get a second place no other item has.)
      const double y = unique ? static_cast<double>(i) : static_cast<double>(random() % 3);
      items.push_back({{x, static_cast<double>(random() % 3)}, {x + 1, y}, static_cast<int32_t>(i)});
    }
    const auto [plain, repeated] = PlainlySortedByTwoPlaces(items);
    std::vector<uint32_t> order;
    const auto placesAt = [&](size_t i) { return std::make_pair(items[i].first, items[i].second); };
    EXPECT_EQ(OrderByTwoPlaces(n, placesAt, order), repeated) << "round " << round;
    for (size_t i = 0; i < n; ++i)
      ASSERT_EQ(items[order[i]].number, plain[i].number) << "round " << round << " at " << i;
  }
}

// The order found from the first x alone, the places read only at equal x, names the
// positions the plain sort puts the items at: around the size where the buckets start,
// with both zeros in one bucket, one crowded bucket among single ones (it alone sorted
// whole, the rest by the one pass of insertion), keys far off the others' scale, and
// items with the same two places far apart in the list.
TEST(OrderByTwoPlaces, NamesThePositionsThePlainSortPuts) {
  struct Layout {
    const char* name;
    double (*x)(std::mt19937&, size_t);
    bool repeats;
  };
  // clang-format off
  const Layout layouts[] = {
    {"spread",        [](std::mt19937& r, size_t) { return r() / 4294967296.0 * 1e7; }, false},
    {"both zeros",    [](std::mt19937& r, size_t i) { return i % 7 == 0 ? (r() % 2 == 0 ? 0.0 : -0.0) : 1 + r() / 4294967296.0; }, false},
    {"one crowded",   [](std::mt19937& r, size_t i) { return i % 5 == 0 ? 3.25 : r() / 4294967296.0 * 100; }, false},
    {"far off",       [](std::mt19937& r, size_t i) { return i == 3 ? 1e300 : 1e6 + r() / 4294967296.0 * 1e-2; }, false},
    {"repeats apart", [](std::mt19937& r, size_t) { return std::floor(r() / 4294967296.0 * 400); }, true},
  };
  // clang-format on
  struct Numbered {
    Place first, second;
    uint32_t number;
  };
  std::mt19937 random(20261225);
  for (const Layout& layout : layouts) {
    for (const size_t n : {size_t{2}, size_t{511}, size_t{512}, size_t{513}, size_t{2500}}) {
      std::vector<Numbered> items;
      for (size_t i = 0; i < n; ++i) {
        const double x = layout.x(random, i);
        // (Without repeats, a second place no other item has.)
        const double y = layout.repeats ? static_cast<double>(random() % 2) : static_cast<double>(i);
        items.push_back({{x, static_cast<double>(random() % 2)}, {x + 1, y}, static_cast<uint32_t>(i)});
      }
      const auto [plain, repeated] = PlainlySortedByTwoPlaces(items);
      std::vector<uint32_t> order;
      const bool answered = OrderByTwoPlaces(
          n, [&](size_t i) { return std::make_pair(items[i].first, items[i].second); }, order);
      EXPECT_EQ(answered, repeated) << layout.name << ", " << n << " items";
      ASSERT_EQ(order.size(), n);
      for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(order[i], plain[i].number) << layout.name << ", " << n << " items, at " << i;
    }
  }
}

ClipVertex At(double x, double y) {
  ClipVertex v;
  v.x = x, v.y = y;
  return v;
}

SweepSegment Segment(ClipVertex* from, ClipVertex* to) {
  SweepSegment s;
  s.reversed = to->x < from->x || (to->x == from->x && to->y < from->y);
  s.left = s.reversed ? to : from;
  s.right = s.reversed ? from : to;
  return s;
}

// Alphas run from each segment's own start, whichever end the sweep sees first.
TEST(IntersectSweepSegments, MeasuresFromEachEdgesOwnStart) {
  ClipVertex p[] = {At(4, 4),
                    At(0, 0),
                    At(0, 1),
                    At(4, 1),
                    At(1e7 + 4, 1e7 + 4),
                    At(1e7, 1e7),
                    At(1e7, 1e7 + 1),
                    At(1e7 + 4, 1e7 + 1)};
  const struct {
    const char* name;
    int from1, to1, from2, to2;
    double alpha1, alpha2;
  } cases[] = {
      {"first runs right to left", 0, 1, 2, 3, 0.75, 0.25},
      {"second runs right to left", 2, 3, 0, 1, 0.25, 0.75},
      {"both left to right", 1, 0, 2, 3, 0.25, 0.25},
      {"far from the origin", 4, 5, 6, 7, 0.75, 0.25},
  };
  for (const auto& c : cases) {
    const SweepSegment s1 = Segment(&p[c.from1], &p[c.to1]);
    const SweepSegment s2 = Segment(&p[c.from2], &p[c.to2]);
    IntersectionPair pair;
    IntersectSweepSegments(s1, s2, pair);
    ASSERT_EQ(pair.count, 1) << c.name;
    EXPECT_DOUBLE_EQ(pair.points[0].alpha, c.alpha1) << c.name;
    EXPECT_DOUBLE_EQ(pair.alphaOnSecond[0], c.alpha2) << c.name;
    EXPECT_EQ(pair.points[0].y, p[c.from1 < 4 ? 2 : 6].y) << c.name;  // exactly the horizontal edge's y
  }
}

TEST(StatusErase, FreesTheSegmentsPlaceAndAnswersTheNext) {
  PathBooleanEngine engine;
  SweepRun run(engine);
  ClipVertex p[] = {At(0, 0), At(9, 0), At(0, 1), At(9, 1), At(0, 2), At(9, 2)};
  SweepSegment low = Segment(&p[0], &p[1]), middle = Segment(&p[2], &p[3]), high = Segment(&p[4], &p[5]);
  SweepStatus& status = run.Status();
  low.node = status.InsertAfter(nullptr, &low);
  middle.node = status.InsertAfter(low.node, &middle);
  high.node = status.InsertAfter(middle.node, &high);
  EXPECT_EQ(run.StatusErase(&middle), high.node);
  EXPECT_EQ(middle.node, nullptr);
  EXPECT_EQ(status.Next(low.node), high.node);
  EXPECT_EQ(run.StatusErase(&high), nullptr);
  EXPECT_EQ(status.First(), low.node);
  EXPECT_EQ(run.StatusErase(&low), nullptr);
  EXPECT_TRUE(status.Empty());
}

}  // namespace
