// The nesting layout engine: the corner copies of the fiducial, then one of four
// placements. Rows place bounding rectangles around the copies; columns are rows in
// transposed space; the grid rasterises the region less the copies and each item and takes
// the first free position. Rectangles and cells only propose: every place is checked on the
// exact shapes before it is kept, so that no item is ever placed wrongly.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>

#include "BvxLayout/Layout.h"
#include "BvxLayout/LayoutValidation.h"
#include "BvxLayout/OccupancyGrid.h"
#include "BvxPath/BooleanOperations.h"
#include "BvxPath/PathOffset.h"

namespace bvx::Layout {

namespace {

constexpr double quarterTurn = 1.5707963267948966;

// The fiducial's copies turn its positive quadrant inwards at each corner, in this order:
// (minX, minY), (maxX, minY), (maxX, maxY), (minX, maxY).
constexpr std::array<double, 4> cornerAngles{0, 1.5707963267948966, 3.141592653589793,
                                             4.71238898038469};

// The grid strategy's cells are this fraction of the region's extent.
constexpr double cellFraction = 0.01;

std::vector<Transform> cornerTransforms(const Rectangle& r) {
  const std::array<Point, 4> corners{Point(r.minX(), r.minY()), Point(r.maxX(), r.minY()),
                                     Point(r.maxX(), r.maxY()), Point(r.minX(), r.maxY())};
  std::vector<Transform> transforms;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    transforms.push_back(
        Transform::identity.rotated(cornerAngles[k]).translatedBy(corners[k].x, corners[k].y));
  }
  return transforms;
}

// A region without area, or with an edge that is no finite number, holds nothing; the
// grid strategy would otherwise turn NaN into a grid size.
bool holdsNothing(const Rectangle& bounds) {
  return !bounds.isFinite() || bounds.width() == 0 || bounds.height() == 0;
}

// Item indices in a stable order of the key, ascending or descending, NaN keys last.
template <class Key>
std::vector<std::size_t> stableOrder(std::size_t count, Key&& key, bool descending) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::vector<double> keys(count);
  for (std::size_t i = 0; i < count; ++i) keys[i] = key(i);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (std::isnan(keys[a])) return false;
    if (std::isnan(keys[b])) return true;
    return descending ? keys[a] > keys[b] : keys[a] < keys[b];
  });
  return order;
}

std::vector<Rectangle> placedBounds(std::span<const Item> items) {
  std::vector<Rectangle> bounds;
  bounds.reserve(items.size());
  for (const Item& item : items) bounds.push_back(item.placedPath().bounds());
  return bounds;
}

void reportAllViolating(std::span<const Item> items, Result& result) {
  for (const Item& item : items) result.violatingItems.push_back(item.id);
}

// Paddings that are no distance (NaN) or negative would let items overlap: none is taken.
double spacingOf(double padding) { return padding > 0 ? padding : 0; }

// How far a flat item keeps from another flat one, and every item from the rectangles
// around the fiducial copies: twice the tolerance within which the layout's check sees the
// outlines of two of the items meet, so that it never sees them meet.
double clearanceFor(std::span<const Item> items) {
  std::vector<Path> placed;
  for (const Item& item : items) {
    Path path = item.placedPath();
    if (path.bounds().isFinite()) placed.push_back(std::move(path));
  }
  return 2 * Path::intersectionDefaultTolerance(placed);
}

// A transform of row space and the item it was found for; true when the item holds there.
using RowPlacement = std::function<bool(std::size_t, const Transform&)>;

