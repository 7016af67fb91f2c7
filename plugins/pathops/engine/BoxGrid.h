// Equal cells over the boxes of many small contours, each cell listing the boxes over
// it: a query about a point costs the few boxes over its cell. The contours of a dense
// crossing's result are thousands of small holes in strips side by side, whose boxes
// overlap their neighbours'; a tree over them passes down many branches for every point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <type_traits>
#include <vector>

#include "BoxIndex.h"

class BoxGrid {
 public:
  explicit BoxGrid(std::pmr::memory_resource* memory) : mStart(memory), mBoxes(memory) {}

  // Lists the boxes over the cells. False, listing nothing, when a box is not finite or
  // the boxes would be listed over too many cells (large ones over small ones), where a
  // tree serves better.
  bool Build(const std::vector<BoxIndex::Box>& boxes);

  // Calls visit(id) once for every box that meets [minX, maxX] x [minY, maxY] (closed),
  // until visit answers false when it answers at all.
  template <typename Visit>
  void Query(double minX, double minY, double maxX, double maxY, Visit&& visit) const {
    if (mBoxes.empty()) return;
    const uint32_t firstColumn = ColumnOf(minX), lastColumn = ColumnOf(maxX);
    const uint32_t firstRow = RowOf(minY), lastRow = RowOf(maxY);
    for (uint32_t row = firstRow; row <= lastRow; ++row) {
      for (uint32_t column = firstColumn; column <= lastColumn; ++column) {
        const uint32_t cell = row * mColumns + column;
        for (uint32_t k = mStart[cell]; k < mStart[cell + 1]; ++k) {
          const BoxIndex::Box& b = mBoxes[k];
          if (!(b.minX <= maxX && b.maxX >= minX && b.minY <= maxY && b.maxY >= minY)) continue;
          // A box over several of the cells asked is answered from the first of them
          // that both span only.
          if ((column != firstColumn && ColumnOf(b.minX) != column) || (row != firstRow && RowOf(b.minY) != row))
            continue;
          if constexpr (std::is_same_v<decltype(visit(b.id)), bool>) {
            if (!visit(b.id)) return;
          } else {
            visit(b.id);
          }
        }
      }
    }
  }

 private:
  struct CellSpan {
    uint32_t firstColumn, lastColumn, firstRow, lastRow;
  };
  uint32_t ColumnOf(double x) const { return CellOf(x, mMinX, mColumnScale, mLastColumn); }
  uint32_t RowOf(double y) const { return CellOf(y, mMinY, mRowScale, mLastRow); }
  // The cell v falls in along one axis; values outside the boxes' span fall in the end
  // cells. Monotone in v, so that a box and a query that share a value share its cell.
  static uint32_t CellOf(double v, double low, double scale, double last) {
    const double at = (v - low) * scale;
    return at >= 0 ? static_cast<uint32_t>(at < last ? at : last) : 0;
  }

  double mMinX = 0, mMinY = 0, mColumnScale = 0, mRowScale = 0;
  double mLastColumn = 0, mLastRow = 0;  // the last cell along each axis
  uint32_t mColumns = 0, mRows = 0;
  std::pmr::vector<uint32_t> mStart;       // per cell, row by row, where its boxes begin; one more at the end
  std::pmr::vector<BoxIndex::Box> mBoxes;  // the boxes over each cell, cell by cell
};
