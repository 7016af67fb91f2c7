// Occupancy grids, the vacancy search, grid texts and row filling.
#include "BvxLayout/OccupancyGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BvxPrimitive/tests/ValuePrinters.h"

namespace bvx::Layout {
namespace {

// Covers turning shapes into grids of cells, finding room for one grid within another, printing
// grids, and placing rectangles row by row. In every grid a true cell is taken and a false one is
// free, so a region is rasterised inverted and an item is not. The grid text makes expected cells
// readable. Row filling works on plain rectangles instead of cells and keeps no state: the caller
// passes in what has been placed so far.
const Path unitSquare = Path::rectangle(Rectangle(0, 0, 1, 1));

// Rows may differ in length or be empty, which the search and text tests rely on.
GridCells grid(std::initializer_list<std::initializer_list<bool>> rows) {
  GridCells cells;
  for (const auto& row : rows) cells.emplace_back(row);
  return cells;
}

TEST(OccupancyGridTest, UnitSquareInCellsOfThreeTenths) {
  // A side of 1 needs 4 cells of 0.3, which cover 1.2; the spare 0.2 is split evenly, so the grid
  // starts at -0.1. Cell edges fall at -0.1, 0.2, 0.5, 0.8 and 1.1, leaving the middle two inside
  // on each axis.
  const std::optional<OccupancyGrid> inverted = occupancyGrid(unitSquare, Size(0.3, 0.3), true);
  ASSERT_TRUE(inverted);
  EXPECT_TRUE(inverted->bounds.isApproximatelyEqual(Rectangle(-0.1, -0.1, 1.2, 1.2), 1e-15));
  // Only the four cells wholly inside the square are free.
  EXPECT_EQ(occupancyGridString(inverted->cells), "XXXX\nX  X\nX  X\nXXXX\n");
  // Not inverted, a cell is taken as soon as the shape reaches into it, and every edge cell
  // overlaps the square by 0.1.
  const std::optional<OccupancyGrid> covered = occupancyGrid(unitSquare, Size(0.3, 0.3), false);
  ASSERT_TRUE(covered);
  EXPECT_EQ(occupancyGridString(covered->cells), "XXXX\nXXXX\nXXXX\nXXXX\n");
}

TEST(OccupancyGridTest, RingRasterisesAsAFilledDisc) {
  const Contour outer = Path::circle({0, 0}, 10).contours()[0];
  const Contour hole = Path::circle({0, 0}, 8).contours()[0].reversed();
  const std::optional<OccupancyGrid> ring =
      occupancyGrid(Path(std::vector<Contour>{outer, hole}), Size(2, 2), false);
  const std::optional<OccupancyGrid> disc = occupancyGrid(Path(outer), Size(2, 2), false);
  ASSERT_TRUE(ring && disc);
  EXPECT_EQ(ring->cells, disc->cells);
  // The grid runs from -10 to 10, so this cell covers 0 to 2 on both axes: deep in the hole of
  // radius 8, yet taken.
  EXPECT_TRUE(ring->cells[5][5]);
}

TEST(OccupancyGridTest, GridsThatCannotBeBuiltAreRefused) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(occupancyGrid(unitSquare, Size(0, 1), true));
  EXPECT_FALSE(occupancyGrid(unitSquare, Size(nan, 1), true));
  EXPECT_FALSE(occupancyGrid(unitSquare, Size(1, -1), true));
  EXPECT_FALSE(
      occupancyGrid(unitSquare.transformed(Transform(nan, 0, 0, 1, 0, 0)), Size(1, 1), true));
  // 1e6 × 1e6 cells: far beyond any grid worth building.
  EXPECT_FALSE(occupancyGrid(unitSquare, Size(1e-6, 1e-6), false));
  // Width gives the columns and height the rows, both rounded up: 1 / 0.3 becomes 4 and 1 / 0.5 is
  // 2.
  const std::optional<GridSize> size = occupancyGridSize(unitSquare, Size(0.3, 0.5));
  ASSERT_TRUE(size);
  EXPECT_EQ(size->rows, 2);
  EXPECT_EQ(size->columns, 4);
  // A line has no rows: its grid has no cells.
  const std::optional<OccupancyGrid> line =
      occupancyGrid(Path::line({0, 0}, {5, 0}), Size(1, 1), false);
  // An empty grid is a valid answer, distinct from the nullopt of a refused one.
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->cells.empty());
}

