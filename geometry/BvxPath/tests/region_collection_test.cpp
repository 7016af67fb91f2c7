// The region tree: building it from a path, the region-in-region containment test, the
// collection interface, flattening, equality and the debug text.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/MonteCarlo.h"
#include "BvxPath/RegionCollection.h"
#include "BvxPrimitive/Error.h"

namespace bvx {
namespace {

using boolean_test::square;
using Winding = Contour::Winding;

TEST(RegionCollectionTest, EmptyPathGivesEmptyCollection) {
  const RegionCollection empty(Path(), false, false);
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE(empty.contours().empty());
  EXPECT_TRUE(empty.path().isEmpty());
  EXPECT_EQ(empty.debugDescription(), "");
  EXPECT_EQ(empty, RegionCollection());
}

TEST(RegionCollectionTest, HoleNestsInsideItsSquare) {
  const Contour outer = square(0, 0, 10);
  const Contour hole = square(3, 3, 4, true);
  const RegionCollection collection(Path(std::vector<Contour>{hole, outer}), true, false);
  ASSERT_EQ(collection.size(), 1u);
  const Region& region = collection[0];
  EXPECT_EQ(region.outerBoundary, outer);
  EXPECT_EQ(region.outerBounds, outer.bounds());
  EXPECT_EQ(region.outerWinding, Winding::counterClockwise);
  ASSERT_EQ(region.innerBoundary.size(), 1u);
  EXPECT_EQ(region.innerBoundary[0].outerBoundary, hole);
  EXPECT_EQ(region.innerBoundary[0].outerWinding, Winding::clockwise);
  EXPECT_EQ(collection.contours(), (std::vector<Contour>{outer, hole}));
  EXPECT_EQ(collection.path(), Path(std::vector<Contour>{outer, hole}));
  EXPECT_EQ(region.contours(), collection.contours());
}

TEST(RegionCollectionTest, SeparateRegionsAreOrderedByMinXThenMinY) {
  const Contour right = square(20, 0, 5);
  const Contour left = square(0, 0, 5);
  const Contour lower = square(0, 10, 5);
  const RegionCollection collection(Path(std::vector<Contour>{right, lower, left}), true, false);
  ASSERT_EQ(collection.size(), 3u);
  EXPECT_EQ(collection[0].outerBoundary, left);
  EXPECT_EQ(collection[1].outerBoundary, lower);
  EXPECT_EQ(collection[2].outerBoundary, right);
}

TEST(RegionCollectionTest, NestedSquaresGivenInnermostFirstFormAChain) {
  const Contour inner = square(4, 4, 2);
  const Contour middle = square(2, 2, 6);
  const Contour outer = square(0, 0, 10);
  const RegionCollection collection(Path(std::vector<Contour>{inner, middle, outer}), true, false);
  ASSERT_EQ(collection.size(), 1u);
  EXPECT_EQ(collection[0].outerBoundary, outer);
  ASSERT_EQ(collection[0].innerBoundary.size(), 1u);
  EXPECT_EQ(collection[0].innerBoundary[0].outerBoundary, middle);
  ASSERT_EQ(collection[0].innerBoundary[0].innerBoundary.size(), 1u);
  EXPECT_EQ(collection[0].innerBoundary[0].innerBoundary[0].outerBoundary, inner);
  EXPECT_TRUE(collection[0].innerBoundary[0].innerBoundary[0].innerBoundary.empty());
}

// Equal bounds and areas: the later contour is taken first and the earlier one, found on
// it, becomes its child.
TEST(RegionCollectionTest, CoincidentContoursNest) {
  const Contour first = square(0, 0, 10);
  const Contour second(Point(10, 10),
                       std::vector<Contour::Component>{
                           Contour::Component(Point(10, 0)), Contour::Component(Point(0, 0)),
                           Contour::Component(Point(0, 10)), Contour::Component(Point(10, 10))});
  const RegionCollection collection(Path(std::vector<Contour>{first, second}), true, false);
  ASSERT_EQ(collection.size(), 1u);
  EXPECT_EQ(collection[0].outerBoundary, second);
  ASSERT_EQ(collection[0].innerBoundary.size(), 1u);
  EXPECT_EQ(collection[0].innerBoundary[0].outerBoundary, first);
}

TEST(RegionCollectionTest, ContainmentOfOneBoundaryInAnother) {
  const Region r(square(0, 0, 10));
  struct Case {
    const char* name;
    Contour s;
    Containment expected;
  };
  const std::vector<Case> cases{
      {"well inside", square(2, 2, 4), Containment::inside},
      // The shared side's midpoint is on R; the next test point decides.
      {"sharing a side", square(0, 2, 5), Containment::inside},
      {"the same square", square(0, 0, 10, true), Containment::on},
      {"within the tolerance of R's outline",
       Contour::fromPolyLinearPoints(Point(0, 0),
                                     std::vector<Point>{{10, 1e-4}, {10, 10}, {0, 10}, {0, 0}}),
       Containment::on},
      {"outside beside", square(20, 0, 5), Containment::outside},
      {"a triangle in a corner",
       Contour::fromPolyLinearPoints(Point(1, 1), std::vector<Point>{{2, 1}, {1, 2}, {1, 1}}),
       Containment::inside},
      {"bounds reach out by more than the tolerance", square(-1, 2, 4), Containment::outside},
      // Bounds larger than R's by less than the tolerance still pass the first step.
      {"bounds larger by less than the tolerance", square(-5e-4, -5e-4, 10 + 1e-3),
       Containment::on},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.containment(Region(c.s), 1e-3), c.expected) << c.name;
  }
  // An L-shaped region whose notch holds the square: the bounds pass, a point decides.
  const Region l(Contour::fromPolyLinearPoints(
      Point(0, 0), std::vector<Point>{{0, 10}, {10, 10}, {10, 5}, {5, 5}, {5, 0}, {0, 0}}));
  EXPECT_EQ(l.containment(Region(square(6, 1, 3)), 1e-3), Containment::outside);
  EXPECT_EQ(l.containment(Region(square(1, 6, 3)), 1e-3), Containment::inside);
}

TEST(RegionCollectionTest, CollectionInterfaceChecksIndices) {
  RegionCollection collection(
      std::vector<Region>{Region(square(0, 0, 1)), Region(square(5, 0, 1))});
  EXPECT_EQ(collection.startIndex(), 0);
  EXPECT_EQ(collection.endIndex(), 2);
  EXPECT_THROW((void)collection[2], PreconditionError);
  EXPECT_THROW((void)collection[-1], PreconditionError);
  const RegionCollection& constant = collection;
  EXPECT_THROW((void)constant[2], PreconditionError);
  collection[1].innerBoundary.regions.push_back(Region(square(5.2, 0.2, 0.5)));
  EXPECT_EQ(collection.contours().size(), 3u);
  RegionCollection copy = collection;
  EXPECT_EQ(copy, collection);
  copy[0] = Region(square(0, 0, 2));
  EXPECT_NE(copy, collection);
}

TEST(RegionCollectionTest, GivenBoundsAndWindingAreStoredAsGiven) {
  const Region given(square(0, 0, 1), Rectangle(5, 5, 1, 1), Winding::clockwise);
  EXPECT_EQ(given.outerBounds, Rectangle(5, 5, 1, 1));
  EXPECT_EQ(given.outerWinding, Winding::clockwise);
  const Region measured(square(0, 0, 1));
  EXPECT_EQ(measured.outerBounds, Rectangle(0, 0, 1, 1));
  EXPECT_EQ(measured.outerWinding, Winding::counterClockwise);
  EXPECT_NE(given, measured);
}

TEST(RegionCollectionTest, DebugTextIndentsAndTruncates) {
  const RegionCollection collection(
      Path(std::vector<Contour>{square(0, 0, 1), square(0.25, 0.25, 0.5, true)}), true, false);
  EXPECT_EQ(collection.debugDescription(),
            "Region(outerBounds: (x: 0<->1,y: 0<->1), outerWinding: counterClockwise)\n"
            "  Region(outerBounds: (x: 0<->0,y: 0<->0), outerWinding: clockwise)");
  EXPECT_EQ(collection[0].innerBoundary[0].debugDescription(),
            "Region(outerBounds: (x: 0<->0,y: 0<->0), outerWinding: clockwise)");

  const RegionCollection two(std::vector<Region>{
      Region(square(-0.5, -7.9, 3)), Region(square(0, 0, 1), Rectangle::nan),
      Region(square(0, 0, 1),
             Rectangle(-1e300, 0, 2e300, std::numeric_limits<double>::infinity()))});
  EXPECT_EQ(two.debugDescription(),
            "Region(outerBounds: (x: 0<->2,y: -7<->-4), outerWinding: counterClockwise)\n"
            "Region(outerBounds: (x: nan<->nan,y: nan<->nan), outerWinding: counterClockwise)\n"
            "Region(outerBounds: (x: -1e+300<->1e+300,y: 0<->inf), outerWinding: "
            "counterClockwise)");
}

TEST(RegionCollectionTest, CrossingContoursAreRetiedBeforeNesting) {
  // Two crossing squares: re-tied into the outline and the overlap, which nests inside it.
  const RegionCollection collection(Path(std::vector<Contour>{square(0, 0, 10), square(5, 5, 10)}),
                                    false, false);
  ASSERT_EQ(collection.size(), 1u);
  EXPECT_DOUBLE_EQ(collection[0].outerBoundary.area(), 175);
  ASSERT_EQ(collection[0].innerBoundary.size(), 1u);
  EXPECT_DOUBLE_EQ(collection[0].innerBoundary[0].outerBoundary.area(), 25);
}

// The sampled comparison of region trees pairs regions by their bounds, not their order.
TEST(RegionCollectionTest, TreesWithTheSameRegionsInAnotherOrderSampleAsEqual) {
  const Contour left = square(0, 0, 4);
  const Contour right = square(10, 0, 4);
  const RegionCollection built(Path(std::vector<Contour>{right, left}), true, false);
  const RegionCollection reordered(std::vector<Region>{Region(right), Region(left)});
  std::mt19937_64 generator(3);
  EXPECT_TRUE(regionCollectionsProbablyEqual(built, reordered, generator));
  const RegionCollection one(std::vector<Region>{Region(left)});
  EXPECT_FALSE(regionCollectionsProbablyEqual(built, one, generator));
}

}  // namespace
}  // namespace bvx
