// The point-in-path test and the Monte-Carlo set relationship built on it: each of the
// five relationships between squares, the bound on rejected draws for paths without area,
// reproducibility under a seed, agreement with exact containment of simple shapes, and sampled
// region equality.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "BvxPath/MonteCarlo.h"
#include "BvxPrimitive/Error.h"
#include "PathTestSupport.h"

namespace bvx {
namespace {

using Relationship = Path::SetRelationship;
using path_test::lines;
using path_test::squarePath;

TEST(PathContains, CountsWindingsUnderBothRules) {
  EXPECT_FALSE(Path().contains({0, 0}, false));
  const Path square = squarePath(10);
  EXPECT_TRUE(square.contains({5, 5}, false));
  EXPECT_TRUE(square.contains({5, 5}, true));
  EXPECT_FALSE(square.contains({15, 5}, false));
  // A point with a NaN coordinate is in no path; the query answers false and does not throw.
  EXPECT_FALSE(square.contains({5, std::nan("")}, false));

  const Contour outer = contour_test::square(10);
  const Contour inner = contour_test::square(4, {3, 3});
  const Path sameWay(std::vector<Contour>{outer, inner});
  const Path::Hierarchy sameWayHierarchy = sameWay.boundingHierarchy();
  for (const Path::Hierarchy* h :
       {static_cast<const Path::Hierarchy*>(nullptr), &sameWayHierarchy}) {
    // The inner square covers 3 to 7, so (5, 5) is wound twice and (1, 1) once. With the flag
    // false a winding other than zero is inside; with it true the winding has to be odd, so the
    // count of 2 puts (5, 5) outside.
    EXPECT_TRUE(sameWay.contains({1, 1}, false, h));
    EXPECT_TRUE(sameWay.contains({1, 1}, true, h));
    EXPECT_TRUE(sameWay.contains({5, 5}, false, h));
    EXPECT_FALSE(sameWay.contains({5, 5}, true, h));
  }
  const Path opposite(std::vector<Contour>{outer, inner.reversed()});
  // Reversing the inner square makes the windings cancel, 1 - 1 = 0, which is outside under both
  // rules.
  EXPECT_FALSE(opposite.contains({5, 5}, false));
  EXPECT_FALSE(opposite.contains({5, 5}, true));
  EXPECT_TRUE(opposite.contains({1, 1}, false));
}

TEST(PathContains, OpenContoursContainNothing) {
  // Three sides of a square are drawn and the fourth is left out. If the contour were closed
  // implicitly, (5, 5) would be inside.
  const Path open(lines({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_FALSE(open.contains({5, 5}, false));
  EXPECT_FALSE(open.contains({5, 5}, true));
}

TEST(SetRelationship, DerivedPropertiesOfEachCase) {
  struct Row {
    Relationship relationship;
    bool intersects, contains, isContainedBy;
  };
  const Row rows[] = {
      {Relationship::equalTo, true, true, true},
      {Relationship::strictSupersetOf, true, true, false},
      {Relationship::strictSubsetOf, true, false, true},
      {Relationship::strictIntersectsWith, true, false, false},
      {Relationship::disjointFrom, false, false, false},
  };
  for (const Row& row : rows) {
    // The trace adds the relationship's number to a failure, which otherwise would not tell which
    // row it came from.
    SCOPED_TRACE(static_cast<int>(row.relationship));
    EXPECT_EQ(intersects(row.relationship), row.intersects);
    EXPECT_EQ(contains(row.relationship), row.contains);
    EXPECT_EQ(isContainedBy(row.relationship), row.isContainedBy);
  }
}

TEST(MonteCarloSetRelationship, NothingToSampleIsDisjoint) {
  std::mt19937_64 random(1);
  const Path square = squarePath(1);
  // With no samples there is no evidence of overlap, so even a path compared with itself counts as
  // disjoint. A negative count is an error, not a request for nothing.
  EXPECT_EQ(monteCarloSetRelationship(square, square, 0, random), Relationship::disjointFrom);
  EXPECT_EQ(monteCarloSetRelationship(Path(), square, 100, random), Relationship::disjointFrom);
  EXPECT_EQ(monteCarloSetRelationship(square, Path(), 100, random), Relationship::disjointFrom);
  EXPECT_THROW(monteCarloSetRelationship(square, square, -1, random), PreconditionError);
}

TEST(MonteCarloSetRelationship, NamesEachRelationshipOfTwoSquares) {
  struct Row {
    std::string name;
    Path a, b;
    int samples;
    Relationship expected;
  };
  const Path large = squarePath(10);
  // The small square covers 4 of the large one's 100 units of area, so about one in 25 even draws
  // from the large square lands in it. The cases with unequal areas take 2000 samples to make
  // missing it very unlikely.
  const Path small = squarePath(2, {4, 4});
  const std::vector<Row> rows{
      {"identical, one sample", large, large, 1, Relationship::equalTo},
      {"identical, two samples", large, large, 2, Relationship::equalTo},
      {"identical, many samples", large, large, 500, Relationship::equalTo},
      {"reversed is the same area", large, large.reversed(), 500, Relationship::equalTo},
      {"small inside large", small, large, 2000, Relationship::strictSubsetOf},
      {"large around small", large, small, 2000, Relationship::strictSupersetOf},
      {"quarter overlap", squarePath(2), squarePath(2, {1, 1}), 2000,
       Relationship::strictIntersectsWith},
      {"apart", squarePath(2), squarePath(2, {5, 0}), 2000, Relationship::disjointFrom},
  };
  for (const Row& row : rows) {
    // Seeding anew for each row keeps its result independent of the rows before it, so rows can be
    // added or reordered without changing the others.
    std::mt19937_64 random(7);
    EXPECT_EQ(monteCarloSetRelationship(row.a, row.b, row.samples, random), row.expected)
        << row.name;
  }
}

TEST(MonteCarloSetRelationship, SeededGeneratorReproducesTheAnswer) {
  const Path circle = Path::circle({0, 0}, 5);
  const Path square = squarePath(6, {-1, -1});
  const Path::Hierarchy hierarchy = circle.boundingHierarchy();
  std::mt19937_64 first(99);
  std::mt19937_64 second(99);
  EXPECT_EQ(randomContainedPoint(circle, hierarchy, first),
            randomContainedPoint(circle, hierarchy, second));
  EXPECT_EQ(monteCarloSetRelationship(circle, square, 300, first),
            monteCarloSetRelationship(circle, square, 300, second));
  // Equal next values show that both runs also drew equally often from their generators, not
  // merely that the answers agree.
  EXPECT_EQ(first(), second());
}

// Without a bound on the draws, paths without area would be sampled forever.
TEST(MonteCarloSetRelationship, PathsWithoutAreaEndAsDisjoint) {
  std::mt19937_64 random(3);
  const Path square = squarePath(10);
  // The path's bounds have an area to draw from, but an open contour contains no point. The search
  // must give up with no value and not wait for a hit.
  const Path open(lines({{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_FALSE(randomContainedPoint(open, open.boundingHierarchy(), random).has_value());
  EXPECT_EQ(monteCarloSetRelationship(open, square, 10, random), Relationship::disjointFrom);
  // The path without area is tried on either side, since the square alone can supply points while
  // the other path cannot.
  EXPECT_EQ(monteCarloSetRelationship(square, open, 10, random), Relationship::disjointFrom);
  // Closed, but there and back along one line: every draw is rejected.
  const Path flat(lines({{0, 0}, {10, 10}, {0, 0}}));
  EXPECT_FALSE(randomContainedPoint(flat, flat.boundingHierarchy(), random).has_value());
  EXPECT_EQ(monteCarloSetRelationship(square, flat, 10, random), Relationship::disjointFrom);
}

TEST(MonteCarloSetRelationship, RandomPointsLieInsideThePath) {
  std::mt19937_64 random(5);
  // The inner square is reversed, so its windings cancel the outer ones and it becomes a hole. It
  // takes up 36 of the 100 units of the bounds, so points drawn from the bounds without a
  // containment test would soon fall into it.
  const Path ring(
      std::vector<Contour>{contour_test::square(10), contour_test::square(6, {2, 2}).reversed()});
  const Path::Hierarchy hierarchy = ring.boundingHierarchy();
  for (int i = 0; i < 200; ++i) {
    const std::optional<Point> point = randomContainedPoint(ring, hierarchy, random);
    ASSERT_TRUE(point.has_value());
    EXPECT_TRUE(Rectangle(0, 0, 10, 10).contains(*point));
    // The comparisons are strict, so a point exactly on the hole's edge is accepted.
    EXPECT_FALSE(point->x > 2 && point->x < 8 && point->y > 2 && point->y < 8);
  }
}

// The exact relationship of two axis-aligned rectangles' interiors.
Relationship exactRelationship(const Rectangle& a, const Rectangle& b) {
  // Rectangles that only share an edge count as apart, because interiors are compared: with
  // a.maxX() equal to b.minX() the common area is zero, and sampling finds no common point.
  const bool apart =
      a.maxX() <= b.minX() || b.maxX() <= a.minX() || a.maxY() <= b.minY() || b.maxY() <= a.minY();
  if (apart) return Relationship::disjointFrom;
  const bool aInB = b.contains(a);
  const bool bInA = a.contains(b);
  // Equality has to come first, as equal rectangles contain each other and would otherwise be
  // reported as a strict subset.
  if (aInB && bInA) return Relationship::equalTo;
  if (aInB) return Relationship::strictSubsetOf;
  if (bInA) return Relationship::strictSupersetOf;
  return Relationship::strictIntersectsWith;
}

TEST(MonteCarloSetRelationshipProperty, AgreesWithExactContainmentOfRectangles) {
  std::mt19937_64 random(424242);
  // Whole-number coordinates keep the cases clear-cut. Two drawn rectangles that overlap share at
  // least one unit square, and neither is larger than 6 by 6, so the common part is at least one
  // 36th of each and 1000 samples are enough to meet it.
  std::uniform_int_distribution<int> coordinate(0, 8);
  std::uniform_int_distribution<int> extent(1, 6);
  std::bernoulli_distribution reverse(0.5);
  std::vector<int> seen(5, 0);
  for (int round = 0; round < 100; ++round) {
    Rectangle a(coordinate(random), coordinate(random), extent(random), extent(random));
    Rectangle b(coordinate(random), coordinate(random), extent(random), extent(random));
    // Now and then equal or nested rectangles, so that every case turns up.
    if (round % 5 == 0) b = a;
    // Growing a makes b the strict superset, and the next line does the opposite. The remaining
    // two rounds in five keep the rectangles as drawn.
    if (round % 5 == 1) b = a.outsetBy(1, 2);
    if (round % 5 == 2) a = b.outsetBy(2, 1);
    Path aPath = Path::rectangle(a);
    // Direction must not affect the area, so half of the paths run the other way round.
    if (reverse(random)) aPath.reverse();
    const Relationship expected = exactRelationship(a, b);
    // The relationship's numeric value is the index, which requires the five values to run from 0
    // to 4. The loop at the end fails if one of the cases never came up.
    ++seen[static_cast<std::size_t>(expected)];
    EXPECT_EQ(monteCarloSetRelationship(aPath, Path::rectangle(b), 1000, random), expected)
        << "round " << round;
  }
  for (std::size_t kind = 0; kind < seen.size(); ++kind) EXPECT_GT(seen[kind], 0) << kind;
}

// Stand-ins with the shape of the region tree's regions and collections.
struct StubRegion;
// Regions and collections contain each other, so the vector is declared over a type that is still
// incomplete. The standard allows that for std::vector as long as the type is complete before the
// members are used.
struct StubCollection {
  std::vector<StubRegion> regions;
};
struct StubRegion {
  Contour outerBoundary;
  Rectangle outerBounds;
  StubCollection innerBoundary;
};

// The bounds are computed from the same contour, so the stored rectangle always fits the boundary,
// which matters because regions are paired by it.
StubRegion region(const Contour& boundary, StubCollection inner = {}) {
  return {boundary, boundary.bounds(), std::move(inner)};
}

TEST(RegionProbablyEqual, PairsRegionsByTheirBoundsText) {
  std::mt19937_64 random(11);
  const StubRegion left =
      region(contour_test::square(4), {{region(contour_test::square(1, {1, 1}))}});
  const StubRegion right = region(contour_test::square(4, {10, 0}));
  const StubCollection one{{left, right}};
  const StubCollection swapped{{right, left}};
  // The same two regions in the other order are equal: partners are found by their bounds, not by
  // position.
  EXPECT_TRUE(regionCollectionsProbablyEqual(one, swapped, random));
  EXPECT_TRUE(regionCollectionsProbablyEqual(StubCollection{}, StubCollection{}, random));

  // A missing nested region, a missing top-level region, a different shape.
  const StubCollection shallow{{region(contour_test::square(4)), right}};
  EXPECT_FALSE(regionCollectionsProbablyEqual(one, shallow, random));
  EXPECT_FALSE(regionCollectionsProbablyEqual(one, StubCollection{{left}}, random));
  // A shift of one unit in y changes the bounds, so this region finds no partner.
  const StubCollection moved{{left, region(contour_test::square(4, {10, 1}))}};
  EXPECT_FALSE(regionCollectionsProbablyEqual(one, moved, random));
  EXPECT_FALSE(regionsProbablyEqual(left, right, random));
}

}  // namespace
}  // namespace bvx
