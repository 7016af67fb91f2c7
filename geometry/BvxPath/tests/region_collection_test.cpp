// The region tree: building it from a path, the region-in-region containment test, the
// collection interface, flattening, equality and the debug text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/BoundaryContainment.h"
#include "BvxPath/CrossingGraph.h"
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

// The tree built the plain way: each region offered to every region of a level in turn,
// by the containment test of one region in another, as the building rules describe it.
// The builder searches large levels through a grid; it must build exactly this tree.
std::vector<Region> plainTree(const std::vector<Contour>& contours, double tolerance) {
  std::vector<Region> leaves;
  for (const Contour& contour : contours) leaves.emplace_back(contour);
  std::vector<std::size_t> order(leaves.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Rectangle& ba = leaves[a].outerBounds;
    const Rectangle& bb = leaves[b].outerBounds;
    if (ba.minX() != bb.minX()) return ba.minX() > bb.minX();
    if (ba.minY() != bb.minY()) return ba.minY() > bb.minY();
    return leaves[a].outerBoundary.area() < leaves[b].outerBoundary.area();
  });
  std::function<bool(Region&, Region&)> merge = [&](Region& existing, Region& added) {
    const Containment a = added.containment(existing, tolerance);
    if (a == Containment::inside) {
      added.innerBoundary.regions.push_back(std::move(existing));
      existing = std::move(added);
      return true;
    }
    const Containment d = existing.containment(added, tolerance);
    if (d == Containment::inside || (a == Containment::on && d == Containment::on)) {
      for (Region& child : existing.innerBoundary.regions) {
        if (merge(child, added)) return true;
      }
      existing.innerBoundary.regions.push_back(std::move(added));
      return true;
    }
    return false;
  };
  std::vector<Region> top;
  for (auto next = order.rbegin(); next != order.rend(); ++next) {
    Region added = leaves[*next];
    bool merged = false;
    for (Region& existing : top) {
      if (merge(existing, added)) {
        merged = true;
        break;
      }
    }
    if (!merged) top.push_back(std::move(added));
  }
  return top;
}

TEST(RegionCollectionTest, LargeLevelsAreBuiltAsThePlainWayBuildsThem) {
  std::mt19937_64 random(0x5eed8);
  std::uniform_real_distribution<double> place(0, 100);
  std::uniform_int_distribution<int> sides(3, 9);
  for (int round = 0; round < 3; ++round) {
    // Many separate shapes, some nested two deep, some touching, a frame around most of
    // them: levels of dozens of regions, searched through a grid.
    std::vector<Contour> contours{square(-1, -1, 80 + 30 * round)};
    for (int k = 0; k < 120; ++k) {
      const Point corner(place(random), place(random));
      const double side = 1 + static_cast<double>(sides(random));
      contours.push_back(square(corner.x, corner.y, side, k % 2 == 0));
      if (k % 5 == 0) contours.push_back(square(corner.x + 1, corner.y + 1, side - 2, k % 3 == 0));
      if (k % 7 == 0) contours.push_back(square(corner.x + side, corner.y, side));
    }
    std::shuffle(contours.begin(), contours.end(), random);
    const double tolerance = 1e-3;
    const RegionCollection built(Path(contours), true, false, tolerance);
    EXPECT_EQ(built, RegionCollection(plainTree(contours, tolerance))) << "round " << round;
  }
}

// An L of arms `width` wide and `length` long from the corner (x, y): a thin region whose
// bounds hold a large square of area it does not cover.
Contour thinCorner(double x, double y, double length, double width) {
  return Contour::fromPolyLinearPoints(Point(x, y), std::vector<Point>{{x, y + length},
                                                                       {x + width, y + length},
                                                                       {x + width, y + width},
                                                                       {x + length, y + width},
                                                                       {x + length, y},
                                                                       {x, y}});
}