TEST(OccupancyGridTest, SearchFindsTheFirstVacancyRowByRow) {
  struct Case {
    const char* what;
    GridCells item;
    GridCells region;
    std::optional<GridPosition> position;
  };
  const GridCells free3 =
      grid({{false, false, false}, {false, false, false}, {false, false, false}});
  // Positions are row, then column. An item without rows has no cell to conflict, so it fits at
  // the first existing position: row 0 has no columns, which leaves (1, 0), although that cell is
  // taken. In the hanging case column 0 is taken, and at column 1 the item's taken cell lands on
  // the free one while its two free cells fall outside.
  const Case cases[] = {
      {"one cell in a free region", grid({{true}}), free3, GridPosition{0, 0}},
      {"first row taken", grid({{true}}),
       grid({{true, true, true}, {false, false, false}, {false, false, false}}),
       GridPosition{1, 0}},
      {"everything taken", grid({{true}}),
       grid({{true, true, true}, {true, true, true}, {true, true, true}}), std::nullopt},
      {"no rows", GridCells{}, grid({{}, {true, false}}), GridPosition{1, 0}},
      // An occupied cell beyond the right edge conflicts; a free one does not.
      {"too wide", grid({{true, false, true}}), grid({{false, false}, {false, false}}),
       std::nullopt},
      {"free cells may hang out", grid({{true, false, false}}), grid({{true, false}}),
       GridPosition{0, 1}},
      {"too tall", grid({{true}, {true}}), grid({{false}}), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(searchForVacancyCoordinate(c.item, c.region), c.position) << c.what;
  }
}

TEST(OccupancyGridTest, GridText) {
  EXPECT_EQ(occupancyGridString(grid({{true, false}, {false, true}})), "X \n X\n");
  EXPECT_EQ(occupancyGridString(GridCells{}), "");
  // A row without cells still ends its line.
  EXPECT_EQ(occupancyGridString(grid({{}, {true}})), "\nX\n");
}

TEST(OccupancyGridTest, RowFilling) {
  const Rectangle region(0, 0, 100, 100);
  std::vector<Rectangle> placed;
  // With a spacing of 2, the second starts at 30 + 2 = 32 and sits on the row's lower edge, y = 20
  // - 10. The third would end at 64 + 50 = 114, past 100, so it opens a row at 20 + 2 = 22.
  for (const auto& [size, expected] :
       std::vector<std::pair<Size, Rectangle>>{{Size(30, 20), Rectangle(0, 0, 30, 20)},
                                               {Size(30, 10), Rectangle(32, 10, 30, 10)},
                                               {Size(50, 20), Rectangle(0, 22, 50, 20)}}) {
    const std::optional<Rectangle> rect = rowFillingPlacementRectangle(size, region, placed, 2);
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, expected);
    // Each step depends on the ones before it, so the order of the sizes matters.
    placed.push_back(*rect);
  }
  EXPECT_FALSE(rowFillingPlacementRectangle(Size(101, 1), region, {}, 0));
  // A new row below the region's end.
  const std::vector<Rectangle> full{Rectangle(0, 0, 90, 95)};
  // Beside the full rectangle it would end at 92 + 20 = 112, and a new row would end at 97 + 10 =
  // 107; both exceed 100.
  EXPECT_FALSE(rowFillingPlacementRectangle(Size(20, 10), region, full, 2));
  EXPECT_EQ(rowFillingPlacementRectangle(Size(10, 10), Rectangle(-50, -80, 100, 100), {}, 0),
            Rectangle(-50, -80, 10, 10));
}

// Where the next rectangle goes beside rectangles that only touch the row, keep-out
// rectangles and lines.
TEST(OccupancyGridTest, RowFillingAroundTouchingKeepOutAndFlatRectangles) {
  const Rectangle region(0, 0, 100, 100);
  const Rectangle mark(90, 0, 10, 10);
  struct Case {
    const char* name;
    Size size;
    std::vector<Rectangle> placed;
    std::vector<Rectangle> keepOut;
    double clearance;
    std::optional<Rectangle> expected;
  };
  // Touching is allowed: from 70 a width of 20 ends exactly at the mark's edge, 90, but from 75 it
  // would reach 95 and moves to a new row at 20. Under the rectangle of height 80 the new row
  // spans 80 to 100 and meets the keep-out there, so it starts at x = 10. The clearance of 0.5
  // separates lines, which have no extent of their own to keep them apart; the squares given the
  // same clearance still touch at 10.
  const Case cases[] = {
      // The row above only touches the band of the second row: the row fills up.
      {"second row",
       Size(50, 50),
       {Rectangle(0, 0, 50, 50), Rectangle(50, 0, 50, 50), Rectangle(0, 50, 50, 50)},
       {},
       0,
       Rectangle(50, 50, 50, 50)},
      {"past a keep-out", Size(10, 10), {}, {Rectangle(0, 0, 10, 10)}, 0, Rectangle(10, 0, 10, 10)},
      {"up to a keep-out",
       Size(20, 20),
       {Rectangle(0, 0, 70, 20)},
       {mark},
       0,
       Rectangle(70, 0, 20, 20)},
      // clang-format off
      {"a new row for want of room before a keep-out", Size(20, 20), {Rectangle(0, 0, 75, 20)},
       {mark}, 0, Rectangle(0, 20, 20, 20)},
      {"a new row past a keep-out", Size(20, 20), {Rectangle(0, 0, 90, 80)},
       {Rectangle(0, 90, 10, 10)}, 0, Rectangle(10, 80, 20, 20)},
      // clang-format on
      {"a line beside a line",
       Size(0, 10),
       {Rectangle(0, 0, 0, 10)},
       {},
       0.5,
       Rectangle(0.5, 0, 0, 10)},
      {"a line below a line",
       Size(60, 0),
       {Rectangle(0, 0, 60, 0)},
       {},
       0.5,
       Rectangle(0, 0.5, 60, 0)},
      {"a square beside a square",
       Size(10, 10),
       {Rectangle(0, 0, 10, 10)},
       {},
       0.5,
       Rectangle(10, 0, 10, 10)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rowFillingPlacementRectangle(c.size, region, c.placed, 0, c.keepOut, c.clearance),
              c.expected)
        << c.name;
  }
}

// A region's free cells: wholly inside its area, touching the boundary allowed, never over
// a hole.
TEST(OccupancyGridTest, RegionGridKeepsHoles) {
  // The hole spans 1.5 to 2.5 and so cuts into the cells 1 to 2 and 2 to 3 on both axes, which
  // takes the middle four. The reversed inner contour is what makes it a hole.
  const Path ring({Path::rectangle(Rectangle(0, 0, 4, 4)).contours()[0],
                   Path::rectangle(Rectangle(1.5, 1.5, 1, 1)).contours()[0].reversed()});
  const std::optional<OccupancyGrid> grid = regionOccupancyGrid(ring, Size(1, 1));
  ASSERT_TRUE(grid);
  EXPECT_EQ(occupancyGridString(grid->cells), "    \n XX \n XX \n    \n");
}

}  // namespace
}  // namespace bvx::Layout
