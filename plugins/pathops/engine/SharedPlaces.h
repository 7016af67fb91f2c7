// The places that two or more of a path's vertices share, found by hashing their
// coordinates: one pass over the vertices, where sorting them all by place costs a
// logarithm more and only a few places are ever shared.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PathEngineRecords.h"

class SharedPlaces {
 public:
  // Groups the items by the place of the vertex each stands for (equal x and y) and
  // calls visit(members) for every place that two or more stand at, with the positions
  // of those items in ascending order; places come in the order of their first items.
  template <typename Item, typename VertexOf, typename Visit>
  void ForEach(const std::vector<Item>& items, VertexOf&& vertexOf, Visit&& visit) {
    const size_t n = items.size();
    size_t slots = 16;
    while (slots < 2 * n) slots *= 2;
    firstAt_.assign(slots, kNone);
    following_.assign(n, kNone);
    last_.resize(n);
    shared_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
      const ClipVertex& v = *vertexOf(items[i]);
      for (size_t slot = Hash(v.x, v.y) & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
        const size_t first = firstAt_[slot];
        if (first == kNone) {
          firstAt_[slot] = i;
          last_[i] = i;
          break;
        }
        const ClipVertex& w = *vertexOf(items[first]);
        if (w.x == v.x && w.y == v.y) {
          following_[last_[first]] = i;
          last_[first] = i;
          shared_[first] = 1;
          break;
        }
      }
    }
    for (size_t i = 0; i < n; ++i) {
      if (shared_[i] == 0) continue;
      members_.clear();
      for (size_t k = i; k != kNone; k = following_[k]) members_.push_back(k);
      visit(static_cast<const std::vector<size_t>&>(members_));
    }
  }

 private:
  static constexpr size_t kNone = ~size_t{0};

  static uint64_t Hash(double x, double y) {
    // Adding zero makes -0 and +0, which compare equal, hash alike.
    uint64_t h = std::bit_cast<uint64_t>(x + 0.0) * 0x9e3779b97f4a7c15ull;
    h ^= std::bit_cast<uint64_t>(y + 0.0) + 0x7f4a7c159e3779b9ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 29);
  }

  std::vector<size_t> firstAt_;    // per slot: the first item at the slot's place
  std::vector<size_t> following_;  // per item: the next item at its place
  std::vector<size_t> last_;       // per first item: the last item at its place so far
  std::vector<uint8_t> shared_;    // per first item: whether another stands at its place
  std::vector<size_t> members_;
};
