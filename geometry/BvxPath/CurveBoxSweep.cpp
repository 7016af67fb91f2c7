// The sweep: the boxes sorted once by their lower edge along the axis on which they overlap
// least, each then compared with the boxes still open where it begins.
#include "BvxPath/CurveBoxSweep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "BvxPath/ThreadScratch.h"

namespace bvx {

namespace {

struct BoxEdges {
  double minX;
  double minY;
  double maxX;
  double maxY;
};

BoxEdges boxEdgesOf(const Rectangle& box) {
  return {box.minX(), box.minY(), box.maxX(), box.maxY()};
}

// As the walk of a tree compares a query with a leaf: boxes that touch meet.
bool boxesMeet(const BoxEdges& a, const BoxEdges& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// The box holding both a curve's box and its widened one, whatever the rounding of the
// widening: the sweep over these misses no pair the edge test would take. The edges are
// finite, so the plain minimum serves (of zeros of either sign, each holds both).
BoxEdges sweepHullOf(const BoxEdges& a, const BoxEdges& b) {
  return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
          std::max(a.maxY, b.maxY)};
}

// Whether the sweep runs along y: the boxes open at once are about their summed extent over
// the whole extent on the axis swept, and the fewer of those the fewer comparisons.
bool sweepsAlongY(const std::vector<BoxEdges>& hulls) {
  double low = hulls.front().minX;
  double high = hulls.front().maxX;
  double bottom = hulls.front().minY;
  double top = hulls.front().maxY;
  double widths = 0;
  double heights = 0;
  for (const BoxEdges& hull : hulls) {
    low = std::fmin(low, hull.minX);
    high = std::fmax(high, hull.maxX);
    bottom = std::fmin(bottom, hull.minY);
    top = std::fmax(top, hull.maxY);
    widths += hull.maxX - hull.minX;
    heights += hull.maxY - hull.minY;
  }
  // Compared as widths / (high - low) > heights / (top - bottom), without dividing by zero.
  return widths * (top - bottom) > heights * (high - low);
}

// Turns the boxes a quarter round, x for y, so that one sweep along x serves both axes.
BoxEdges transposedEdges(const BoxEdges& e) { return {e.minY, e.minX, e.maxY, e.maxX}; }

// Each curve's box, the box widened by the reach, and the hull of the two. These and the
// grid's and pairs' lists are kept by the thread (ThreadScratch.h): the sweep runs on long
// outlines several times an operation, and its freed lists were the heap's top, handed back
// to the system and faulted in again by the next sweep.
struct SweptOwnBoxesList;
struct SweptWidenedBoxesList;
struct SweptHullsList;
struct CurveBoxes {
  scratch::KeptList<BoxEdges, SweptOwnBoxesList> own;
  scratch::KeptList<BoxEdges, SweptWidenedBoxesList> widened;
  scratch::KeptList<BoxEdges, SweptHullsList> hulls;
};

// Records the pair when box i widened meets box j; false when the bound of pairs is
// reached first.
bool recorded(const CurveBoxes& boxes, std::size_t i, std::size_t j, std::size_t maxPairs,
              std::vector<std::pair<int, int>>& pairs) {
  if (!boxesMeet(boxes.widened[i], boxes.own[j])) return true;
  if (pairs.size() == maxPairs) return false;
  pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
  return true;
}

// The pairs, by a sweep along one axis; false when there are more than `maxPairs`.
bool listedBySweep(CurveBoxes& boxes, std::size_t maxPairs,
                   std::vector<std::pair<int, int>>& pairs) {
  std::vector<BoxEdges>& hulls = boxes.hulls;
  const std::size_t count = hulls.size();
  if (sweepsAlongY(hulls))
    std::transform(hulls.begin(), hulls.end(), hulls.begin(), transposedEdges);
  // The hulls in the order of their lower edge, side by side: each is compared with those
  // after it that begin before it ends, so every pair overlapping along the axis is
  // looked at once, from the one that begins first.
  std::vector<std::pair<double, int>> order(count);
  for (std::size_t k = 0; k < count; ++k) order[k] = {hulls[k].minX, static_cast<int>(k)};
  std::sort(order.begin(), order.end());
  std::vector<BoxEdges> sorted(count);
  for (std::size_t k = 0; k < count; ++k)
    sorted[k] = hulls[static_cast<std::size_t>(order[k].second)];
  for (std::size_t at = 0; at < count; ++at) {
    const BoxEdges& hull = sorted[at];
    const int k = order[at].second;
    for (std::size_t later = at + 1; later < count && !(sorted[later].minX > hull.maxX); ++later) {
      const BoxEdges& other = sorted[later];
      if (other.minY > hull.maxY || hull.minY > other.maxY) continue;
      const int a = order[later].second;
      const auto i = static_cast<std::size_t>(std::min(a, k));
      const auto j = static_cast<std::size_t>(std::max(a, k));
      if (!recorded(boxes, i, j, maxPairs, pairs)) return false;
    }
  }
  return true;
}

// Cells per curve box, about, of the grid the pairs are found in. A contour passes through
// few of them: finer cells hold fewer boxes each to compare, but all of them are counted and
// visited, and a box lies in more; on the offsets of long wavy outlines one a box cost least.
constexpr double cellsPerBox = 1;
// Boxes filed in more cells than this, on average, are left to the sweep: a few long
// curves across a drawing of short ones would be filed in every cell they cross.
constexpr std::size_t mostCellsPerBox = 16;

// The cells of a grid over the hulls: square, about as large as the hulls are on average,
// and never so many that there are more than a few for each box.
class HullGrid {
 public:
  // None when the hulls' extent or the cells' size cannot be measured.
  static std::optional<HullGrid> over(const std::vector<BoxEdges>& hulls) {
    HullGrid grid;
    BoxEdges extent = hulls.front();
    double sizes = 0;
    for (const BoxEdges& hull : hulls) {
      extent.minX = std::min(extent.minX, hull.minX);
      extent.minY = std::min(extent.minY, hull.minY);
      extent.maxX = std::max(extent.maxX, hull.maxX);
      extent.maxY = std::max(extent.maxY, hull.maxY);
      sizes += std::max(hull.maxX - hull.minX, hull.maxY - hull.minY);
    }
    const double width = extent.maxX - extent.minX;
    const double height = extent.maxY - extent.minY;
    const auto count = static_cast<double>(hulls.size());
    const double side = std::max(sizes / count, std::sqrt(width * height / (cellsPerBox * count)));
    if (!(side > 0) || !std::isfinite(side) || !std::isfinite(width) || !std::isfinite(height))
      return std::nullopt;
    // Cells along a side number at most as many as all the cells may: a field of boxes
    // along one line is cut along that line only.
    const double mostAlongSide = cellsPerBox * count;
    const double cellWidth = std::max(side, width / mostAlongSide);
    const double cellHeight = std::max(side, height / mostAlongSide);
    grid.mMinX = extent.minX;
    grid.mMinY = extent.minY;
    grid.mPerWidth = 1 / cellWidth;
    grid.mPerHeight = 1 / cellHeight;
    if (!std::isfinite(grid.mPerWidth) || !std::isfinite(grid.mPerHeight)) return std::nullopt;
    grid.mColumns = static_cast<std::size_t>(width * grid.mPerWidth) + 1;
    grid.mRows = static_cast<std::size_t>(height * grid.mPerHeight) + 1;
    return grid;
  }

