// Rasterising paths into occupancy grids, searching them for room, and filling rows of
// rectangles.
#include "BvxLayout/OccupancyGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "BvxPath/Containment.h"
#include "BvxPrimitive/Numerics.h"

namespace bvx::Layout {

namespace {

bool isPositiveAndFinite(double value) { return value > 0 && std::isfinite(value); }

}  // namespace

// Each cell is decided by one overlap test against the boundary (and an intersection test
// when inverted), with the boundary's hierarchy built once.
OccupancyGrid boundaryOccupancyGrid(const Path& boundary, const GridSize& size,
                                    const Size& cellSize, bool inverted) {
  const Rectangle b = boundary.bounds();
  const Rectangle covered = Rectangle::fromMidpoint(
      b.midX(), b.midY(), static_cast<double>(size.columns) * cellSize.width,
      static_cast<double>(size.rows) * cellSize.height);
  // A grid without cells has no rows, however many rows of nothing it would have.
  const std::int64_t rows = size.columns == 0 ? 0 : size.rows;
  GridCells cells(static_cast<std::size_t>(rows),
                  std::vector<bool>(static_cast<std::size_t>(size.columns), false));
  const Path::Hierarchy hierarchy = boundary.boundingHierarchy();
  for (std::int64_t r = 0; r < rows; ++r) {
    for (std::int64_t c = 0; c < size.columns; ++c) {
      const Path cell = Path::rectangle(
          Rectangle(Point(covered.minX() + static_cast<double>(c) * cellSize.width,
                          covered.minY() + static_cast<double>(r) * cellSize.height),
                    cellSize));
      const bool touches = overlaps(cell, boundary, nullptr, &hierarchy);
      cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
          inverted ? !(touches && !cell.intersects(boundary, &hierarchy)) : touches;
    }
  }
  return {std::move(cells), covered};
}

Path boundaryPath(const Path& path) {
  std::vector<Contour> contours;
  for (const int index : boundaryContours(path)) {
    contours.push_back(path.contours()[static_cast<std::size_t>(index)]);
  }
  return Path(std::move(contours));
}

std::optional<GridSize> occupancyGridSize(const Path& boundary, const Size& cellSize) {
  if (!isPositiveAndFinite(cellSize.width) || !isPositiveAndFinite(cellSize.height)) {
    return std::nullopt;
  }
  const Rectangle b = boundary.bounds();
  if (!b.isFinite()) return std::nullopt;
  const double columns = std::ceil(b.width() / cellSize.width);
  const double rows = std::ceil(b.height() / cellSize.height);
  const auto cap = static_cast<double>(maximumGridCells);
  // Checked before any count becomes an integer: a thin cell or a huge path gives counts
  // far beyond any grid worth building, or beyond every integer.
  if (!(columns <= cap && rows <= cap && columns * rows <= cap)) return std::nullopt;
  return GridSize{integerFromDouble<std::int64_t>(rows), integerFromDouble<std::int64_t>(columns)};
}

std::optional<OccupancyGrid> occupancyGrid(const Path& path, const Size& cellSize, bool inverted) {
  const Path boundary = boundaryPath(path);
  const std::optional<GridSize> size = occupancyGridSize(boundary, cellSize);
  if (!size) return std::nullopt;
  return boundaryOccupancyGrid(boundary, *size, cellSize, inverted);
}

std::optional<OccupancyGrid> regionOccupancyGrid(const Path& path, const Size& cellSize) {
  const std::optional<GridSize> size = occupancyGridSize(path, cellSize);
  if (!size) return std::nullopt;
  const Rectangle b = path.bounds();
  const Rectangle covered = Rectangle::fromMidpoint(
      b.midX(), b.midY(), static_cast<double>(size->columns) * cellSize.width,
      static_cast<double>(size->rows) * cellSize.height);
  const std::int64_t rows = size->columns == 0 ? 0 : size->rows;
  GridCells cells(static_cast<std::size_t>(rows),
                  std::vector<bool>(static_cast<std::size_t>(size->columns), true));
  const Path::Hierarchy hierarchy = path.boundingHierarchy();
  for (std::int64_t r = 0; r < rows; ++r) {
    for (std::int64_t c = 0; c < size->columns; ++c) {
      const Rectangle cellBounds(Point(covered.minX() + static_cast<double>(c) * cellSize.width,
                                       covered.minY() + static_cast<double>(r) * cellSize.height),
                                 cellSize);
      // Tested a little inside its edges, so that a cell touching the boundary from inside
      // stays free: an item in it may touch the boundary too.
      const Path whole = Path::rectangle(cellBounds);
      const double tolerance = Path::intersectionDefaultTolerance({whole});
      const Path cell = Path::rectangle(cellBounds.insetBy(2 * tolerance, 2 * tolerance));
      // Wholly inside: a corner inside the area, no boundary near the cell's outline, and no
      // contour (a hole or an island) starting within the cell.
      const bool inside =
          path.contains(cell.bounds().minPoint(), false, &hierarchy) &&
          !cell.intersects(path, &hierarchy, tolerance) &&
          std::none_of(path.contours().begin(), path.contours().end(), [&](const Contour& contour) {
            return cell.bounds().contains(contour.start);
          });
      cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = !inside;
    }
  }
  return OccupancyGrid{std::move(cells), covered};
}

std::optional<GridPosition> searchForVacancyCoordinate(const GridCells& item,
                                                       const GridCells& region, GridPosition from) {
  std::vector<std::pair<std::size_t, std::size_t>> occupied;
  for (std::size_t k = 0; k < item.size(); ++k) {
    for (std::size_t n = 0; n < item[k].size(); ++n) {
      if (item[k][n]) occupied.emplace_back(k, n);
    }
  }
  const auto vacant = [&](std::size_t i, std::size_t j) {
    for (const auto& [k, n] : occupied) {
      if (i + k >= region.size()) return false;
      const std::vector<bool>& row = region[i + k];
      if (j + n >= row.size() || row[j + n]) return false;
    }
    return true;
  };
  const auto firstRow = static_cast<std::size_t>(std::max<std::int64_t>(from.row, 0));
  for (std::size_t i = firstRow; i < region.size(); ++i) {
    const std::size_t firstColumn =
        i == firstRow ? static_cast<std::size_t>(std::max<std::int64_t>(from.column, 0)) : 0;
    for (std::size_t j = firstColumn; j < region[i].size(); ++j) {
      if (item.empty() || vacant(i, j)) {
        return GridPosition{static_cast<std::int64_t>(i), static_cast<std::int64_t>(j)};
      }
    }
  }
  return std::nullopt;
}

std::string occupancyGridString(const GridCells& grid) {
  std::string text;
  for (const std::vector<bool>& row : grid) {
    for (const bool cell : row) text += cell ? 'X' : ' ';
    text += '\n';
  }
  return text;
}

namespace {

// Whether the open intervals (a0, a1) and (b0, b1) meet; a point interval meets an interval
// that holds it inside.
bool openIntervalsMeet(double a0, double a1, double b0, double b1) { return a0 < b1 && b0 < a1; }

// Whether a placed rectangle takes part of the row's band: more than an edge in common,
// or, when one of them is flat, any point.
bool reachesIntoBand(const Rectangle& placed, const Rectangle& band) {
  if (placed.height() == 0 || band.height() == 0) {
    return placed.minY() <= band.maxY() && band.minY() <= placed.maxY();
  }
  return openIntervalsMeet(placed.minY(), placed.maxY(), band.minY(), band.maxY());
}

// The x, from `x` on, where a rectangle of width w in the band shares no area with any
// keep-out rectangle: past each one it would share area with, on its right.
double pastKeepOut(double x, double w, const Rectangle& band, std::span<const Rectangle> keepOut) {
  bool moved = true;
  // Every pass that moves goes past one more rectangle, so this ends.
  while (moved) {
    moved = false;
    for (const Rectangle& zone : keepOut) {
      if (openIntervalsMeet(zone.minY(), zone.maxY(), band.minY(), band.maxY()) &&
          openIntervalsMeet(zone.minX(), zone.maxX(), x, x + w) && x < zone.maxX()) {
        x = zone.maxX();
        moved = true;
      }
    }
  }
  return x;
}

}  // namespace

std::optional<Rectangle> rowFillingPlacementRectangle(const Size& size, const Rectangle& region,
                                                      std::span<const Rectangle> placed,
                                                      double spacing,
                                                      std::span<const Rectangle> keepOut,
                                                      double clearance) {
  const double w = size.width;
  const double h = size.height;
  const std::optional<Rectangle> united = Rectangle::unionOf(placed);
  const double rowBottom = united ? united->maxY() : region.minY();
  const double stripTop = region.minY() <= rowBottom - h ? rowBottom - h : region.minY();
  const Rectangle strip(region.minX(), stripTop, region.width(), h);
  if (!region.contains(strip) || strip.width() < w || strip.height() < h) return std::nullopt;

  double x = strip.minX();
  for (const Rectangle& rectangle : placed) {
    if (!reachesIntoBand(rectangle, strip)) continue;
    // Lines that meet would lie on one another.
    const bool flat = rectangle.width() == 0 || rectangle.height() == 0 || w == 0 || h == 0;
    const double gap = flat && spacing < clearance ? clearance : spacing;
    if (x <= rectangle.maxX() + gap) x = rectangle.maxX() + gap;
  }
  x = pastKeepOut(x, w, strip, keepOut);
  const Rectangle candidate(Point(x, strip.minY()), Size(w, h));
  if (strip.contains(candidate)) return candidate;

  // A line along the row, or one below a row that ends in a line, would lie on it.
  const bool flatMeeting =
      w == 0 || h == 0 ||
      std::any_of(placed.begin(), placed.end(), [&](const Rectangle& rectangle) {
        return (rectangle.width() == 0 || rectangle.height() == 0) && rectangle.maxY() == rowBottom;
      });
  const double rowGap = flatMeeting && spacing < clearance ? clearance : spacing;
  const Rectangle nextStrip(strip.minX(), rowBottom + rowGap, strip.width(), strip.height());
  if (!region.contains(nextStrip)) return std::nullopt;
  const Rectangle start(
      Point(pastKeepOut(nextStrip.minX(), w, nextStrip, keepOut), nextStrip.minY()), Size(w, h));
  if (!nextStrip.contains(start)) return std::nullopt;
  return start;
}

}  // namespace bvx::Layout
