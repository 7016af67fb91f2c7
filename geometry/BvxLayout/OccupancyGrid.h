// The grids and rectangles the layout places items with: a path rasterised into cells of a
// given size, the first position where an item's cells fit into a region's free cells, the
// text of a grid, and the next free rectangle when items are laid out in rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BvxPath/Path.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Size.h"

namespace bvx::Layout {

// Rows from the rectangle's minY down, cells from its minX; true is occupied (or, for a
// region, unavailable). A row's own length counts wherever rows differ.
using GridCells = std::vector<std::vector<bool>>;

struct OccupancyGrid {
  GridCells cells;
  // The rectangle the cells cover, centred on the rasterised path's bounds.
  Rectangle bounds;
};

struct GridSize {
  std::int64_t rows;
  std::int64_t columns;
};

struct GridPosition {
  std::int64_t row;
  std::int64_t column;
  friend bool operator==(const GridPosition&, const GridPosition&) = default;
};

// Beyond this a grid is refused: the engine's grids hold about 100 × 100 cells.
inline constexpr std::int64_t maximumGridCells = std::int64_t{1} << 24;

// The contours no other contour encloses: a ring rasterises as a filled disc.
Path boundaryPath(const Path& path);

// The rows and columns of the grid of a boundary path: its bounds divided by the cell size,
// rounded up. None when that is no finite count (a cell size that is not positive and
// finite, bounds that are not finite) or more than maximumGridCells cells.
std::optional<GridSize> occupancyGridSize(const Path& boundary, const Size& cellSize);

// The grid of a boundary path of the size occupancyGridSize gave for it.
OccupancyGrid boundaryOccupancyGrid(const Path& boundary, const GridSize& size,
                                    const Size& cellSize, bool inverted);

// The grid of the path's boundary contours. Inverted, a cell is free only when it lies wholly
// inside the path; otherwise a cell is occupied when it overlaps the path. None as for the size.
std::optional<OccupancyGrid> occupancyGrid(const Path& path, const Size& cellSize, bool inverted);

// The grid of a region's free cells, holes and islands included: a cell is free (false) only
// when it lies wholly inside the path's area, so a cell over a hole, or one that holds an
// island, is unavailable. None as for occupancyGridSize.
std::optional<OccupancyGrid> regionOccupancyGrid(const Path& path, const Size& cellSize);

// The first position, row by row, where every occupied cell of the item lands on a free
// cell of the region; an item without rows fits at the first cell of the first row that has
// any. None when the item fits nowhere. The search starts at `from`.
std::optional<GridPosition> searchForVacancyCoordinate(const GridCells& item,
                                                       const GridCells& region,
                                                       GridPosition from = {0, 0});

// One line per row, "X" for occupied and a space for free, each ended by a line feed.
std::string occupancyGridString(const GridCells& grid);

// The next free rectangle of the size in the current row (bottom-aligned with the lowest
// placed rectangle, right of every placed one reaching into the row, `spacing` apart), or
// at the start of a new row below everything; none when neither lies in the region.
// A placed rectangle reaches into the row when it shares more than an edge with the row's
// band, or when one of the two is flat and they meet. The keep-out rectangles are passed
// on the right wherever the rectangle would share area with them. Flat rectangles (lines)
// keep `clearance` from flat neighbours, which would otherwise lie on one another.
std::optional<Rectangle> rowFillingPlacementRectangle(const Size& size, const Rectangle& region,
                                                      std::span<const Rectangle> placed,
                                                      double spacing,
                                                      std::span<const Rectangle> keepOut = {},
                                                      double clearance = 0);

}  // namespace bvx::Layout
