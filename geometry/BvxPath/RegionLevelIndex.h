// The search structure of the region tree's building: which regions of one level of the
// tree may take a new region. A region X takes a new region R only when the containment
// test gets past its first step one way or the other: X's bounds shrunk by the tolerance
// lie in R's bounds (R encloses X), or R's shrunk bounds lie in X's (X encloses R, or the
// two coincide). Every other region of the level answers "outside" both ways at once, so
// a level is searched only for those two kinds:
//
// - Regions that R may enclose. Regions are placed by increasing minX, so every region of
//   the level has a minX no greater than R's, and its shrunk minX, which must reach R's
//   minX, is no greater than R's minX plus the tolerance: the regions filed by their
//   shrunk minX within that narrow range.
// - Regions that may enclose R: their bounds hold the minimum corner of R's shrunk bounds.
//   Each region is filed on a grid of cells about its own size, one grid for each scale of
//   cells, each four times the one before, so that a point meets one cell of each scale
//   however large or small the regions around it are.
//
// Dense input makes levels of tens of thousands of regions, long thin ones among many
// small ones, and each region is offered to several levels: a search that looked through
// a whole level, or through every large region of it, would make the building quadratic
// in the crossings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "BvxPath/BoundaryContainment.h"

namespace bvx {

// The cell sizes that the indexes of one tree share, and the tolerance of its containment
// tests: the finest cells about the size of a typical region, each further scale's four
// times the one before.
class RegionIndexScales {
 public:
  using Edges = PreparedBoundary::Edges;

  // `sizes`: the largest dimension of each region with finite bounds; `magnitude`: the
  // largest coordinate any of them reaches.
  RegionIndexScales(std::vector<double> sizes, double magnitude, double tolerance);

  double tolerance() const { return mTolerance; }
  // The scale whose cells are at least as large as the box; none for a box whose cells
  // would have no numbers.
  std::optional<int> scaleOf(const Edges& box) const;
  // The cell number of a coordinate at a scale; none when it has none.
  std::optional<std::int64_t> cellOf(double coordinate, int scale) const;

 private:
  // A region is filed at the scale of the smallest cells at least its size, so that it
  // covers four cells at most: larger steps between scales would mean fewer cells for a
  // search to look up, more regions in each.
  static constexpr double scaleStep = 4;
  // The finest cells are never smaller than 2^-40 of the largest coordinate, so that 21
  // scales hold every finite box; the rest is a guard against rounding.
  static constexpr std::size_t mostScales = 32;

  double mTolerance;
  std::vector<double> mCellSizes;
  std::vector<double> mInverseCellSizes;
};

// The regions of one level, filed for the two searches. A region that leaves the level
// stays filed: the caller passes over it.
class RegionLevelIndex {
 public:
  // `prepared[leaf]` is the boundary of each leaf, as the containment test sees it.
  void file(std::size_t leaf, std::vector<PreparedBoundary>& prepared,
            const RegionIndexScales& scales);

  // Appends to `found` every filed region that may take the region `added`, and perhaps a
  // few others, some possibly more than once, in no particular order. Answers how many
  // filed regions it looked at.
  std::size_t candidates(std::size_t added, std::vector<PreparedBoundary>& prepared,
                         const RegionIndexScales& scales, std::vector<std::size_t>& found) const;

 private:
  // The regions filed in the cells of one scale: the cells in a table of open addressing,
  // each holding the last region filed in it, and each region filed with the one filed in
  // its cell before it. A list of its own for every cell would cost two allocations each,
  // more than the rest of the filing.
  class Cells {
   public:
    void add(std::uint64_t key, std::size_t leaf);
    // Calls visit(leaf) for every region filed in the cell, the last filed first.
    template <class Visit>
    void forEachIn(std::uint64_t key, Visit&& visit) const {
      if (mSlots.empty()) return;
      const std::size_t mask = mSlots.size() - 1;
      for (std::size_t slot = slotOf(key);; slot = (slot + 1) & mask) {
        const Slot& found = mSlots[slot];
        if (found.last == 0) return;
        if (found.key != key) continue;
        for (std::size_t entry = found.last; entry != 0;) {
          const Entry& filed = mEntries[entry - 1];
          visit(filed.leaf);
          entry = filed.previous;
        }
        return;
      }
    }

   private:
    // The cell's key, and its last region's entry number plus one; 0 for an empty slot.
    struct Slot {
      std::uint64_t key;
      std::size_t last;
    };
    // A filed region, and the entry number plus one of the region filed in its cell
    // before it; 0 for none.
    struct Entry {
      std::size_t leaf;
      std::size_t previous;
    };

    std::size_t slotOf(std::uint64_t key) const;
    // Doubles the table, refiling the cells.
    void grow();

    std::vector<Slot> mSlots;
    std::size_t mCellCount = 0;
    std::vector<Entry> mEntries;
  };
  struct Scale {
    int scale;
    Cells cells;
  };

  Cells& cellsAt(int scale);

  // By the minX of their shrunk bounds; none with a NaN one, which no region encloses.
  std::multimap<double, std::size_t> mByShrunkMinX;
  // The scales that hold a region, in the order they were first used: few.
  std::vector<Scale> mScales;
  // Regions whose bounds have no cell numbers (not finite): looked at by every search.
  std::vector<std::size_t> mUnfiled;
};

}  // namespace bvx
