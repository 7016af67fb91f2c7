// The places that two or more of a path's vertices share, found by hashing their
// coordinates: one pass over the vertices, where sorting them all by place costs a
// logarithm more and only a few places are ever shared.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <utility>
#include <vector>

#include "PathEngineRecords.h"

// A hash of a place for tables keyed by coordinates compared with ==.
inline uint64_t HashOfPlace(double x, double y) {
  // Adding zero makes -0 and +0, which compare equal, hash alike.
  uint64_t h = std::bit_cast<uint64_t>(x + 0.0) * 0x9e3779b97f4a7c15ull;
  h ^= std::bit_cast<uint64_t>(y + 0.0) + 0x7f4a7c159e3779b9ull + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xbf58476d1ce4e5b9ull;
  return h ^ (h >> 29);
}

class SharedPlaces {
 public:
  // Past `probesPerItem` probes of the hash per item on average, the items are grouped
  // by sorting them instead. The work lists come from `memory`: on an operation's
  // scratch one grouping works in the pages the stage before it gave back.
  explicit SharedPlaces(size_t probesPerItem = kProbesPerItem,
                        std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : mFirstAt(memory), mFollowing(memory), mLast(memory), mShared(memory), mProbesPerItem(probesPerItem) {}
  explicit SharedPlaces(std::pmr::memory_resource* memory) : SharedPlaces(kProbesPerItem, memory) {}

  // Groups the items by the place each stands for (equal x and y of the vertex, or the
  // record with x and y, that vertexOf answers a pointer to) and
  // calls visit(members) for every place that two or more stand at, with the positions
  // of those items in ascending order; places come in the order of their first items.
  template <typename Item, typename VertexOf, typename Visit>
  void ForEach(const std::vector<Item>& items, VertexOf&& vertexOf, Visit&& visit) {
    const uint32_t n = static_cast<uint32_t>(items.size());
    size_t slots = 16;
    while (slots < 2 * size_t{n}) slots *= 2;
    // Places made to collide in the hash would make the probing quadratic.
    const size_t probeLimit = mProbesPerItem * size_t{n};
    size_t probes = 0;
    mFirstAt.assign(slots, kNone);
    mFollowing.assign(n, kNone);
    mLast.resize(n);
    mShared.assign(n, 0);
    for (uint32_t i = 0; i < n; ++i) {
      const auto& v = *vertexOf(items[i]);
      for (size_t slot = HashOfPlace(v.x, v.y) & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
        if (++probes > probeLimit) {
          ForEachBySorting(items, vertexOf, visit);
          return;
        }
        const uint32_t first = mFirstAt[slot];
        if (first == kNone) {
          mFirstAt[slot] = i;
          mLast[i] = i;
          break;
        }
        const auto& w = *vertexOf(items[first]);
        if (w.x == v.x && w.y == v.y) {
          mFollowing[mLast[first]] = i;
          mLast[first] = i;
          mShared[first] = 1;
          break;
        }
      }
    }
    for (uint32_t i = 0; i < n; ++i) {
      if (mShared[i] == 0) continue;
      mMembers.clear();
      for (uint32_t k = i; k != kNone; k = mFollowing[k]) mMembers.push_back(k);
      visit(static_cast<const std::vector<size_t>&>(mMembers));
    }
  }

 private:
  // The same groups, in the same order, from the items sorted by place.
  template <typename Item, typename VertexOf, typename Visit>
  void ForEachBySorting(const std::vector<Item>& items, VertexOf& vertexOf, Visit& visit) {
    std::vector<uint32_t> order(items.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    auto place = [&](uint32_t i) -> const auto& { return *vertexOf(items[i]); };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const auto &p = place(a), &q = place(b);
      if (p.x != q.x) return p.x < q.x;
      if (p.y != q.y) return p.y < q.y;
      return a < b;
    });
    std::vector<std::pair<uint32_t, uint32_t>> runs;  // (begin, end) in order, for places shared
    for (size_t begin = 0; begin < order.size();) {
      size_t end = begin + 1;
      while (end < order.size() && place(order[end]).x == place(order[begin]).x &&
             place(order[end]).y == place(order[begin]).y)
        ++end;
      if (end - begin >= 2) runs.emplace_back(static_cast<uint32_t>(begin), static_cast<uint32_t>(end));
      begin = end;
    }
    std::sort(runs.begin(), runs.end(), [&](const auto& a, const auto& b) { return order[a.first] < order[b.first]; });
    for (const auto& [begin, end] : runs) {
      mMembers.assign(order.begin() + begin, order.begin() + end);
      visit(static_cast<const std::vector<size_t>&>(mMembers));
    }
  }

  static constexpr size_t kProbesPerItem = 8;
  // Positions are 32-bit: four billion vertices would outgrow any memory long before.
  static constexpr uint32_t kNone = ~uint32_t{0};

  std::pmr::vector<uint32_t> mFirstAt;    // per slot: the first item at the slot's place
  std::pmr::vector<uint32_t> mFollowing;  // per item: the next item at its place
  std::pmr::vector<uint32_t> mLast;       // per first item: the last item at its place so far
  std::pmr::vector<uint8_t> mShared;      // per first item: whether another stands at its place
  std::vector<size_t> mMembers;
  size_t mProbesPerItem;
};
