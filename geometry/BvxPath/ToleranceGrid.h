// An index of points by the cells of a square grid, for the searches that ask "which
// stored points lie within a tolerance of this one, in both coordinates": the crossing
// graph's node lookup and the de-duplication of intersection parameters. Without it each
// search scans every stored point, and dense input with many crossings pays for the square
// of their number.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BvxPrimitive/Point.h"

namespace bvx {

class ToleranceGrid {
 public:
  // `tolerance` is the largest coordinate difference a search must find; `magnitude` the
  // largest absolute coordinate expected. Cells are at least four times the tolerance, so
  // that the points within the tolerance of a query lie in the two cells per axis on the
  // query's side of its cell's middle, with a quarter cell to spare for the rounding of the
  // cell arithmetic; and at least magnitude · 2^-40, so that cell numbers stay far inside
  // the 64-bit range.
  ToleranceGrid(double tolerance, double magnitude) {
    mCell = 4 * tolerance;
    const double finest = std::fabs(magnitude) * 0x1p-40;
    if (finest > mCell) mCell = finest;
    // A NaN or non-positive tolerance finds nothing; any cell size serves.
    if (!(mCell > 0)) mCell = 0x1p-1022;
  }

  // Makes room for ids below `count`, in as many cells: dense input files hundreds of
  // thousands of points, and growing the table step by step would file them all again and
  // again.
  void reserve(std::size_t count) {
    if (count == 0) return;
    if (mNext.size() < count) mNext.resize(count, -1);
    std::size_t slots = mSlots.empty() ? 64 : mSlots.size();
    while (!fits(count, slots)) slots *= 2;
    if (slots > mSlots.size()) rehash(slots);
  }

  void insert(const Point& point, int id) {
    if (static_cast<std::size_t>(id) >= mNext.size())
      mNext.resize(static_cast<std::size_t>(id) + 1, -1);
    Key key;
    if (!keyOf(point, key)) {
      mUnindexed.push_back(id);
      return;
    }
    if (!fits(mCellCount + 1, mSlots.size())) grow();
    const std::uint64_t hash = hashOf(key);
    Slot& slot = slotFor(hash);
    if (slot.head < 0) {
      slot.hash = hash;
      ++mCellCount;
    }
    mNext[static_cast<std::size_t>(id)] = slot.head;
    slot.head = id;
  }

  // Calls visit(id) for every stored id that may lie within the tolerance of the point:
  // those in the four cells nearest to it, and those whose points have no cell (non-finite
  // or beyond the expected magnitude), which the caller's own test then rejects or accepts.
  // Gives back the table's memory; the grid is empty afterwards.
  void release() {
    mSlots = std::vector<Slot>();
    mNext = std::vector<int>();
    mUnindexed = std::vector<int>();
    mCellCount = 0;
  }

  template <class Visit>
  void forEachCandidate(const Point& point, Visit&& visit) const {
    for (const int id : mUnindexed) visit(id);
    if (mCellCount == 0) return;
    Key key;
    if (!keyOf(point, key)) {
      for (const Slot& slot : mSlots) visitChain(slot.head, visit);
      return;
    }
    const std::int64_t otherX = point.x / mCell - static_cast<double>(key.x) < 0.5 ? -1 : 1;
    const std::int64_t otherY = point.y / mCell - static_cast<double>(key.y) < 0.5 ? -1 : 1;
    for (const std::int64_t dx : {std::int64_t{0}, otherX}) {
      for (const std::int64_t dy : {std::int64_t{0}, otherY}) {
        visitChain(find({key.x + dx, key.y + dy}), visit);
      }
    }
  }

 private:
  struct Key {
    std::int64_t x;
    std::int64_t y;
  };
  // One cell of the open-addressed table: the hash of its key and the newest id filed there
  // (-1 for an empty slot); older ids follow through mNext. Cells are told apart by the
  // hash alone, which keeps the table small for dense input: two cells that hash alike
  // share one chain, and their ids are only more candidates, which every caller tests.
  struct Slot {
    std::uint64_t hash = 0;
    int head = -1;
  };

  // Whether so many cells leave the table at most half full, which keeps probes short.
  static bool fits(std::size_t cells, std::size_t slots) { return 2 * cells <= slots; }

  // Cell numbers beyond this are not trusted to keep neighbours apart by one.
  static constexpr double largestCell = 0x1p52;

  bool keyOf(const Point& point, Key& key) const {
    const double cx = std::floor(point.x / mCell);
    const double cy = std::floor(point.y / mCell);
    if (!(std::fabs(cx) < largestCell && std::fabs(cy) < largestCell)) return false;
    key = {static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy)};
    return true;
  }

  static std::uint64_t hashOf(const Key& key) {
    // Neighbouring cells must land far apart, or the probing of the table runs long.
    std::uint64_t h = static_cast<std::uint64_t>(key.x) * 0x9E3779B97F4A7C15ULL +
                      static_cast<std::uint64_t>(key.y);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBULL;
    h ^= h >> 31;
    return h;
  }

  Slot& slotFor(std::uint64_t hash) {
    std::size_t at = static_cast<std::size_t>(hash) & (mSlots.size() - 1);
    while (mSlots[at].head >= 0 && mSlots[at].hash != hash) at = (at + 1) & (mSlots.size() - 1);
    return mSlots[at];
  }

  int find(const Key& key) const {
    const std::uint64_t hash = hashOf(key);
    std::size_t at = static_cast<std::size_t>(hash) & (mSlots.size() - 1);
    while (mSlots[at].head >= 0) {
      if (mSlots[at].hash == hash) return mSlots[at].head;
      at = (at + 1) & (mSlots.size() - 1);
    }
    return -1;
  }

  void grow() { rehash(mSlots.empty() ? 64 : mSlots.size() * 2); }

  void rehash(std::size_t slotCount) {
    std::vector<Slot> old = std::move(mSlots);
    mSlots.assign(slotCount, Slot{});
    for (const Slot& slot : old) {
      if (slot.head >= 0) slotFor(slot.hash) = slot;
    }
  }

  template <class Visit>
  void visitChain(int id, Visit& visit) const {
    while (id >= 0) {
      visit(id);
      id = mNext[static_cast<std::size_t>(id)];
    }
  }

  double mCell;
  std::vector<Slot> mSlots;
  std::size_t mCellCount = 0;
  // The next older id in the same cell, by id; -1 ends a chain.
  std::vector<int> mNext;
  std::vector<int> mUnindexed;
};

}  // namespace bvx
