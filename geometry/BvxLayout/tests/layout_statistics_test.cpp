// The area a layout saves, from the bounding rectangles of the shapes before and after.
#include <gtest/gtest.h>

#include <cmath>

#include "BvxLayout/Layout.h"

namespace bvx::Layout {
namespace {

Path boxPath(double x, double y, double w, double h) {
  return Path::rectangle(Rectangle(x, y, w, h));
}

TEST(LayoutStatisticsTest, PathsForm) {
  const std::vector<Path> spread{boxPath(0, 0, 10, 10), boxPath(90, 90, 10, 10)};
  const std::vector<Path> packed{boxPath(0, 0, 10, 10), boxPath(10, 0, 10, 10)};
  EXPECT_EQ(areaPercentSaved(spread, spread), 0);
  EXPECT_EQ(areaPercentSaved(packed, spread), 98);
  EXPECT_EQ(areaPercentSaved(spread, packed), -4900);
  EXPECT_EQ(areaPercentSaved(std::vector<Path>{}, spread), 100);
  EXPECT_TRUE(std::isnan(areaPercentSaved(std::vector<Path>{}, std::vector<Path>{})));
  EXPECT_EQ(areaPercentSaved(spread, std::vector<Path>{}), -INFINITY);
  EXPECT_EQ(areaPercentSaved(spread, std::vector<Path>{Path::line({0, 0}, {10, 0})}), -INFINITY);
  // A hole counts with its full rectangle; an empty path stretches the rectangle to the
  // origin.
  const std::vector<Path> far{boxPath(10, 10, 10, 10)};
  EXPECT_EQ(areaPercentSaved(far, std::vector<Path>{boxPath(10, 10, 10, 10), Path()}), 75);
}

TEST(LayoutStatisticsTest, ItemsAndResultForms) {
  const std::vector<Item> items{{"0", boxPath(0, 0, 10, 10), Transform::identity, 0},
                                {"1", boxPath(0, 0, 10, 10), Transform::translation(90, 90), 0},
                                {"2", boxPath(0, 0, 10, 10), Transform::translation(40, 0), 0}};
  const std::vector<Item> packed{{"0", boxPath(0, 0, 10, 10), Transform::identity, 0},
                                 {"1", boxPath(0, 0, 10, 10), Transform::translation(10, 0), 0}};
  EXPECT_EQ(areaPercentSaved(packed, items), 98);

  Result result;
  result.itemTransforms = {{"0", Transform::identity}, {"1", Transform::translation(-80, -90)}};
  result.violatingItems = {"2"};
  // After: items 0 and 1 side by side; the violating item is not counted after, but every
  // item counts before.
  EXPECT_EQ(areaPercentSaved(result, items, std::nullopt), 98);
  // The fiducial copies count after only.
  result.fiducialTransforms = {Transform::translation(0, 40)};
  const Fiducial mark{boxPath(0, 0, 10, 10), Transform::identity, 0};
  EXPECT_EQ(areaPercentSaved(result, items, mark), 90);
}

}  // namespace
}  // namespace bvx::Layout
