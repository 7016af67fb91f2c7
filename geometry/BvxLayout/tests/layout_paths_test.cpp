// The layout of plain paths and of path graphics, and their results as paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "BvxLayout/Layout.h"
#include "BvxPrimitive/tests/ValuePrinters.h"

namespace bvx::Layout {
namespace {

// Runs the layout on bare paths and on path graphics in a 100 by 100 region and checks what comes
// back as paths. Bare paths return directly as placed, violating and fiducial lists. Graphics go
// through a result keyed by their position in the list, and the same graphics must be handed in
// again to obtain their paths. The identity strategy serves to check shapes where they stand,
// while rows and grid place them anew.
const Contour region = Path::rectangle(Rectangle(0, 0, 100, 100)).contours()[0];

Path square(double x, double y, double side) {
  return Path::rectangle(Rectangle(x, y, side, side));
}

// Sorting by origin, x before y, makes two layouts comparable whatever order their paths are
// listed in. Size is not part of the key, so rectangles sharing an origin would tie and keep no
// defined order.
std::vector<Rectangle> sortedBounds(const std::vector<Path>& paths) {
  std::vector<Rectangle> bounds;
  for (const Path& path : paths) bounds.push_back(path.bounds());
  std::sort(bounds.begin(), bounds.end(), [](const Rectangle& a, const Rectangle& b) {
    return std::tie(a.origin.x, a.origin.y) < std::tie(b.origin.x, b.origin.y);
  });
  return bounds;
}

TEST(LayoutPathsTest, EmptyListsAndFiducialCopies) {
  // The fiducial copies do not depend on there being anything to place: an empty list still yields
  // four.
  const PathsLayout none = layout(std::vector<Path>{}, square(0, 0, 5), region, Strategy::grid);
  EXPECT_TRUE(none.paths.empty() && none.violations.empty());
  EXPECT_EQ(none.fiducials.size(), 4u);
  const PathsLayout unmarked =
      layout(std::vector<Path>{square(0, 0, 5)}, std::nullopt, region, Strategy::rows);
  EXPECT_TRUE(unmarked.fiducials.empty());
  EXPECT_EQ(unmarked.paths.size(), 1u);
}

TEST(LayoutPathsTest, ViolatingPathsComeBackUnchanged) {
  // The first square starts at 500, far beyond the region's edge at 100, while the second spans 20
  // to 30 and stays valid.
  const std::vector<Path> paths{square(500, 500, 10), square(20, 20, 10)};
  const PathsLayout checked = layout(paths, std::nullopt, region, Strategy::identity);
  EXPECT_EQ(checked.violations, std::vector<Path>{square(500, 500, 10)});
  EXPECT_EQ(checked.paths, std::vector<Path>{square(20, 20, 10)});
  // The same arguments give the same collections.
  const std::vector<Path> many{square(0, 0, 10), square(0, 0, 20), square(0, 0, 30)};
  EXPECT_EQ(sortedBounds(layout(many, std::nullopt, region, Strategy::rows).paths),
            sortedBounds(layout(many, std::nullopt, region, Strategy::rows).paths));
}

TEST(LayoutPathsTest, GraphicsAreKeyedByPosition) {
  std::vector<PathGraphic> graphics;
  // Eleven graphics are the fewest that reach a two-digit position. The result's key is the text
  // "10", which the conversion to paths turns back into the number 10.
  for (int i = 0; i < 11; ++i) graphics.emplace_back(square(0, 0, 4), Transform::identity);
  const Result result = layout(graphics, std::nullopt, region, Strategy::rows);
  EXPECT_TRUE(result.itemTransforms.contains("10"));
  const GraphicPaths paths = result.paths(graphics, std::nullopt);
  EXPECT_EQ(paths.paths.size(), 11u);
  EXPECT_TRUE(paths.paths.contains(10));
  // Fewer graphics than were laid out: no entries for the missing positions.
  const GraphicPaths fewer = result.paths(std::span(graphics).first(3), std::nullopt);
  EXPECT_EQ(fewer.paths.size(), 3u);
}

TEST(LayoutPathsTest, GraphicsKeepTheirOwnTransforms) {
  // Moved by its own transform to stick out of the region: the engine sees it there.
  const std::vector<PathGraphic> graphics{
      PathGraphic(square(0, 0, 10), Transform::translation(95, 0)),
      PathGraphic(square(0, 0, 10), Transform::translation(30, 30))};
  const PathGraphic mark(square(0, 0, 2), Transform::translation(1, 1));
  // Graphic 0 spans x from 95 to 105 and so crosses the edge at 100. Judged by its untransformed
  // path, 0 to 10, it would have passed.
  const Result checked = layout(graphics, mark, region, Strategy::identity);
  EXPECT_EQ(checked.violatingItems, std::vector<std::string>{"0"});
  const GraphicPaths paths = checked.paths(graphics, mark);
  EXPECT_EQ(paths.paths.at(1).bounds(), Rectangle(30, 30, 10, 10));
  EXPECT_EQ(paths.violations.at(0).bounds(), Rectangle(95, 0, 10, 10));
  ASSERT_EQ(paths.fiducials.size(), 4u);
  EXPECT_EQ(paths.fiducials[0].bounds(), Rectangle(1, 1, 2, 2));

  const Result placed = layout(graphics, std::nullopt, region, Strategy::rows);
  const GraphicPaths rows = placed.paths(graphics, std::nullopt);
  // The graphic's own move comes first and the layout's second, composed into one transform so
  // that the paths can be compared exactly.
  EXPECT_EQ(rows.paths.at(0),
            square(0, 0, 10).transformed(
                Transform::translation(95, 0).concatenating(placed.itemTransforms.at("0"))));
}

}  // namespace
}  // namespace bvx::Layout
