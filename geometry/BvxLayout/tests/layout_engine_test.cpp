// The nesting layout engine: the corner copies of a fiducial, the identity check, rows,
// columns and the grid, and regions and items that cannot hold or be held.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>

#include "BvxGraphic/tests/MixedShapes.h"
#include "BvxLayout/Layout.h"
#include "BvxLayout/LayoutValidation.h"
#include "BvxLayout/OccupancyGrid.h"
#include "BvxPath/Containment.h"
#include "BvxPath/PathOffset.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "BvxPrimitive/tests/ValuePrinters.h"

namespace bvx::Layout {
namespace {

using bvx::special_numbers::inf;
using bvx::special_numbers::nan;

// Goes through Path::rectangle, so the region is built like the items' paths. Indexing the first
// contour relies on the rectangle's path having one, also for the edges of NaN or infinity that
// the test of degenerate regions passes in.
Contour regionOf(const Rectangle& r) { return Path::rectangle(r).contours()[0]; }

// The rectangle starts at the origin, so the transform alone says where the item stands: a 10 × 10
// box translated by (95, 40) covers x from 95 to 105 and y from 40 to 50. The expected numbers in
// the tests rest on this.
Item box(const std::string& id, double w, double h,
         const Transform& transform = Transform::identity, double padding = 0) {
  return {id, Path::rectangle(Rectangle(0, 0, w, h)), transform, padding};
}

// Each placed item's bounds after the layout, by id.
std::map<std::string, Rectangle> placedBounds(const Result& result, std::span<const Item> items) {
  // Keyed by id, so the tests compare places without depending on the order of the layout. Ids
  // must differ within one call: emplace keeps the first entry of a repeated id. Looking up an
  // item that got no place with at() throws, which fails the test.
  std::map<std::string, Rectangle> bounds;
  for (const auto& [id, path] : result.transformedItemPaths(items))
    bounds.emplace(id, path.bounds());
  return bounds;
}

// The items moved to where the result puts them; violating ones left out.
std::vector<Item> laidOutItems(const Result& result, std::span<const Item> items) {
  std::vector<Item> moved;
  for (const Item& item : items) {
    const auto found = result.itemTransforms.find(item.id);
    if (found == result.itemTransforms.end()) continue;
    // The result's transform moves the item from where it already stood, so it is applied after
    // the item's own. Swapping the two would put turned or shifted items elsewhere. Id and padding
    // are carried over so that the moved items can be laid out again.
    moved.push_back(
        {item.id, item.path, item.transform.concatenating(found->second), item.padding});
  }
  return moved;
}

// Mixed shapes of sizes 4 to 30, numbered by position.
std::vector<Item> mixedItems(std::mt19937_64& engine, int count, double padding = 0) {
  // The sizes and the shapes come from the caller's engine, which moves on with each draw. A
  // second call with the same engine therefore gives other shapes under the same ids "0", "1" and
  // so on.
  std::uniform_real_distribution<double> size(4, 30);
  std::vector<Item> items;
  for (int i = 0; i < count; ++i) {
    items.push_back({std::to_string(i), graphic_test::mixedShape(engine, {0, 0}, size(engine)),
                     Transform::identity, padding});
  }
  return items;
}

// The probe (1, 0) lies one unit along the mark's edge from its corner (0, 0), so its image shows
// the turn as well as the shift. At the region's corner (100, 0) a quarter turn sends it to (100,
// 1); at (100, 50) a half turn gives (99, 50); at (0, 50) three quarters give (0, 49). A copy that
// was merely shifted would miss these points.
TEST(LayoutEngineTest, CornerTransformsTurnTheMarkInwards) {
  const Fiducial mark{Path::rectangle(Rectangle(0, 0, 1, 1)), Transform::identity, 0};
  const Result result = layout({}, mark, regionOf(Rectangle(0, 0, 100, 50)), Strategy::identity);
  ASSERT_EQ(result.fiducialTransforms.size(), 4u);
  const Point expected[] = {{1, 0}, {100, 1}, {99, 50}, {0, 49}};
  for (std::size_t k = 0; k < 4; ++k) {
    const Point mapped = Point(1, 0).transformed(result.fiducialTransforms[k]);
    EXPECT_TRUE(mapped.isApproximatelyEqual(expected[k], 1e-12)) << k;
  }
  EXPECT_TRUE(result.itemTransforms.empty());
  EXPECT_TRUE(result.violatingItems.empty());
}

// Items and fiducial are independent of one another: the four corner copies are reported even with
// nothing to place, and a lone item is placed without any mark. Running through Strategy::allCases
// holds each strategy to this.
TEST(LayoutEngineTest, NoItemsAndNoFiducial) {
  const Contour region = regionOf(Rectangle(0, 0, 100, 100));
  const Fiducial mark{Path::rectangle(Rectangle(0, 0, 5, 5)), Transform::identity, 1};
  for (const Strategy& strategy : Strategy::allCases) {
    const Result withMark = layout({}, mark, region, strategy);
    EXPECT_TRUE(withMark.itemTransforms.empty() && withMark.violatingItems.empty());
    EXPECT_EQ(withMark.fiducialTransforms.size(), 4u) << strategy.description();
    const Result without =
        layout(std::vector<Item>{box("a", 10, 10)}, std::nullopt, region, strategy);
    EXPECT_TRUE(without.fiducialTransforms.empty()) << strategy.description();
    EXPECT_EQ(without.itemTransforms.size(), 1u) << strategy.description();
  }
}

// The padded mark reaches 12 units from its corner, so "nearMark", starting at (11, 11), clears
// the bare mark of 10 but not its padding. "overlapA" and "overlapB" share the square from (25,
// 65) to (30, 70). "corner" meets "edgeB" at (60, 90) and ends on the region's edge at y = 100;
// both are mere contact and allowed.
TEST(LayoutEngineTest, IdentityReportsWhatBreaksTheLayout) {
  const Fiducial mark{Path::rectangle(Rectangle(0, 0, 10, 10)), Transform::identity, 2};
  const std::vector<Item> items{
      box("inside", 10, 10, Transform::translation(40, 40)),
      box("sticksOut", 10, 10, Transform::translation(95, 40)),
      box("overlapA", 10, 10, Transform::translation(20, 60)),
      box("overlapB", 10, 10, Transform::translation(25, 65)),
      box("nearMark", 5, 5, Transform::translation(11, 11)),
      // A square inside another overlaps it: its start lies inside the other.
      box("outer", 20, 20, Transform::translation(60, 60)),
      box("inner", 4, 4, Transform::translation(65, 65)),
      // Edge to edge and corner to corner, as items laid out without padding stand: they
      // share no area.
      box("edgeA", 10, 10, Transform::translation(40, 80)),
      box("edgeB", 10, 10, Transform::translation(50, 80)),
      box("corner", 10, 10, Transform::translation(60, 90)),
  };
  const Result result =
      layout(items, mark, regionOf(Rectangle(0, 0, 100, 100)), Strategy::identity);
  // Both partners of an overlap are reported, not just the later one, and the ids follow the input
  // order rather than the kind of violation. The vector comparison checks that order too.
  EXPECT_EQ(result.violatingItems, (std::vector<std::string>{"sticksOut", "overlapA", "overlapB",
                                                             "nearMark", "outer", "inner"}));
  // The transforms are relative to where the items stand, so an accepted item gets the identity
  // even though its own transform is a translation.
  EXPECT_EQ(result.itemTransforms,
            (std::map<std::string, Transform>{// clang-format off
                                       {"inside", Transform::identity},
                                       {"edgeA", Transform::identity},
                                       {"edgeB", Transform::identity},
                                              // clang-format on
                                              {"corner", Transform::identity}}));
}

// "crossing" runs from x = 95 to 105 across the region's edge, while "away" crosses nothing and is
// still not contained: freedom from crossings is not enough, the path must also overlap the
// region. Overlaps are recorded from both sides, so the pair yields an entry for each id naming
// the other.
TEST(LayoutEngineTest, ContainmentAndOverlapTests) {
  const Contour region = regionOf(Rectangle(0, 0, 100, 100));
  const std::vector<Item> items{box("in", 10, 10, Transform::translation(5, 5)),
                                box("crossing", 10, 10, Transform::translation(95, 5)),
                                box("away", 10, 10, Transform::translation(500, 5)),
                                box("beside", 10, 10, Transform::translation(30, 5))};
  EXPECT_EQ(itemsContained(region, items), (std::vector<std::string>{"in", "beside"}));
  const auto overlapping = itemOverlaps(items);
  EXPECT_EQ(overlapping.size(), 0u);
  const std::vector<Item> pair{box("a", 10, 10), box("b", 10, 10, Transform::translation(5, 5))};
  EXPECT_EQ(itemOverlaps(pair),
            (std::map<std::string, std::set<std::string>>{{"a", {"b"}}, {"b", {"a"}}}));
}

// "c" comes before the equally tall "a", so here a tie goes to the later item, unlike on the grid.
// "b" is bottom-aligned: the row ends at y = 30 and "b" is 10 high, so its top is 30 - 10 = 20,
// and its x is 40, right of the two items of width 20.
TEST(LayoutEngineTest, RowsPlaceTheTallestFirst) {
  const std::vector<Item> items{box("a", 20, 30), box("b", 20, 10), box("c", 20, 30)};
  const Result result =
      layout(items, std::nullopt, regionOf(Rectangle(0, 0, 200, 100)), Strategy::rows);
  EXPECT_TRUE(result.violatingItems.empty());
  EXPECT_EQ(placedBounds(result, items),
            (std::map<std::string, Rectangle>{{"c", Rectangle(0, 0, 20, 30)},
                                              {"a", Rectangle(20, 0, 20, 30)},
                                              {"b", Rectangle(40, 20, 20, 10)}}));
  EXPECT_EQ(result.itemTransforms.at("c"), Transform::identity);
}

// "wide" needs 300 of a region 200 wide and is reported without stopping the items after it. The
// line's bounds have no height, so a scale found by dividing by that height would not be finite;
// the checks demand a finite transform whose a and d stay exactly 1.
TEST(LayoutEngineTest, RowsSkipWhatDoesNotFitAndPlaceFlatItems) {
  const std::vector<Item> items{box("wide", 300, 50),
                                box("small", 10, 10),
                                {"line", Path::line({0, 0}, {30, 0}), Transform::identity, 0}};
  const Result result =
      layout(items, std::nullopt, regionOf(Rectangle(0, 0, 200, 100)), Strategy::rows);
  EXPECT_EQ(result.violatingItems, std::vector<std::string>{"wide"});
  EXPECT_TRUE(result.itemTransforms.at("line").isFinite());
  EXPECT_EQ(result.itemTransforms.at("line").a, 1);
  EXPECT_EQ(result.itemTransforms.at("line").d, 1);
}

// The widest item goes first although it comes second in the input, and it stands right at the
// region's corner: the padding of 3 separates items from one another, not from the region's edge.
// "narrow" then starts at y = 10 + 3 = 13 and x = 30 - 10 = 20.
TEST(LayoutEngineTest, ColumnsPlaceTheWidestFirstDownwards) {
  const std::vector<Item> items{box("narrow", 10, 20, Transform::identity, 3),
                                box("wide", 30, 10, Transform::identity, 3)};
  const Result result =
      layout(items, std::nullopt, regionOf(Rectangle(0, 0, 100, 100)), Strategy::columns);
  EXPECT_TRUE(result.violatingItems.empty());
  const auto bounds = placedBounds(result, items);
  EXPECT_TRUE(bounds.at("wide").isApproximatelyEqual(Rectangle(0, 0, 30, 10), 1e-12));
  // The second keeps its orientation and follows along +y, its own padding apart.
  // Columns align on their right edge, as rows align on their bottom edge.
  EXPECT_TRUE(bounds.at("narrow").isApproximatelyEqual(Rectangle(20, 13, 10, 20), 1e-12))
      << description(bounds.at("narrow"));
}

// Columns are rows of the transposed problem: reflecting items and region across the
// diagonal, laying out rows and reflecting back puts every item where columns put it.
TEST(LayoutEngineTest, ColumnsAreTransposedRows) {
  // Swaps x and y. It is its own inverse, so the same transform reflects the input over and the
  // results back.
  const Transform diagonal(0, 1, 1, 0, 0, 0);
  std::mt19937_64 engine(11);
  for (const double scale : {0.01, 1.0, 1e4, 1e7}) {
    for (const double offset : {0.0, 3e5}) {
      // The offset has opposite signs in x and y, and the sides differ, so a mix-up of the axes
      // cannot cancel out. With an offset of 3e5 the coordinates are far larger than the items,
      // which puts the rounding to the test.
      const Rectangle regionBounds(offset * scale, -offset * scale, 200 * scale, 120 * scale);
      std::uniform_real_distribution<double> extent(5 * scale, 60 * scale);
      std::vector<Item> items, transposed;
      for (int i = 0; i < 14; ++i) {
        const Item item = box(std::to_string(i), extent(engine), extent(engine),
                              Transform::translation(offset * scale, 0), scale);
        items.push_back(item);
        // Reuses the path already drawn instead of drawing extents again, as new draws would give
        // the two layouts different items and make them incomparable.
        transposed.push_back({item.id, item.path, item.transform.concatenating(diagonal), scale});
      }
      const Result columns = layout(items, std::nullopt, regionOf(regionBounds), Strategy::columns);
      const Result rows = layout(transposed, std::nullopt,
                                 regionOf(regionBounds).transformed(diagonal), Strategy::rows);
      EXPECT_EQ(columns.violatingItems, rows.violatingItems);
      const auto byColumns = placedBounds(columns, items);
      const auto byRows = placedBounds(rows, transposed);
      ASSERT_EQ(byColumns.size(), byRows.size());
      // Rounding errors grow with the size of the coordinates, not of the items, so the offset
      // counts here: at scale 1 the tolerance is 2e-7 without an offset and about 3e-4 with 3e5.
      const double tolerance = 1e-9 * (std::fabs(offset) + 200) * scale;
      for (const auto& [id, bounds] : byColumns) {
        EXPECT_TRUE(bounds.isApproximatelyEqual(byRows.at(id).transformed(diagonal), tolerance))
            << id << " at scale " << scale << ": " << description(bounds) << " and "
            << description(byRows.at(id).transformed(diagonal));
      }
    }
  }
}

// Rows and columns with paddings of zero or more keep every item inside the region and
// apart from every other.
TEST(LayoutEngineTest, RowsAndColumnsKeepItemsInsideAndApart) {
  std::mt19937_64 engine(5);
  for (const Strategy& strategy : {Strategy::rows, Strategy::columns}) {
    for (const double scale : {0.01, 1.0, 1e5}) {
      // In units of the scale, forty items of about 41.5 × 41.5 on average need some 68,900 square
      // units, while the region has 60,000. Not everything can be expected to fit, so the test
      // asks for some placed items and for placed and violating ones to add up to the input.
      const Rectangle regionBounds(-40 * scale, 70 * scale, 300 * scale, 200 * scale);
      std::uniform_real_distribution<double> extent(3 * scale, 80 * scale);
      std::uniform_real_distribution<double> padding(0, 4 * scale);
      std::vector<Item> items;
      for (int i = 0; i < 40; ++i) {
        items.push_back(box(std::to_string(i), extent(engine), extent(engine),
                            Transform::translation(1e3 * scale, 0), padding(engine)));
      }
      const Result result = layout(items, std::nullopt, regionOf(regionBounds), strategy);
      EXPECT_FALSE(result.itemTransforms.empty());
      EXPECT_EQ(result.itemTransforms.size() + result.violatingItems.size(), items.size());
      // The items start 1e3 * scale away from the origin, and rounding follows that distance,
      // giving a slack of 1e-6 * scale.
      const double slack = 1e-9 * 1e3 * scale;
      std::vector<Rectangle> placed;
      for (const auto& [id, bounds] : placedBounds(result, items)) placed.push_back(bounds);
      for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(regionBounds.outsetBy(slack, slack).contains(placed[i]))
            << description(placed[i]);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
          const std::optional<Rectangle> common = placed[i].intersection(placed[j]);
          // Neighbours standing edge to edge may share a sliver after rounding, long in one
          // direction and tiny in the other. One thin side is therefore enough to pass.
          EXPECT_TRUE(!common || common->width() <= slack || common->height() <= slack)
              << strategy.description() << " " << description(placed[i]) << " and "
              << description(placed[j]);
        }
      }
    }
  }
}

