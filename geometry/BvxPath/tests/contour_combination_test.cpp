// Combining two contours by alternating their pieces between crossings.
#include <gtest/gtest.h>

#include "ContourTestSupport.h"

namespace bvx {
namespace {

constexpr double tolerance = 1e-6;

using contour_test::lines;

const Contour base = lines({{0, 0}, {10, 0}});

TEST(ContourCombinationTest, NoCrossingGivesTheContourItself) {
  EXPECT_EQ(base.combined(lines({{0, 5}, {10, 5}}), nullptr, tolerance), base);
}

TEST(ContourCombinationTest, OneCrossingTurnsOntoTheOtherContour) {
  const Contour across = lines({{5, -5}, {5, 5}});
  EXPECT_TRUE(base.combined(across, nullptr, tolerance)
                  .isApproximatelyEqual(lines({{0, 0}, {5, 0}, {5, 5}}), 1e-12));
}

TEST(ContourCombinationTest, TwoCrossingsDetourAlongTheOtherContour) {
  const Contour detour = lines({{2, -5}, {2, 5}, {8, 5}, {8, -5}});
  const Contour expected = lines({{0, 0}, {2, 0}, {2, 5}, {8, 5}, {8, 0}, {10, 0}});
  const Contour::Hierarchy tree = detour.boundingHierarchy();
  EXPECT_TRUE(base.combined(detour, nullptr, tolerance).isApproximatelyEqual(expected, 1e-12));
  EXPECT_TRUE(base.combined(detour, &tree, tolerance).isApproximatelyEqual(expected, 1e-12));

  // Opposite windings: the other contour is reversed first, so the detour runs the same way.
  const Contour reversed = detour.reversed();
  ASSERT_NE(reversed.winding(), base.winding());
  EXPECT_TRUE(base.combined(reversed, nullptr, tolerance).isApproximatelyEqual(expected, 1e-12));
}

TEST(ContourCombinationTest, CrossingAtAnEndIsDroppedByTheSplit) {
  // The crossing lies at parameter 0 of the base: the base is not cut, the other contour
  // is, and the result stops after as many pieces as the shorter list has.
  EXPECT_EQ(base.combined(lines({{0, -5}, {0, 5}}), nullptr, tolerance), base);
}

}  // namespace
}  // namespace bvx
