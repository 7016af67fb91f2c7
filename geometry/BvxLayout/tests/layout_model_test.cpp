// The layout's value types: strategies by name, items and fiducials as values, and results
// turned back into paths.
#include <gtest/gtest.h>

#include <functional>

#include "BvxLayout/Layout.h"
#include "BvxPrimitive/tests/ValuePrinters.h"

namespace bvx::Layout {
namespace {

// Exercises the value side of a layout without running the layout engine: strategies are looked up
// by text, items and fiducials are compared and hashed, and hand-filled results are applied to
// shapes. A result holds transforms and item ids but no shapes, so turning it into paths needs the
// items and the fiducial passed in again. The shared ten-unit square keeps the expected bounds
// easy to derive, since only translations move it.
const Path tenSquare = Path::rectangle(Rectangle(0, 0, 10, 10));

TEST(LayoutModelTest, StrategiesByTheirNames) {
  std::vector<std::string_view> names;
  for (const Strategy& strategy : Strategy::allCases) names.push_back(strategy.description());
  EXPECT_EQ(names, (std::vector<std::string_view>{"identity", "rows", "columns", "grid"}));
  // The lookup is exact and case-sensitive, and an unknown name gives nullopt rather than a
  // default strategy.
  EXPECT_EQ(Strategy::fromDescription("rows"), Strategy::rows);
  EXPECT_EQ(Strategy::fromDescription("Rows"), std::nullopt);
  EXPECT_EQ(Strategy::fromDescription(""), std::nullopt);
  EXPECT_EQ(std::hash<Strategy>()(Strategy::grid),
            std::hash<Strategy>()(Strategy(Strategy::Case::grid)));
}

TEST(LayoutModelTest, ItemsAreValues) {
  // Negative and positive zero compare equal as doubles but differ in their bits, so the hash has
  // to treat them alike or equal items would land in different buckets.
  const Item a{"a", tenSquare, Transform::translation(1, 2), -0.0};
  const Item b{"a", tenSquare, Transform::translation(1, 2), 0.0};
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<Item>()(a), std::hash<Item>()(b));
  EXPECT_NE(a, (Item{"b", tenSquare, Transform::translation(1, 2), 0.0}));
  EXPECT_EQ((Fiducial{tenSquare, Transform::identity, -0.0}),
            (Fiducial{tenSquare, Transform::identity, 0.0}));
}

TEST(LayoutModelTest, EmptyResultGivesNoPaths) {
  const ItemPaths paths =
      Result{}.paths(std::vector<Item>{{"a", tenSquare, Transform::identity, 0}},
                     Fiducial{tenSquare, Transform::identity, 0});
  EXPECT_TRUE(paths.paths.empty());
  EXPECT_TRUE(paths.fiducials.empty());
  EXPECT_TRUE(paths.violations.empty());
}

TEST(LayoutModelTest, ResultsTurnBackIntoPaths) {
  const std::vector<Item> items{{"a", tenSquare, Transform::translation(5, 0), 0},
                                {"b", tenSquare, Transform::identity, 0},
                                {"a", tenSquare, Transform::translation(99, 99), 0}};
  Result result;
  // For "a" the offsets (5, 0) and (0, 7) add up to (5, 7); had the later duplicate at (99, 99)
  // counted, the bounds would start at (99, 106).
  result.itemTransforms = {{"a", Transform::translation(0, 7)}, {"ghost", Transform::identity}};
  result.violatingItems = {"b"};
  result.fiducialTransforms = {Transform::identity, Transform::translation(100, 0)};

  // The item's own transform first, the result's second; the first item with an id counts;
  // an id of no item is left out.
  const std::map<std::string, Path> laidOut = result.transformedItemPaths(items);
  ASSERT_EQ(laidOut.size(), 1u);
  EXPECT_EQ(laidOut.at("a").bounds(), Rectangle(5, 7, 10, 10));
  // Violating items stay where they stand.
  EXPECT_EQ(result.violatingItemPaths(items).at("b"), tenSquare);

  const Fiducial mark{tenSquare, Transform::translation(5, 5), 0};
  const std::vector<Path> copies = result.transformedFiducialPaths(mark);
  // A wrong count has to end the test here, because the indexing below is unchecked.
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].bounds(), Rectangle(5, 5, 10, 10));
  EXPECT_EQ(copies[1].bounds(), Rectangle(105, 5, 10, 10));

  // Without a mark there is no shape to copy, so the two stored fiducial transforms yield nothing.
  EXPECT_TRUE(result.paths(items, std::nullopt).fiducials.empty());
  EXPECT_EQ(result.paths(items, mark).fiducials.size(), 2u);
}

}  // namespace
}  // namespace bvx::Layout
