// The grouping of vertices by shared place: by hashing, and by sorting once the hash
// probes too long, the same places in the same order, with -0 and +0 one place.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "SharedPlaces.h"

namespace {

using Groups = std::vector<std::vector<size_t>>;

Groups Grouped(const std::vector<ClipVertex>& vertices, size_t probesPerItem) {
  std::vector<const ClipVertex*> items;
  for (const ClipVertex& v : vertices) items.push_back(&v);
  Groups groups;
  SharedPlaces(probesPerItem)
      .ForEach(
          items, [](const ClipVertex* v) { return v; },
          [&](const std::vector<size_t>& members) { groups.push_back(members); });
  return groups;
}

TEST(SharedPlaces, HashingAndSortingFindTheSamePlacesInTheOrderOfTheirFirstItems) {
  std::mt19937 random(4242);
  std::vector<ClipVertex> vertices(3000);
  for (ClipVertex& v : vertices) {
    // A small grid, so that places repeat; its zero line written as -0 or +0 at random.
    v.x = static_cast<double>(random() % 40) - 20;
    v.y = static_cast<double>(random() % 40) - 20;
    if (v.x == 0 && random() % 2 == 0) v.x = -0.0;
  }
  Groups expected;
  std::vector<bool> grouped(vertices.size(), false);
  for (size_t i = 0; i < vertices.size(); ++i) {
    if (grouped[i]) continue;
    std::vector<size_t> members;
    for (size_t k = i; k < vertices.size(); ++k) {
      if (vertices[k].x == vertices[i].x && vertices[k].y == vertices[i].y) {
        members.push_back(k);
        grouped[k] = true;
      }
    }
    if (members.size() >= 2) expected.push_back(members);
  }
  ASSERT_GT(expected.size(), 500u);
  EXPECT_EQ(Grouped(vertices, 8), expected);
  EXPECT_EQ(Grouped(vertices, 0), expected);  // every probe past the limit: sorted
  EXPECT_TRUE(Grouped({}, 8).empty());
}

}  // namespace