// Rows of the items' bounding rectangles in a rectangle, around the keep-out rectangles.
// Ascending height, taken from the end: the tallest first, and among equal heights the later
// input first. An item that finds no rectangle, or does not hold in the one it finds, is
// violating.
void fillRows(std::span<const Item> items, const Rectangle& region,
              std::span<const Rectangle> keepOut, const RowPlacement& place, Result& result) {
  const std::vector<Rectangle> itemBounds = placedBounds(items);
  const std::vector<std::size_t> order = stableOrder(
      items.size(), [&](std::size_t i) { return itemBounds[i].height(); }, false);
  const double clearance = clearanceFor(items);
  std::vector<Rectangle> zones;
  for (const Rectangle& zone : keepOut) zones.push_back(zone.outsetBy(clearance, clearance));
  std::vector<Rectangle> placed;
  for (auto next = order.rbegin(); next != order.rend(); ++next) {
    const Item& item = items[*next];
    const Rectangle& b = itemBounds[*next];
    // Geometry that is no number has no place: its rectangle would get a NaN transform.
    std::optional<Rectangle> rect;
    if (b.isFinite() && !item.path.isEmpty()) {
      rect = rowFillingPlacementRectangle(Size(b.width(), b.height()), region, placed,
                                          spacingOf(item.padding), zones, clearance);
    }
    if (!rect) {
      result.violatingItems.push_back(item.id);
      continue;
    }
    const double sx = b.width() == 0 ? 1 : rect->width() / b.width();
    const double sy = b.height() == 0 ? 1 : rect->height() / b.height();
    const Transform t = Transform::identity.translatedBy(-b.midX(), -b.midY())
                            .scaledBy(sx, sy)
                            .translatedBy(rect->midX(), rect->midY());
    if (!place(*next, t)) {
      result.violatingItems.push_back(item.id);
      continue;
    }
    placed.push_back(item.path.transformed(item.transform.concatenating(t)).bounds());
  }
}

std::vector<Rectangle> boundsOf(std::span<const Path> paths) {
  std::vector<Rectangle> bounds;
  for (const Path& path : paths) {
    if (!path.isEmpty()) bounds.push_back(path.bounds());
  }
  return bounds;
}

void layOutRows(std::span<const Item> items, const Rectangle& bounds,
                std::span<const Path> paddedFiducials, PlacementCheck& check, Result& result) {
  const std::vector<Rectangle> keepOut = boundsOf(paddedFiducials);
  fillRows(
      items, bounds, keepOut,
      [&](std::size_t index, const Transform& t) {
        const Item& item = items[index];
        Path laidOut = item.path.transformed(item.transform.concatenating(t));
        if (!check.admits(laidOut)) return false;
        check.accept(std::move(laidOut));
        result.itemTransforms.insert_or_assign(item.id, t);
        return true;
      },
      result);
}

// The same rows in transposed space: each item is transposed about its own middle, the
// region about its middle, the rows laid out, and the result mapped back so that every item
// keeps the orientation it had. The rows keep clear of the fiducial copies as they stand in
// the region, taken into transposed space by the map that brings the rows back.
void layOutColumns(std::span<const Item> items, const Rectangle& bounds,
                   std::span<const Path> paddedFiducials, PlacementCheck& check, Result& result) {
  const Point c = bounds.midPoint();
  const Transform forward = Transform::identity.rotated(c, quarterTurn).scaled(c, 1.0, -1.0);
  const Transform back = Transform::identity.rotated(c, -quarterTurn).scaled(c, 1.0, -1.0);

  std::map<std::string, Transform> transpositions;
  const std::vector<Rectangle> itemBounds = placedBounds(items);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Point m = itemBounds[i].midPoint();
    transpositions.emplace(items[i].id,
                           Transform::identity.rotated(m, quarterTurn).scaled(m, 1.0, -1.0));
  }
  std::vector<Item> transposed;
  transposed.reserve(items.size());
  for (const Item& item : items) {
    const auto found = transpositions.find(item.id);
    const Transform own = found == transpositions.end() ? Transform::identity : found->second;
    transposed.push_back({item.id, item.path, item.transform.concatenating(own), item.padding});
  }
  // The back map is a reflection, its own inverse.
  std::vector<Rectangle> keepOut;
  for (const Path& fiducial : paddedFiducials) {
    if (!fiducial.isEmpty()) keepOut.push_back(fiducial.transformed(back).bounds());
  }
  const Rectangle transposedBounds = bounds.transformed(forward);
  fillRows(
      transposed, transposedBounds, keepOut,
      [&](std::size_t index, const Transform& t) {
        const Item& item = items[index];
        const Transform m = t.concatenating(back);
        const Point u = item.path.transformed(item.transform.concatenating(m)).bounds().midPoint();
        const Transform correction =
            Transform::identity.rotated(u, -quarterTurn).scaled(u, 1.0 / 1.0, 1.0 / -1.0);
        const Transform placement = m.concatenating(correction);
        Path laidOut = item.path.transformed(item.transform.concatenating(placement));
        if (result.itemTransforms.contains(item.id) || !check.admits(laidOut)) return false;
        check.accept(std::move(laidOut));
        result.itemTransforms.emplace(item.id, placement);
        return true;
      },
      result);
}

