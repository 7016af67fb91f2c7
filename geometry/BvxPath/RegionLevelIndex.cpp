// The two searches of a level of the region tree under construction: by the shrunk minX of
// its regions, and by a grid per scale of their bounds.
#include "BvxPath/RegionLevelIndex.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace bvx {

namespace {

std::uint64_t cellKey(std::int64_t x, std::int64_t y) {
  return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(y);
}

// As boundaryContainment compares the edges in its first step: inner within outer.
bool edgesWithin(const PreparedBoundary::Edges& inner, const PreparedBoundary::Edges& outer) {
  return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY &&
         inner.maxY <= outer.maxY;
}

bool anyNaN(const PreparedBoundary::Edges& edges) {
  return std::isnan(edges.minX) || std::isnan(edges.minY) || std::isnan(edges.maxX) ||
         std::isnan(edges.maxY);
}

}  // namespace

RegionIndexScales::RegionIndexScales(std::vector<double> sizes, double magnitude, double tolerance)
    : mTolerance(tolerance) {
  double cell = 0;
  if (!sizes.empty()) {
    const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
    std::nth_element(sizes.begin(), middle, sizes.end());
    cell = *middle;
  }
  // A cell holds a region and the tolerance around it, and is never so fine that the cell
  // numbers of the largest coordinates leave the range where they are exact.
  cell = std::fmax(cell, 2 * tolerance);
  double finest = std::fmax(cell, magnitude * 0x1p-40);
  if (!(finest > 0) || !std::isfinite(finest)) finest = 1;
  // Up to cells that hold every box of these regions, whose coordinates are at most the
  // magnitude.
  for (double size = finest; mCellSizes.size() < mostScales; size *= scaleStep) {
    mCellSizes.push_back(size);
    mInverseCellSizes.push_back(1 / size);
    if (!(size < 2 * magnitude)) break;
  }
}

std::optional<int> RegionIndexScales::scaleOf(const Edges& box) const {
  const double size = std::fmax(box.maxX - box.minX, box.maxY - box.minY);
  if (!std::isfinite(size)) return std::nullopt;
  for (int scale = 0; scale < static_cast<int>(mCellSizes.size()); ++scale) {
    if (size <= mCellSizes[static_cast<std::size_t>(scale)]) return scale;
  }
  return std::nullopt;
}

std::optional<std::int64_t> RegionIndexScales::cellOf(double coordinate, int scale) const {
  // Filing and search number cells alike, and multiplying by a positive number keeps the
  // order of coordinates, so a box holds the cells of the points it holds.
  const double cell = std::floor(coordinate * mInverseCellSizes[static_cast<std::size_t>(scale)]);
  // Well inside the range of exact integers, and false for NaN.
  if (!(std::fabs(cell) < 0x1p52)) return std::nullopt;
  return static_cast<std::int64_t>(cell);
}

std::size_t RegionLevelIndex::Cells::slotOf(std::uint64_t key) const {
  // The cell keys of neighbouring cells differ in few bits: mixed, so that the slot, taken
  // from the top bits, depends on all of them.
  std::uint64_t mixed = key ^ (key >> 31);
  mixed *= 0xBF58476D1CE4E5B9ULL;
  mixed ^= mixed >> 29;
  return static_cast<std::size_t>(mixed & (mSlots.size() - 1));
}

void RegionLevelIndex::Cells::grow() {
  std::vector<Slot> old = std::move(mSlots);
  mSlots.assign(old.empty() ? 16 : 2 * old.size(), Slot{0, 0});
  const std::size_t mask = mSlots.size() - 1;
  for (const Slot& cell : old) {
    if (cell.last == 0) continue;
    std::size_t slot = slotOf(cell.key);
    while (mSlots[slot].last != 0) slot = (slot + 1) & mask;
    mSlots[slot] = cell;
  }
}

