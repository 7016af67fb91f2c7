// The engine's checks in the builds that check: a broken invariant stops the program at
// its phase with a message naming the phase and the invariant, and structures that keep
// their promises pass. Structures are made broken by hand, as no input makes them so.
#include <gtest/gtest.h>

#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/BooleanChecks.h"
#include "BvxPath/EngineChecks.h"
#include "BvxPath/RegionCollection.h"
#include "BvxPath/RegionTreeChecks.h"

namespace bvx {
namespace {

#ifdef BRIVEX_ENGINE_CHECKS

using boolean_test::square;

NestedBoundary nestedSquare(double side, std::int64_t outer, std::int64_t inner) {
  Contour contour = square(0, 0, side);
  const Rectangle bounds = contour.bounds();
  const double signedArea = contour.signedArea();
  return {std::move(contour), bounds, signedArea, {outer, inner}};
}

TEST(EngineChecksDeathTest, WindingsThatCountNoOperandsStopTheNesting) {
  // Two operands cover a point at most: a boundary with 3 inside is nested wrongly.
  const std::vector<NestedBoundary> wrong{nestedSquare(10, 0, 1), nestedSquare(5, 2, 3)};
  EXPECT_DEATH(boolean_checks::checkCoverCounts(wrong, 1e-4, 0, 2, "nesting the combined operands"),
               "invariant broken after nesting the combined operands: the winding numbers beside "
               "a boundary with area count the operands there");
  const std::vector<NestedBoundary> apart{nestedSquare(10, 0, 2)};
  EXPECT_DEATH(boolean_checks::checkCoverCounts(apart, 1e-4, 0, 2, "nesting"),
               "invariant broken after nesting: a boundary's winding numbers lie one apart");
}

TEST(EngineChecks, WindingsInRangePassAndAContourWithoutAreaCountsNothing) {
  const std::vector<NestedBoundary> sound{nestedSquare(10, 0, 1), nestedSquare(5, 1, 2)};
  boolean_checks::checkCoverCounts(sound, 1e-4, 0, 2, "nesting");
  // A square a hundredth of the tolerance wide holds no area worth counting.
  const std::vector<NestedBoundary> speck{nestedSquare(1e-6, 2, 3)};
  boolean_checks::checkCoverCounts(speck, 1e-4, 0, 2, "nesting");
}

TEST(EngineChecksDeathTest, AnOpenBoundaryStopsTheAnswer) {
  const Contour open =
      Contour::fromPolyLinearPoints(Point(0, 0), std::vector<Point>{{1, 0}, {1, 1}});
  EXPECT_DEATH(boolean_checks::checkClosedBoundary(open, "the answer"),
               "invariant broken after the answer: every boundary of an answer is closed");
}

TEST(EngineChecksDeathTest, ANormalisedTreeTurnsItsBoundariesDepthByDepth) {
  const Contour outer = square(0, 0, 10);
  const Contour hole = square(2, 2, 3, true);
  RegionCollection sound(
      {Region(outer, std::nullopt, std::nullopt, RegionCollection({Region(hole)}))});
  region_checks::checkNormalizedWindings(sound, "normalising the region tree");
  // A hole turned like the outer boundary around it.
  RegionCollection wrong(
      {Region(outer, std::nullopt, std::nullopt, RegionCollection({Region(hole.reversed())}))});
  EXPECT_DEATH(region_checks::checkNormalizedWindings(wrong, "normalising the region tree"),
               "invariant broken after normalising the region tree: outer boundaries run "
               "counter-clockwise and holes clockwise, depth by depth");
}

TEST(EngineChecksDeathTest, StoredBoundsThatAreNotTheBoundarysStopTheBuilding) {
  const Contour boundary = square(0, 0, 10);
  const std::vector<Region> wrong{Region(boundary, Rectangle(0, 0, 10, 11))};
  EXPECT_DEATH(region_checks::checkMeasuredRegions(wrong, "building the region tree"),
               "invariant broken after building the region tree: a region's stored bounds are "
               "its boundary's");
}

#else

TEST(EngineChecks, AreNotInThisBuild) { EXPECT_FALSE(engineChecksOn); }

#endif

}  // namespace
}  // namespace bvx
