// The box index against a plain scan: every query answers exactly the boxes that meet
// it, on indexes large enough that their boxes are ordered by dealing rather than by
// comparison, with many boxes of one centre (equal keys) among them; built from the
// boxes sorted, as given, and in runs (empty ones and runs of one among them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "BoxIndex.h"
#include "support/BoxesMeetingByScan.h"

namespace {

TEST(BoxIndex, QueriesAnswerWhatAPlainScanFinds) {
  std::mt19937 random(20261218);
  auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
  for (const uint32_t count : {7u, 900u, 5000u}) {
    std::vector<BoxIndex::Box> boxes;
    for (uint32_t i = 0; i < count; ++i) {
      if (i % 5 == 4) {  // a copy of an earlier box: the same key
        BoxIndex::Box copy = boxes[random() % boxes.size()];
        copy.id = i;
        boxes.push_back(copy);
        continue;
      }
      const double x = uniform(-1e4, 1e4), y = uniform(-1e4, 1e4);
      boxes.push_back({x, y, x + uniform(0, 300), y + uniform(0, 300), i});
    }
    std::vector<uint32_t> runStart{0};
    while (runStart.back() < count) {
      const uint32_t length = random() % 4 == 0 ? 0 : 1 + random() % 40;
      runStart.push_back(std::min(count, runStart.back() + length));
    }
    runStart.push_back(count);
    BoxIndex sorted, given, runs;
    sorted.Build(boxes);
    given.BuildInGivenOrder(boxes.data(), boxes.size());
    runs.BuildByRuns(boxes, runStart);
    const std::pair<const char*, const BoxIndex*> builds[] = {{"sorted", &sorted}, {"given", &given}, {"runs", &runs}};
    for (const auto& [build, built] : builds) {
      const BoxIndex& index = *built;
      for (int k = 0; k < 200; ++k) {
        const double x = uniform(-1.1e4, 1.1e4), y = uniform(-1.1e4, 1.1e4);
        const BoxIndex::Box q{x, y, x + uniform(0, 2000), y + uniform(0, 2000), 0};
        std::vector<uint32_t> found;
        index.Query(q.minX, q.minY, q.maxX, q.maxY, [&](uint32_t id) { found.push_back(id); });
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, BoxesMeetingByScan(boxes, q)) << count << " boxes, " << build << ", query " << k;
        ASSERT_EQ(index.Meets(q.minX, q.minY, q.maxX, q.maxY), !found.empty());
      }
    }
  }
}

// The boxes gathered for one region answer for boxes inside it as the index does, and
// for boxes reaching out of it too, whether the region meets a few boxes (asked one by
// one) or more than are gathered (asked of the index).
TEST(BoxIndex, NearbyBoxesAnswerWhatAPlainScanFinds) {
  std::mt19937 random(20261225);
  auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
  std::vector<BoxIndex::Box> boxes;
  for (uint32_t i = 0; i < 3000; ++i) {
    const double x = uniform(-1e4, 1e4), y = uniform(-1e4, 1e4);
    boxes.push_back({x, y, x + uniform(0, 200), y + uniform(0, 200), i});
  }
  BoxIndex index;
  index.Build(boxes);
  // Regions meeting none to over a hundred boxes (about 0.3, 1.5, 20, 50, 125).
  for (const double side : {10.0, 400.0, 1500.0, 2500.0, 4000.0}) {
    for (int r = 0; r < 20; ++r) {
      const double x = uniform(-1e4, 1e4), y = uniform(-1e4, 1e4);
      BoxIndex::Nearby nearby;
      nearby.Gather(index, x, y, x + side, y + side);
      for (int k = 0; k < 100; ++k) {
        // Mostly inside the region, some reaching out of it.
        const double qx = uniform(x, x + side), qy = uniform(y, y + side);
        const double reach = k % 4 == 3 ? side : side / 10;
        const BoxIndex::Box q{qx, qy, qx + uniform(0, reach), qy + uniform(0, reach), 0};
        const bool expected = !BoxesMeetingByScan(boxes, q).empty();
        ASSERT_EQ(nearby.Meets(q.minX, q.minY, q.maxX, q.maxY), expected)
            << "region side " << side << ", region " << r << ", query " << k;
      }
      const BoxIndex::Box region{x, y, x + side, y + side, 0};
      ASSERT_EQ(nearby.Empty(), BoxesMeetingByScan(boxes, region).empty()) << "region side " << side;
    }
  }
}

}  // namespace
