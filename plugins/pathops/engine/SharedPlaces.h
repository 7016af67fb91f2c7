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

// An open-addressed table of item positions keyed by place: the slot of the first item
// at a place, found by probing from the place's hash. Places made to collide in the hash
// would make the probing quadratic, so finding a slot for insertion gives up past
// `probesPerItem` probes per item on average (the callers then fall back on sorting).
class PlaceSlots {
 public:
  static constexpr uint32_t kEmpty = ~uint32_t{0};

  explicit PlaceSlots(std::pmr::memory_resource* memory) : mSlots(memory) {}

  // Empties the table for up to `items` items.
  void Reset(size_t items, size_t probesPerItem) {
    size_t slots = 16;
    while (slots < 2 * items) slots *= 2;
    mSlots.assign(slots, kEmpty);
    mProbeLimit = probesPerItem * items;
    mProbes = 0;
  }

  // The slot of the first item at (x, y), as isAt(item) tells, or the empty slot where it
  // would go; null once the probes run out.
  template <typename IsAt>
  uint32_t* SlotFor(double x, double y, IsAt&& isAt) {
    const size_t mask = mSlots.size() - 1;
    for (size_t slot = HashOfPlace(x, y) & mask;; slot = (slot + 1) & mask) {
      if (++mProbes > mProbeLimit) return nullptr;
      uint32_t& held = mSlots[slot];
      if (held == kEmpty || isAt(held)) return &held;
    }
  }

  // The first item at (x, y), or kEmpty; a lookup, not counted among the probes.
  template <typename IsAt>
  uint32_t Find(double x, double y, IsAt&& isAt) const {
    const size_t mask = mSlots.size() - 1;
    for (size_t slot = HashOfPlace(x, y) & mask;; slot = (slot + 1) & mask) {
      const uint32_t held = mSlots[slot];
      if (held == kEmpty || isAt(held)) return held;
    }
  }

 private:
  std::pmr::vector<uint32_t> mSlots;
  size_t mProbeLimit = 0;
  size_t mProbes = 0;
};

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
  template <typename Items, typename VertexOf, typename Visit>
  void ForEach(const Items& items, VertexOf&& vertexOf, Visit&& visit) {
    const uint32_t n = static_cast<uint32_t>(items.size());
    mFirstAt.Reset(n, mProbesPerItem);
    mFollowing.assign(n, kNone);
    mLast.resize(n);
    mShared.assign(n, 0);
    for (uint32_t i = 0; i < n; ++i) {
      const auto& v = *vertexOf(items[i]);
      uint32_t* const slot = mFirstAt.SlotFor(v.x, v.y, [&](uint32_t first) {
        const auto& w = *vertexOf(items[first]);
        return w.x == v.x && w.y == v.y;
      });
      if (slot == nullptr) {
        ForEachBySorting(items, vertexOf, visit);
        return;
      }
      const uint32_t first = *slot;
      if (first == PlaceSlots::kEmpty) {
        *slot = i;
        mLast[i] = i;
        continue;
      }
      mFollowing[mLast[first]] = i;
      mLast[first] = i;
      mShared[first] = 1;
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
  template <typename Items, typename VertexOf, typename Visit>
  void ForEachBySorting(const Items& items, VertexOf& vertexOf, Visit& visit) {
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

  PlaceSlots mFirstAt;                    // the first item at each place
  std::pmr::vector<uint32_t> mFollowing;  // per item: the next item at its place
  std::pmr::vector<uint32_t> mLast;       // per first item: the last item at its place so far
  std::pmr::vector<uint8_t> mShared;      // per first item: whether another stands at its place
  std::vector<size_t> mMembers;
  size_t mProbesPerItem;
};