// Arrangements that reach each way the index finds the regions of a level that may take a
// new one: bounds that hold others they do not enclose, regions that enclose regions taken
// before them (their left edges within the tolerance of each other), regions smaller than
// the tolerance, coincident boundaries, and all of it far from the origin.
TEST(RegionCollectionTest, IndexedLevelsOfEveryKindAreBuiltAsThePlainWayBuildsThem) {
  const double tolerance = 1e-3;
  std::mt19937_64 random(0x5eed7);
  std::uniform_real_distribution<double> place(0, 100);
  std::uniform_real_distribution<double> withinTolerance(0, tolerance);
  struct Arrangement {
    const char* name;
    std::function<std::vector<Contour>()> contours;
  };
  const Arrangement arrangements[] = {
      {"thin corners over scattered squares",
       [&] {
         std::vector<Contour> contours;
         for (int k = 0; k < 40; ++k) {
           contours.push_back(thinCorner(2.0 * k, 2.0 * k, 120 - 2.0 * k, 1));
         }
         for (int k = 0; k < 150; ++k) {
           contours.push_back(square(place(random), place(random), 0.5, k % 3 == 0));
         }
         return contours;
       }},
      {"squares enclosing squares placed before them",
       [&] {
         std::vector<Contour> contours;
         for (int k = 0; k < 120; ++k) {
           const double y = 3.0 * k;
           // The left edges of each stack lie within the tolerance of one another, the
           // larger ones to the right, so that the smaller are taken first.
           contours.push_back(square(withinTolerance(random) * 0.25, y + 0.5, 1));
           contours.push_back(square(tolerance * 0.5 + withinTolerance(random) * 0.25, y, 2));
           if (k % 4 == 0) contours.push_back(square(tolerance * 0.9, y - 0.25, 2.5, true));
         }
         return contours;
       }},
      {"regions smaller than the tolerance",
       [&] {
         std::vector<Contour> contours{square(-1, -1, 0.2)};
         for (int k = 0; k < 200; ++k) {
           const double x = 0.05 * place(random) / 100;
           const double y = 0.05 * place(random) / 100;
           contours.push_back(square(x, y, tolerance * 0.25, k % 2 == 0));
           if (k % 5 == 0) contours.push_back(square(x, y, tolerance * 3));
         }
         return contours;
       }},
      {"coincident boundaries",
       [&] {
         std::vector<Contour> contours;
         for (int k = 0; k < 60; ++k) {
           const double x = 4.0 * (k % 12);
           const double y = 4.0 * (k / 12);
           for (int copy = 0; copy < 3; ++copy) contours.push_back(square(x, y, 3, copy == 1));
           contours.push_back(square(x, y, 1.5));
         }
         return contours;
       }},
      {"far from the origin and small",
       [&] {
         std::vector<Contour> contours{square(1e7 - 0.01, 1e7 - 0.01, 1.02)};
         for (int k = 0; k < 150; ++k) {
           const double x = 1e7 + place(random) / 100;
           const double y = 1e7 + place(random) / 100;
           contours.push_back(square(x, y, 0.01 + 0.0001 * (k % 7), k % 2 == 0));
           if (k % 6 == 0) contours.push_back(thinCorner(x - 0.001, y - 0.001, 0.2, 0.002));
         }
         return contours;
       }},
  };
  for (const Arrangement& arrangement : arrangements) {
    std::vector<Contour> contours = arrangement.contours();
    std::shuffle(contours.begin(), contours.end(), random);
    const RegionCollection built(Path(contours), true, false, tolerance);
    EXPECT_EQ(built, RegionCollection(plainTree(contours, tolerance))) << arrangement.name;
  }
}

// A long boundary answers containment by a count of ray crossings through an index of its
// curves, and nearness through the same index: both must agree with the path's own point
// containment and the distance measured curve by curve. The side it remembers for the
// cells no curve comes near must be the side of every later point there.
TEST(RegionCollectionTest, LongBoundariesAnswerAsTheirPathsDo) {
  std::mt19937_64 random(0x5eed9);
  std::vector<Contour> boundaries;
  for (const int curves : {12, 60, 400}) {
    boundaries.push_back(contour_test::randomStarContour(random, curves, 10));
    std::vector<Point> spiky;
    for (int k = 0; k < curves; ++k) {
      const double angle = 2 * std::numbers::pi * k / curves;
      const double radius = k % 2 == 0 ? 10 : 2;
      spiky.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    spiky.push_back(spiky.front());
    boundaries.push_back(Contour::fromPolyLinearPoints(spiky.front(), spiky));
  }
  std::uniform_real_distribution<double> coordinate(-16, 16);
  const double tolerance = 1e-3;
  using Side = PreparedBoundary::Side;
  for (const Contour& boundary : boundaries) {
    PreparedBoundary prepared(boundary, boundary.bounds());
    PreparedBoundary remembering(boundary, boundary.bounds());
    const Path path(boundary);
    int near = 0;
    // Twice over the same points and once over points beside them, so that most cells are
    // asked again after they have learnt their side.
    std::vector<Point> points;
    for (int k = 0; k < 600; ++k) points.emplace_back(coordinate(random), coordinate(random));
    for (int k = 0; k < 600; ++k) points.push_back(points[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 600; ++k)
      points.push_back(points[static_cast<std::size_t>(k)].offsetBy(0.01, -0.01));
    for (const Point& point : points) {
      const bool isNear = boundedDistance(boundary, point, tolerance, tolerance * 0.5) < tolerance;
      ASSERT_EQ(prepared.isNear(point, tolerance), isNear) << description(point);
      if (isNear) {
        ++near;
        ASSERT_EQ(remembering.sideOf(point, tolerance), Side::near) << description(point);
        continue;
      }
      const bool inside = path.contains(point, false);
      ASSERT_EQ(prepared.contains(point), inside) << description(point);
      ASSERT_EQ(remembering.sideOf(point, tolerance), inside ? Side::inside : Side::outside)
          << description(point);
    }
    // Points on the boundary itself and just beside it.
    for (int i = 0; i < boundary.curveCount(); i += 7) {
      for (const double offset : {0.0, 0.5 * tolerance, 2 * tolerance}) {
        const Point point = boundary.curve(i).value(0.37).offsetBy(offset, offset);
        const bool isNear =
            boundedDistance(boundary, point, tolerance, tolerance * 0.5) < tolerance;
        ASSERT_EQ(prepared.isNear(point, tolerance), isNear) << description(point);
        near += isNear ? 1 : 0;
      }
    }
    EXPECT_GT(near, 0);
  }
}

}  // namespace
}  // namespace bvx
