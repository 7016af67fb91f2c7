// The nesting layout engine: the corner copies of the fiducial, then one of four
// placements. Rows place bounding rectangles; columns are rows in transposed space; the grid
// rasterises the region and each item and takes the first free position.
#include <algorithm>
#include <array>
#include <cmath>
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

// Among the points that are not the corner itself (2^-26 on each axis), the one strictly
// nearest to it; the corner when there is none.
Point nearestTo(const Point& corner, std::span<const Point> points) {
  Point nearest = corner;
  double nearestDistance = plusInfinity;
  for (const Point& point : points) {
    if (point.isApproximatelyEqual(corner)) continue;
    const double distance = point.distance(corner);
    if (distance < nearestDistance) {
      nearest = point;
      nearestDistance = distance;
    }
  }
  return nearest;
}

// The rectangle the rows fill: the region's bounds, narrowed past the padded fiducial
// copies in its minimum and maximum corners.
Rectangle rowRegion(const Rectangle& bounds, std::span<const Path> paddedFiducials) {
  if (paddedFiducials.empty()) return bounds;
  const Path free = difference(Path::rectangle(bounds), paddedFiducials);
  std::vector<Point> vertices;
  for (const Contour& contour : free.contours()) {
    const std::vector<Point> polygon = contour.connectionPolygon();
    vertices.insert(vertices.end(), polygon.begin(), polygon.end());
  }
  const Point low = nearestTo(bounds.minPoint(), vertices);
  const Point high = nearestTo(bounds.maxPoint(), vertices);
  return Rectangle::fromEdges(low.x, high.x, low.y, high.y);
}

void layOutRows(std::span<const Item> items, const Rectangle& bounds,
                std::span<const Path> paddedFiducials, Result& result) {
  const Rectangle region = rowRegion(bounds, paddedFiducials);
  const std::vector<Rectangle> itemBounds = placedBounds(items);
  // Ascending height, taken from the end: the tallest first, and among equal heights the
  // later input first.
  const std::vector<std::size_t> order = stableOrder(
      items.size(), [&](std::size_t i) { return itemBounds[i].height(); }, false);
  std::vector<Rectangle> placed;
  for (auto next = order.rbegin(); next != order.rend(); ++next) {
    const Item& item = items[*next];
    const Rectangle& b = itemBounds[*next];
    // Geometry that is no number has no place: its rectangle would get a NaN transform.
    const std::optional<Rectangle> rect =
        b.isFinite() ? rowFillingPlacementRectangle(Size(b.width(), b.height()), region, placed,
                                                    item.padding)
                     : std::nullopt;
    if (!rect) {
      result.violatingItems.push_back(item.id);
      continue;
    }
    const double sx = b.width() == 0 ? 1 : rect->width() / b.width();
    const double sy = b.height() == 0 ? 1 : rect->height() / b.height();
    const Transform t = Transform::identity.translatedBy(-b.midX(), -b.midY())
                            .scaledBy(sx, sy)
                            .translatedBy(rect->midX(), rect->midY());
    result.itemTransforms.insert_or_assign(item.id, t);
    placed.push_back(item.path.transformed(item.transform.concatenating(t)).bounds());
  }
}

// The same rows in transposed space: each item is transposed about its own middle, the
// region about its middle, the rows laid out, and the result mapped back so that every item
// keeps the orientation it had.
Result layOutColumns(std::span<const Item> items, const std::optional<Fiducial>& fiducial,
                     const Contour& region, const Rectangle& bounds) {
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
  const Result rows = layout(transposed, fiducial, region.transformed(forward), Strategy::rows);

  Result result;
  for (const auto& [id, t] : rows.itemTransforms) {
    const Transform m = t.concatenating(back);
    const auto item = std::find_if(items.begin(), items.end(),
                                   [&itemId = id](const Item& candidate) { return candidate.id == itemId; });
    Transform correction = Transform::identity;
    if (item != items.end()) {
      const Point u = item->path.transformed(item->transform.concatenating(m)).bounds().midPoint();
      correction = Transform::identity.rotated(u, -quarterTurn).scaled(u, 1.0 / 1.0, 1.0 / -1.0);
    }
    result.itemTransforms.emplace(id, m.concatenating(correction));
  }
  for (const Transform& t : rows.fiducialTransforms) {
    result.fiducialTransforms.push_back(t.concatenating(back));
  }
  result.violatingItems = rows.violatingItems;
  return result;
}

// The region left free by the fiducial copies: its largest piece, or the region itself.
Contour gridRegion(const Contour& region, const Path& regionPath,
                   std::span<const Path> paddedFiducials) {
  if (paddedFiducials.empty()) return region;
  const Path free = difference(regionPath, paddedFiducials);
  const Contour* largest = nullptr;
  for (const Contour& contour : free.contours()) {
    if (largest == nullptr || contour.area() > largest->area()) largest = &contour;
  }
  return largest ? *largest : region;
}