// An item too big for the region does not hold up the rest. With equal areas the earlier item is
// placed first, and a search going row by row gives it the lesser x in the same row.
TEST(LayoutEngineTest, GridKeepsEqualAreasInInputOrder) {
  const std::vector<Item> items{box("big", 200, 200), box("first", 10, 10), box("second", 10, 10)};
  const Result result =
      layout(items, std::nullopt, regionOf(Rectangle(0, 0, 100, 100)), Strategy::grid);
  EXPECT_EQ(result.violatingItems, std::vector<std::string>{"big"});
  const auto bounds = placedBounds(result, items);
  EXPECT_LT(bounds.at("first").minX(), bounds.at("second").minX());
  EXPECT_EQ(bounds.at("first").minY(), bounds.at("second").minY());
}

// Mixed shapes on the grid, with and without a fiducial: every placed item passes the
// identity check where it ends, and no grid cell is taken twice.
TEST(LayoutEngineTest, GridPlacementsPassTheIdentityCheck) {
  std::mt19937_64 engine(3);
  const Fiducial mark{Path::rectangle(Rectangle(0, 0, 12, 12)), Transform::identity, 2};
  for (const std::optional<Fiducial>& fiducial : {std::optional<Fiducial>(), std::optional(mark)}) {
    const std::vector<Item> items = mixedItems(engine, 30, 1);
    const Contour region = regionOf(Rectangle(0, 0, 150, 120));
    std::vector<std::string> traces;
    // The callback receives a view, which owns no text, so each trace is copied into a string for
    // the comparisons after the layout.
    const Result result = layout(items, fiducial, region, Strategy::grid,
                                 [&](std::string_view text) { traces.emplace_back(text); });
    ASSERT_FALSE(result.itemTransforms.empty());
    const std::vector<Item> moved = laidOutItems(result, items);
    // Lays the moved items out once more where they stand, which tests the grid's rasterised
    // placements against the exact shapes. The message below calls front() on the violating ids;
    // gtest evaluates it just on failure, when the list is not empty.
    const Result check = layout(moved, fiducial, region, Strategy::identity);
    EXPECT_TRUE(check.violatingItems.empty())
        << check.violatingItems.size() << " of " << moved.size() << ", first "
        << check.violatingItems.front();
    // One trace for the region and one per placement; each placement adds cells.
    ASSERT_EQ(traces.size(), result.itemTransforms.size() + 1);
    const auto taken = [](const std::string& text) {
      return std::count(text.begin(), text.end(), 'X');
    };
    for (std::size_t k = 1; k < traces.size(); ++k)
      EXPECT_GT(taken(traces[k]), taken(traces[k - 1]));
  }
}