// What an item takes on the grid: its closed area grown by the padding, its open contours
// as they are or, with a padding, their extent grown by it.
Path gridShape(const Path& placed, double padding) {
  std::vector<Contour> closed, open;
  for (const Contour& contour : placed.contours()) {
    (contour.isClosed() ? closed : open).push_back(contour);
  }
  std::vector<Contour> shape;
  if (!closed.empty()) {
    const Path area(std::move(closed));
    const Path grown = padding > 0 ? offset(area, padding, Contour::Join::round) : area;
    shape.insert(shape.end(), grown.contours().begin(), grown.contours().end());
  }
  if (!open.empty()) {
    const Path lines(std::move(open));
    const Path extent =
        padding > 0 ? Path::rectangle(lines.bounds().outsetBy(padding, padding)) : lines;
    shape.insert(shape.end(), extent.contours().begin(), extent.contours().end());
  }
  return Path(std::move(shape));
}

void trace(const GridTrace& gridTrace, const GridCells& cells) {
  if (gridTrace) gridTrace(occupancyGridString(cells) + "\n");
}

// The grid position after the given one, row by row.
GridPosition nextPosition(const GridPosition& position, const GridCells& cells) {
  const auto row = static_cast<std::size_t>(position.row);
  if (row < cells.size() && static_cast<std::size_t>(position.column) + 1 < cells[row].size()) {
    return {position.row, position.column + 1};
  }
  return {position.row + 1, 0};
}