void trace(const GridTrace& gridTrace, const GridCells& cells) {
  if (gridTrace) gridTrace(occupancyGridString(cells) + "\n");
}

void layOutOnGrid(std::span<const Item> items, const Contour& region, const Path& regionPath,
                  std::span<const Path> paddedFiducials, const GridTrace& gridTrace,
                  Result& result) {
  const Path gridRegionPath(gridRegion(region, regionPath, paddedFiducials));
  // The largest padding, NaN ones passed over; every item grows by half of it and the
  // region by at least all of it.
  std::optional<double> largestPadding;
  for (const Item& item : items) {
    if (!std::isnan(item.padding) && (!largestPadding || item.padding > *largestPadding)) {
      largestPadding = item.padding;
    }
  }
  const double maxPadding = largestPadding.value_or(0);
  const Rectangle gridBounds = gridRegionPath.bounds();
  const Size cellSize = Size(gridBounds.width(), gridBounds.height()).scaled(cellFraction);
  const double smallerCell = std::min(cellSize.width, cellSize.height);
  const double growth = smallerCell <= maxPadding ? maxPadding : smallerCell;
  const std::optional<OccupancyGrid> regionGrid =
      occupancyGrid(offset(gridRegionPath, growth, Contour::Join::round), cellSize, true);
  if (!regionGrid) {
    reportAllViolating(items, result);
    return;
  }
  GridCells cells = regionGrid->cells;
  const std::size_t regionRows = cells.size();
  const std::size_t regionColumns = cells.empty() ? 0 : cells.front().size();
  const Vector shift(regionGrid->bounds.midPoint(), regionPath.bounds().midPoint());
  trace(gridTrace, cells);

  const std::vector<Rectangle> itemBounds = placedBounds(items);
  const std::vector<std::size_t> order = stableOrder(
      items.size(), [&](std::size_t i) { return itemBounds[i].area(); }, true);
  for (const std::size_t index : order) {
    const Item& item = items[index];
    // Geometry that is no number has no place: its offset would be empty and fit anywhere.
    if (!itemBounds[index].isFinite()) continue;
    const Path padded = offset(item.placedPath(), maxPadding * 0.5, Contour::Join::round);
    const Path boundary = boundaryPath(padded);
    // Sized before it is rasterised: a grid with more rows or columns than the region's
    // holds an item with area that can never fit.
    const std::optional<GridSize> size = occupancyGridSize(boundary, cellSize);
    if (!size) continue;
    const bool hasCells = size->rows > 0 && size->columns > 0;
    if (hasCells && (static_cast<std::uint64_t>(size->rows) > regionRows ||
                     static_cast<std::uint64_t>(size->columns) > regionColumns)) {
      continue;
    }
    const OccupancyGrid itemGrid = boundaryOccupancyGrid(boundary, *size, cellSize, false);
    const Rectangle paddedBounds = padded.bounds();
    const Vector w(itemGrid.bounds.midPoint(), paddedBounds.midPoint());
    const std::optional<GridPosition> spot = searchForVacancyCoordinate(itemGrid.cells, cells);
    if (!spot) continue;
    for (std::size_t r = 0; r < itemGrid.cells.size(); ++r) {
      const std::size_t row = static_cast<std::size_t>(spot->row) + r;
      if (row >= cells.size()) break;
      for (std::size_t c = 0; c < itemGrid.cells[r].size(); ++c) {
        const std::size_t column = static_cast<std::size_t>(spot->column) + c;
        if (itemGrid.cells[r][c] && column < cells[row].size()) cells[row][column] = true;
      }
    }
    trace(gridTrace, cells);
    const double x = static_cast<double>(spot->column) * cellSize.width +
                     regionGrid->bounds.minX() + shift.x - w.x;
    const double y = static_cast<double>(spot->row) * cellSize.height + regionGrid->bounds.minY() +
                     shift.y - w.y;
    result.itemTransforms.insert_or_assign(
        item.id,
        Transform::identity.translatedBy(x - paddedBounds.minX(), y - paddedBounds.minY()));
  }
  for (const Item& item : items) {
    if (!result.itemTransforms.contains(item.id)) result.violatingItems.push_back(item.id);
  }
}

}  // namespace

Result layout(std::span<const Item> items, const std::optional<Fiducial>& fiducial,
              const Contour& region, const Strategy& strategy, const GridTrace& gridTrace) {
  const Rectangle bounds = region.bounds();
  if (strategy.kind() == Strategy::Case::columns) {
    return layOutColumns(items, fiducial, region, bounds);
  }
  Result result;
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
  switch (strategy.kind()) {
    case Strategy::Case::identity:
      checkItemsWhereTheyStand(items, regionPath, bounds, paddedFiducials, result);
      break;
    case Strategy::Case::rows: layOutRows(items, bounds, paddedFiducials, result); break;
    case Strategy::Case::grid:
      layOutOnGrid(items, region, regionPath, paddedFiducials, gridTrace, result);
      break;
    case Strategy::Case::columns: break;
  }
  return result;
}

}  // namespace bvx::Layout
