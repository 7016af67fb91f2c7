// The consistency check of region trees: trees built from paths pass, and each kind of
// violation fails with its report.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/RegionCollection.h"

namespace bvx {
namespace {

using boolean_test::square;

struct Check {
  bool consistent;
  std::string report;
};

Check check(const RegionCollection& collection, std::optional<Rectangle> in = std::nullopt,
            int samples = 2000) {
  std::mt19937_64 generator(7);
  std::ostringstream report;
  const bool consistent = collection.invariant(in, samples, std::nullopt, generator, report);
  return {consistent, report.str()};
}

TEST(RegionInvariantTest, EmptyAndBuiltTreesAreConsistent) {
  EXPECT_TRUE(check(RegionCollection()).consistent);
  EXPECT_TRUE(check(RegionCollection(), Rectangle(0, 0, 1, 1)).consistent);
  const RegionCollection ring(
      Path(std::vector<Contour>{square(0, 0, 10), square(3, 3, 4, true), square(20, 0, 3)}), false,
      false);
  const Check result = check(ring);
  EXPECT_TRUE(result.consistent);
  EXPECT_EQ(result.report, "");
}

TEST(RegionInvariantTest, ViolationsAreReported) {
  const Region wrongWinding(square(0, 0, 10), std::nullopt, Contour::Winding::clockwise);
  EXPECT_EQ(check(RegionCollection(std::vector<Region>{wrongWinding})).report,
            "wrong winding: clockwise != counterClockwise\n");

  const Region wrongBounds(square(0, 0, 10), Rectangle(0, 0, 10, 10.5));
  EXPECT_EQ(check(RegionCollection(std::vector<Region>{wrongBounds})).report,
            "wrong bounds: ((0.0,0.0),(10.0,10.5)) != ((0.0,0.0),(10.0,10.0))\n");

  // Side by side, each outside the other by its test points, yet overlapping.
  const RegionCollection overlapping(
      std::vector<Region>{Region(square(0, 0, 10)), Region(square(5, -5, 10))});
  EXPECT_EQ(check(overlapping).report,
            "crossing boundaries\n" + overlapping.debugDescription() + "\n");
  // Without samples no disjointness test can fail.
  EXPECT_TRUE(check(overlapping, std::nullopt, 0).consistent);

  const Region nested(square(2, 2, 6));
  const RegionCollection siblings(std::vector<Region>{Region(square(0, 0, 10)), nested});
  EXPECT_EQ(check(siblings).report, "sibling subcontour\n" + siblings.debugDescription() + "\n");
}

// A hole reaching outside its parent's bounds, even by less than the tolerance, fails at
// the inner level.
TEST(RegionInvariantTest, HoleBeyondItsParentsBoundsIsReported) {
  const Region hole(square(-1e-7, 2, 4, true));
  const RegionCollection tree(std::vector<Region>{
      Region(square(0, 0, 10), std::nullopt, std::nullopt, RegionCollection({hole}))});
  const Check result = check(tree);
  EXPECT_FALSE(result.consistent);
  EXPECT_EQ(result.report, "non-containing bounds\n" + tree[0].innerBoundary.debugDescription() +
                               "\n" + hole.debugDescription() + "\n");
  EXPECT_EQ(check(tree, Rectangle(1, 1, 5, 5)).report, "non-containing bounds\n" +
                                                           tree.debugDescription() + "\n" +
                                                           tree[0].debugDescription() + "\n");
}

}  // namespace
}  // namespace bvx