void layOutOnGrid(std::span<const Item> items, const Path& regionPath,
                  std::span<const Path> paddedFiducials, const GridTrace& gridTrace,
                  PlacementCheck& check, Result& result) {
  // The region less the fiducial copies, holes and all: a copy set off from its corner
  // leaves a hole that no cell over it may offer.
  const Path free = paddedFiducials.empty() ? regionPath : difference(regionPath, paddedFiducials);
  // The largest padding, NaN and negative ones passed over; every item grows by half of it,
  // so that two items keep all of it between them.
  double maxPadding = 0;
  for (const Item& item : items) maxPadding = std::max(maxPadding, spacingOf(item.padding));
  const Rectangle gridBounds = free.bounds();
  const Size cellSize = Size(gridBounds.width(), gridBounds.height()).scaled(cellFraction);
  const std::optional<OccupancyGrid> regionGrid =
      free.isEmpty() ? std::nullopt : regionOccupancyGrid(free, cellSize);
  if (!regionGrid) {
    reportAllViolating(items, result);
    return;
  }
  GridCells cells = regionGrid->cells;
  const std::size_t regionRows = cells.size();
  const std::size_t regionColumns = cells.empty() ? 0 : cells.front().size();
  trace(gridTrace, cells);

  const std::vector<Rectangle> itemBounds = placedBounds(items);
  const std::vector<std::size_t> order = stableOrder(
      items.size(), [&](std::size_t i) { return itemBounds[i].area(); }, true);
  for (const std::size_t index : order) {
    const Item& item = items[index];
    // Geometry that is no number, or none at all, has no place.
    if (!itemBounds[index].isFinite() || item.path.isEmpty()) continue;
    const Path placedPath = item.placedPath();
    const Path boundary = boundaryPath(gridShape(placedPath, maxPadding * 0.5));
    if (boundary.isEmpty()) continue;
    // Sized before it is rasterised: a grid with more rows or columns than the region's
    // holds an item with area that can never fit. A line takes at least one cell across.
    std::optional<GridSize> size = occupancyGridSize(boundary, cellSize);
    if (!size) continue;
    size->rows = std::max<std::int64_t>(size->rows, 1);
    size->columns = std::max<std::int64_t>(size->columns, 1);
    if (static_cast<std::uint64_t>(size->rows) > regionRows ||
        static_cast<std::uint64_t>(size->columns) > regionColumns) {
      continue;
    }
    const OccupancyGrid itemGrid = boundaryOccupancyGrid(boundary, *size, cellSize, false);
    // Each spot puts the item's cells exactly onto the region's cells it was found for.
    GridPosition from{0, 0};
    while (const std::optional<GridPosition> spot =
               searchForVacancyCoordinate(itemGrid.cells, cells, from)) {
      const double x = static_cast<double>(spot->column) * cellSize.width +
                       regionGrid->bounds.minX() - itemGrid.bounds.minX();
      const double y = static_cast<double>(spot->row) * cellSize.height +
                       regionGrid->bounds.minY() - itemGrid.bounds.minY();
      const Transform t = Transform::identity.translatedBy(x, y);
      Path laidOut = placedPath.transformed(t);
      if (!check.admits(laidOut)) {
        from = nextPosition(*spot, cells);
        continue;
      }
      check.accept(std::move(laidOut));
      for (std::size_t r = 0; r < itemGrid.cells.size(); ++r) {
        const std::size_t row = static_cast<std::size_t>(spot->row) + r;
        if (row >= cells.size()) break;
        for (std::size_t c = 0; c < itemGrid.cells[r].size(); ++c) {
          const std::size_t column = static_cast<std::size_t>(spot->column) + c;
          if (itemGrid.cells[r][c] && column < cells[row].size()) cells[row][column] = true;
        }
      }
      trace(gridTrace, cells);
      result.itemTransforms.insert_or_assign(item.id, t);
      break;
    }
  }
  for (const Item& item : items) {
    if (!result.itemTransforms.contains(item.id)) result.violatingItems.push_back(item.id);
  }
}

}  // namespace

Result layout(std::span<const Item> items, const std::optional<Fiducial>& fiducial,
              const Contour& region, const Strategy& strategy, const GridTrace& gridTrace) {
  const Rectangle bounds = region.bounds();
  Result result;
  // Every strategy copies the fiducial into the same corners in the same order.
  if (fiducial) result.fiducialTransforms = cornerTransforms(bounds);
  if (holdsNothing(bounds)) {
    reportAllViolating(items, result);
    return result;
  }
  const Path regionPath(region.closed());
  std::vector<Path> paddedFiducials;
  if (fiducial) {
    const Path mark = fiducial->placedPath();
    for (const Transform& corner : result.fiducialTransforms) {
      paddedFiducials.push_back(
          offset(mark.transformed(corner), fiducial->padding, Contour::Join::round));
    }
  }
  if (strategy.kind() == Strategy::Case::identity) {
    checkItemsWhereTheyStand(items, regionPath, bounds, paddedFiducials, result);
    return result;
  }
  PlacementCheck check(regionPath, bounds, paddedFiducials);
  switch (strategy.kind()) {
    case Strategy::Case::rows: layOutRows(items, bounds, paddedFiducials, check, result); break;
    case Strategy::Case::columns:
      layOutColumns(items, bounds, paddedFiducials, check, result);
      break;
    case Strategy::Case::grid:
      layOutOnGrid(items, regionPath, paddedFiducials, gridTrace, check, result);
      break;
    case Strategy::Case::identity: break;
  }
  return result;
}

}  // namespace bvx::Layout
