#include "BoxGrid.h"

#include <algorithm>
#include <cmath>

namespace {
// About one cell per box, square as the boxes' span allows, and no more listed boxes
// than this many per box (beyond the one per cell that boxes spanning a cell or two
// each make).
constexpr size_t kListedPerBox = 4;
constexpr uint32_t kMostCellsAlong = 4096;

uint32_t CellsAlong(double span, double cellSide) {
  if (!(span > 0) || !(cellSide > 0)) return 1;
  return static_cast<uint32_t>(std::clamp(std::ceil(span / cellSide), 1.0, static_cast<double>(kMostCellsAlong)));
}
}  // namespace

bool BoxGrid::Build(const std::vector<BoxIndex::Box>& boxes) {
  mBoxes.clear();
  mStart.clear();
  if (boxes.empty()) return false;
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (const BoxIndex::Box& b : boxes) {
    if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) || !std::isfinite(b.maxY))
      return false;
    minX = std::min(minX, b.minX), minY = std::min(minY, b.minY);
    maxX = std::max(maxX, b.maxX), maxY = std::max(maxY, b.maxY);
  }
  const double width = maxX - minX, height = maxY - minY;
  if (!std::isfinite(width) || !std::isfinite(height)) return false;
  const double side = std::sqrt(width * height / static_cast<double>(boxes.size()));
  // (Boxes along a line: as many cells along it as boxes.)
  const double cellSide = side > 0 ? side : std::max(width, height) / static_cast<double>(boxes.size());
  mColumns = CellsAlong(width, cellSide);
  mRows = CellsAlong(height, cellSide);
  mMinX = minX, mMinY = minY;
  mColumnScale = width > 0 ? mColumns / width : 0;
  mRowScale = height > 0 ? mRows / height : 0;
  mLastColumn = mColumns - 1, mLastRow = mRows - 1;
  const size_t cells = size_t{mColumns} * mRows;
  const size_t mostListed = kListedPerBox * boxes.size() + cells;
  size_t listed = 0;
  for (const BoxIndex::Box& b : boxes) {
    listed += size_t{ColumnOf(b.maxX) - ColumnOf(b.minX) + 1} * (RowOf(b.maxY) - RowOf(b.minY) + 1);
    if (listed > mostListed) return false;
  }
  mStart.assign(cells + 1, 0);
  // Each box's cells, worked out once for both passes.
  std::pmr::vector<CellSpan> spans(boxes.size(), mStart.get_allocator());
  for (size_t i = 0; i < boxes.size(); ++i) {
    const BoxIndex::Box& b = boxes[i];
    const CellSpan span{ColumnOf(b.minX), ColumnOf(b.maxX), RowOf(b.minY), RowOf(b.maxY)};
    spans[i] = span;
    for (uint32_t row = span.firstRow; row <= span.lastRow; ++row)
      for (uint32_t column = span.firstColumn; column <= span.lastColumn; ++column)
        ++mStart[row * mColumns + column + 1];
  }
  for (size_t cell = 0; cell < cells; ++cell) mStart[cell + 1] += mStart[cell];
  mBoxes.resize(listed);
  std::pmr::vector<uint32_t> filled(mStart.begin(), mStart.end() - 1, mStart.get_allocator());
  for (size_t i = 0; i < boxes.size(); ++i) {
    const CellSpan& span = spans[i];
    for (uint32_t row = span.firstRow; row <= span.lastRow; ++row)
      for (uint32_t column = span.firstColumn; column <= span.lastColumn; ++column)
        mBoxes[filled[row * mColumns + column]++] = boxes[i];
  }
  return true;
}