TEST(LayoutEngineTest, GridTraceShowsTheRegionGrid) {
  std::vector<std::string> traces;
  layout({}, std::nullopt, regionOf(Rectangle(0, 0, 100, 100)), Strategy::grid,
         [&](std::string_view text) { traces.emplace_back(text); });
  ASSERT_EQ(traces.size(), 1u);
  const Path region(regionOf(Rectangle(0, 0, 100, 100)));
  // The cell size of 1 is a hundredth of the region's side. The trace carries one line feed beyond
  // the grid's own text, so it ends with a blank line.
  EXPECT_EQ(traces[0], occupancyGridString(regionOccupancyGrid(region, Size(1, 1))->cells) + "\n");
  // Cells that touch the boundary from inside are free; none outside it is.
  EXPECT_EQ(std::count(traces[0].begin(), traces[0].end(), 'X'), 0) << traces[0];
}

// Regions without area or with edges that are no numbers hold nothing, at once; huge items
// and thin regions are answered without building their enormous grids.
TEST(LayoutEngineTest, DegenerateRegionsAndHugeItemsAnswerAtOnce) {
  const std::vector<Item> items{box("a", 10, 10), box("b", 5, 5)};
  const Fiducial mark{Path::rectangle(Rectangle(0, 0, 1, 1)), Transform::identity, 0};
  const Contour regions[] = {
      Contour({0, 0}, {Contour::Component(Point{100, 0})}),
      Contour({0, 0}, {Contour::Component(Point{0, 100})}),
      Contour({0, 0}, {}),
      regionOf(Rectangle(nan, 0, 100, 100)),
      regionOf(Rectangle(0, 0, inf, 100)),
  };
  // A steady clock is not disturbed by changes of the system time. The measured span covers the
  // degenerate regions and the oversized grids alike.
  const auto started = std::chrono::steady_clock::now();
  for (const Contour& region : regions) {
    for (const Strategy& strategy : Strategy::allCases) {
      const Result result = layout(items, mark, region, strategy);
      EXPECT_EQ(result.violatingItems, (std::vector<std::string>{"a", "b"}))
          << strategy.description();
      EXPECT_TRUE(result.itemTransforms.empty());
      EXPECT_EQ(result.fiducialTransforms.size(), 4u);
    }
  }
  const std::vector<Item> huge{box("huge", 1e7, 1e7), box("fits", 10, 10)};
  // With cells of 1 × 1 the huge square would take 1e7 columns and 1e7 rows. Each count is below
  // maximumGridCells, which is 16,777,216, but their product of 1e14 is not, so occupancyGridSize
  // refuses it. "fits" must still be placed.
  EXPECT_EQ(layout(huge, std::nullopt, regionOf(Rectangle(0, 0, 100, 100)), Strategy::grid)
                .violatingItems,
            std::vector<std::string>{"huge"});
  // Cells of 1 × 0.00001: a square of 1 would take 100000 rows.
  EXPECT_EQ(layout(std::vector<Item>{box("square", 1, 1)}, std::nullopt,
                   regionOf(Rectangle(0, 0, 100, 0.001)), Strategy::grid)
                .violatingItems,
            std::vector<std::string>{"square"});
  // A padding far larger than the region grows its grid beyond any size worth building.
  EXPECT_EQ(layout(std::vector<Item>{box("padded", 1, 1, Transform::identity, 1e9)}, std::nullopt,
                   regionOf(Rectangle(0, 0, 100, 100)), Strategy::grid)
                .violatingItems,
            std::vector<std::string>{"padded"});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

// Items with transforms that are not finite must be reported. For the empty path and the negative
// or NaN padding the test leaves open whether they are placed, as long as each result adds up and
// holds finite transforms. The boxes stand apart, so even the identity strategy has no reason to
// reject "good".
TEST(LayoutEngineTest, BadItemsGiveDefinedResults) {
  const std::vector<Item> items{
      {"nan", Path::rectangle(Rectangle(0, 0, 10, 10)), Transform(nan, 0, 0, 1, 0, 0), 0},
      {"infinite", Path::rectangle(Rectangle(0, 0, 10, 10)), Transform(inf, 0, 0, 1, 0, 0), 0},
      {"empty", Path(), Transform::identity, 0},
      box("negativePadding", 10, 10, Transform::translation(20, 0), -3),
      box("nanPadding", 10, 10, Transform::translation(40, 0), nan),
      box("good", 10, 10, Transform::translation(60, 0)),
  };
  const Contour region = regionOf(Rectangle(0, 0, 100, 100));
  for (const Strategy& strategy : Strategy::allCases) {
    const Result result = layout(items, std::nullopt, region, strategy);
    EXPECT_EQ(result.itemTransforms.size() + result.violatingItems.size(), items.size())
        << strategy.description();
    for (const char* id : {"nan", "infinite"}) {
      EXPECT_FALSE(result.itemTransforms.contains(id)) << strategy.description() << " " << id;
    }
    EXPECT_TRUE(result.itemTransforms.contains("good")) << strategy.description();
    for (const auto& [id, transform] : result.itemTransforms) {
      EXPECT_TRUE(transform.isFinite()) << strategy.description() << " " << id;
    }
  }
}

}  // namespace
}  // namespace bvx::Layout