  std::size_t cellCount() const { return mColumns * mRows; }
  std::size_t columns() const { return mColumns; }
  // The column and row that hold a coordinate: never fewer for a larger one, since each
  // step of the rounding keeps the order.
  std::uint32_t columnOf(double x) const { return placeOf(x - mMinX, mPerWidth, mColumns); }
  std::uint32_t rowOf(double y) const { return placeOf(y - mMinY, mPerHeight, mRows); }

 private:
  static std::uint32_t placeOf(double offset, double perCell, std::size_t cells) {
    const auto at = static_cast<std::size_t>(offset * perCell);
    return static_cast<std::uint32_t>(std::min(at, cells - 1));
  }

  double mMinX = 0;
  double mMinY = 0;
  double mPerWidth = 0;
  double mPerHeight = 0;
  std::size_t mColumns = 0;
  std::size_t mRows = 0;
};

enum class Listing { listed, tooMany, notGridded };

// The marks a cell's member carries beside its box's number: the pair of two boxes is
// compared in the cell that is the first column of one and the first row of one.
constexpr std::uint32_t firstColumnMark = std::uint32_t{1} << 31;
constexpr std::uint32_t firstRowMark = std::uint32_t{1} << 30;
constexpr std::uint32_t bothMarks = firstColumnMark | firstRowMark;

// The pairs, by filing the hulls in the cells of a grid and comparing those that share a
// cell. Two hulls that overlap share the cell of the lower corner of their overlap, which
// is the cell of the larger first column and the larger first row of the two: a pair is
// compared there only, once.
struct GridFirstCellsList;
struct GridStartsList;
struct GridMembersList;
struct GridNextList;
Listing listedByCells(const CurveBoxes& boxes, std::size_t maxPairs,
                      std::vector<std::pair<int, int>>& pairs) {
  const std::vector<BoxEdges>& hulls = boxes.hulls;
  const std::size_t count = hulls.size();
  const std::optional<HullGrid> grid = HullGrid::over(hulls);
  if (!grid || count > ~bothMarks ||
      static_cast<double>(grid->cellCount()) > 2 * cellsPerBox * static_cast<double>(count) + 4)
    return Listing::notGridded;
  scratch::KeptList<std::uint32_t, GridFirstCellsList> first;
  first.resize(4 * count);
  std::size_t filings = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const BoxEdges& hull = hulls[k];
    std::uint32_t* place = &first[4 * k];
    place[0] = grid->columnOf(hull.minX);
    place[1] = grid->rowOf(hull.minY);
    place[2] = grid->columnOf(hull.maxX);
    place[3] = grid->rowOf(hull.maxY);
    filings += std::size_t{place[2] - place[0] + 1} * (place[3] - place[1] + 1);
  }
  if (filings > mostCellsPerBox * count) return Listing::notGridded;
  // Each cell's boxes, in ascending order, are members[starts[c], starts[c + 1]), each with
  // the marks of whether the cell lies in its box's first column and in its first row.
  const std::size_t columns = grid->columns();
  scratch::KeptList<std::uint32_t, GridStartsList> starts;
  starts.assign(grid->cellCount() + 1, 0);
  const auto forEachCell = [&](std::size_t k, auto&& with) {
    const std::uint32_t* place = &first[4 * k];
    // Most boxes lie in one cell.
    if (place[0] == place[2] && place[1] == place[3]) {
      with(place[1] * columns + place[0], bothMarks);
      return;
    }
    for (std::uint32_t row = place[1]; row <= place[3]; ++row) {
      const std::uint32_t rowMark = row == place[1] ? firstRowMark : 0;
      for (std::uint32_t column = place[0]; column <= place[2]; ++column) {
        with(row * columns + column, (column == place[0] ? firstColumnMark : 0) | rowMark);
      }
    }
  };
  for (std::size_t k = 0; k < count; ++k) {
    forEachCell(k, [&](std::size_t c, std::uint32_t) { ++starts[c + 1]; });
  }
  for (std::size_t c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
  scratch::KeptList<std::uint32_t, GridMembersList> members;
  members.resize(filings);
  scratch::KeptList<std::uint32_t, GridNextList> next;
  next.assign(starts.begin(), starts.end() - 1);
  for (std::size_t k = 0; k < count; ++k) {
    forEachCell(k, [&](std::size_t c, std::uint32_t marks) {
      members[next[c]++] = static_cast<std::uint32_t>(k) | marks;
    });
  }
  for (std::size_t c = 0; c + 1 < starts.size(); ++c) {
    const std::size_t end = starts[c + 1];
    for (std::size_t p = starts[c]; p + 1 < end; ++p) {
      const std::uint32_t i = members[p] & ~bothMarks;
      const std::uint32_t marksOfI = members[p] & bothMarks;
      for (std::size_t q = p + 1; q < end; ++q) {
        if (((members[q] | marksOfI) & bothMarks) != bothMarks) continue;
        const std::uint32_t j = members[q] & ~bothMarks;
        if (!boxesMeet(boxes.widened[i], boxes.own[j])) continue;
        if (pairs.size() == maxPairs) return Listing::tooMany;
        pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
      }
    }
  }
  return Listing::listed;
}

struct SweptPairsList;
struct SweptNextList;

}  // namespace

bool SweptCurvePairs::canSweep(std::span<const Rectangle> boxes, double reach) {
  if (boxes.empty() || !(reach >= 0) || !std::isfinite(reach)) return false;
  // A value times zero is zero when it is finite and NaN when not: one sum over every edge
  // and extent tells them all finite, without a test and a branch for each. Long outlines
  // come here with a thousand boxes and more.
  double zeroWhenFinite = 0;
  for (const Rectangle& box : boxes) {
    const Rectangle widened = box.outsetBy(reach, reach);
    zeroWhenFinite += (box.origin.x * 0 + box.origin.y * 0) +
                      (box.size.width * 0 + box.size.height * 0) +
                      (widened.origin.x * 0 + widened.origin.y * 0) +
                      (widened.size.width * 0 + widened.size.height * 0);
  }
  return zeroWhenFinite == 0;
}

SweptCurvePairs::SweptCurvePairs(std::span<const Rectangle> boxes, double reach,
                                 std::size_t maxPairs) {
  const std::size_t count = boxes.size();
  CurveBoxes edges;
  edges.own.resize(count);
  edges.widened.resize(count);
  edges.hulls.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    edges.own[k] = boxEdgesOf(boxes[k]);
    edges.widened[k] = boxEdgesOf(boxes[k].outsetBy(reach, reach));
    edges.hulls[k] = sweepHullOf(edges.own[k], edges.widened[k]);
  }
  mStarts.assign(count + 1, 0);
  if (count == 0) return;
  scratch::KeptList<std::pair<int, int>, SweptPairsList> pairs;
  // Neighbours along the contour meet, and a curve meets a few more: room for that many.
  pairs.reserve(std::min(maxPairs, 4 * count));
  const Listing listing = listedByCells(edges, maxPairs, pairs);
  if (listing == Listing::tooMany ||
      (listing == Listing::notGridded && !listedBySweep(edges, maxPairs, pairs))) {
    mComplete = false;
    return;
  }

  for (const auto& pair : pairs) ++mStarts[static_cast<std::size_t>(pair.first) + 1];
  for (std::size_t k = 0; k < count; ++k) mStarts[k + 1] += mStarts[k];
  mPartners.resize(pairs.size());
  scratch::KeptList<std::size_t, SweptNextList> next;
  next.assign(mStarts.begin(), mStarts.end() - 1);
  for (const auto& [i, j] : pairs) mPartners[next[static_cast<std::size_t>(i)]++] = j;
  for (std::size_t k = 0; k < count; ++k) {
    std::sort(mPartners.begin() + static_cast<std::ptrdiff_t>(mStarts[k]),
              mPartners.begin() + static_cast<std::ptrdiff_t>(mStarts[k + 1]));
  }
}

}  // namespace bvx