void RegionLevelIndex::Cells::add(std::uint64_t key, std::size_t leaf) {
  // At most half the slots taken: probes stay short.
  if (2 * (mCellCount + 1) > mSlots.size()) grow();
  const std::size_t mask = mSlots.size() - 1;
  std::size_t slot = slotOf(key);
  while (mSlots[slot].last != 0 && mSlots[slot].key != key) slot = (slot + 1) & mask;
  Slot& cell = mSlots[slot];
  if (cell.last == 0) {
    cell.key = key;
    ++mCellCount;
  }
  mEntries.push_back({leaf, cell.last});
  cell.last = mEntries.size();
}

RegionLevelIndex::Cells& RegionLevelIndex::cellsAt(int scale) {
  const auto found = std::find_if(mScales.begin(), mScales.end(),
                                  [scale](const Scale& s) { return s.scale == scale; });
  if (found != mScales.end()) return found->cells;
  mScales.push_back({scale, {}});
  return mScales.back().cells;
}

void RegionLevelIndex::file(std::size_t leaf, std::vector<PreparedBoundary>& prepared,
                            const RegionIndexScales& scales) {
  const PreparedBoundary::Reaches& reaches = prepared[leaf].reaches(scales.tolerance());
  // Bounds with a NaN edge pass no comparison: such a region takes no other.
  if (anyNaN(reaches.bounds)) return;
  if (!std::isnan(reaches.shrunk.minX)) mByShrunkMinX.emplace(reaches.shrunk.minX, leaf);
  const PreparedBoundary::Edges& b = reaches.bounds;
  const std::optional<int> scale = scales.scaleOf(b);
  if (scale) {
    const auto x0 = scales.cellOf(b.minX, *scale);
    const auto x1 = scales.cellOf(b.maxX, *scale);
    const auto y0 = scales.cellOf(b.minY, *scale);
    const auto y1 = scales.cellOf(b.maxY, *scale);
    // A box no larger than the cells covers two of them along each side, three at most
    // for rounding.
    if (x0 && x1 && y0 && y1 && *x1 - *x0 < 3 && *y1 - *y0 < 3) {
      Cells& cells = cellsAt(*scale);
      for (std::int64_t x = *x0; x <= *x1; ++x) {
        for (std::int64_t y = *y0; y <= *y1; ++y) cells.add(cellKey(x, y), leaf);
      }
      return;
    }
  }
  mUnfiled.push_back(leaf);
}

std::size_t RegionLevelIndex::candidates(std::size_t added, std::vector<PreparedBoundary>& prepared,
                                         const RegionIndexScales& scales,
                                         std::vector<std::size_t>& found) const {
  const double tolerance = scales.tolerance();
  const PreparedBoundary::Reaches newcomer = prepared[added].reaches(tolerance);
  std::size_t looked = 0;
  const auto consider = [&](std::size_t leaf) {
    ++looked;
    const PreparedBoundary::Reaches& existing = prepared[leaf].reaches(tolerance);
    if (edgesWithin(existing.shrunk, newcomer.bounds) ||
        edgesWithin(newcomer.shrunk, existing.bounds)) {
      found.push_back(leaf);
    }
  };
  // Regions the new one may enclose: a shrunk minX from the new region's minX up. The
  // shrunk minX of a region is its minX plus the tolerance, or less for one narrower than
  // twice the tolerance; rounding to nearest keeps the order of sums, so a region whose
  // minX is at most the new one's has a shrunk minX at most the new minX plus the
  // tolerance.
  const double lowest = newcomer.bounds.minX;
  const double highest = newcomer.bounds.minX + tolerance;
  if (lowest <= highest) {
    const auto end = mByShrunkMinX.upper_bound(highest);
    for (auto it = mByShrunkMinX.lower_bound(lowest); it != end; ++it) consider(it->second);
  }
  // Regions that may enclose the new one: bounds that hold the minimum corner of its
  // shrunk bounds, which are standardised.
  const double x = newcomer.shrunk.minX;
  const double y = newcomer.shrunk.minY;
  for (const Scale& scale : mScales) {
    const auto cellX = scales.cellOf(x, scale.scale);
    const auto cellY = scales.cellOf(y, scale.scale);
    if (!cellX || !cellY) continue;
    scale.cells.forEachIn(cellKey(*cellX, *cellY), consider);
  }
  for (const std::size_t leaf : mUnfiled) consider(leaf);
  return looked;
}

}  // namespace bvx
