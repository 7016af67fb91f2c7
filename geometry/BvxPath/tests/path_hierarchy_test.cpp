// The bounding hierarchy of a path and the intersection queries that use it: the shape
// of the tree, its index paths and subscript, the default tolerance, the labelling of
// intersection records, and a fixed-seed check that the hierarchy never loses an
// intersection that comparing every pair of contours finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "BvxPath/LaidOutCurveHierarchy.h"
#include "BvxPath/Path.h"
#include "BvxPrimitive/Error.h"
#include "PathTestSupport.h"

namespace bvx {
namespace {

using PathHierarchy = Path::Hierarchy;
using path_test::lines;
using path_test::squarePath;

// The parameter is taken by value so that a braced list can build it in place and its contours are
// moved on into the path. The list order becomes the contour index that the tests below check.
Path pathOfContours(std::vector<Contour> contours) { return Path(std::move(contours)); }

// The point is the corner with the smallest coordinates, so squareAt(10, 0) covers x from 10 to 11
// and y from 0 to 1. The expected bounds below rest on this.
Contour squareAt(double x, double y, double side = 1) {
  return contour_test::square(side, Point(x, y));
}

TEST(PathHierarchy, OneContourIsTheLeafItself) {
  const Path path = squarePath(2);
  const PathHierarchy hierarchy = path.boundingHierarchy();
  // A lone contour gets no group around it: the root itself is the leaf. Its index path is
  // therefore the empty one, which is the single entry in indexPaths() and the single key, mapped
  // to contour 0, in contours().
  EXPECT_EQ(hierarchy.content.index(), 0);
  EXPECT_EQ(*hierarchy.content.contourHierarchy(), path.contours()[0].boundingHierarchy());
  EXPECT_EQ(hierarchy.bounds, Rectangle(0, 0, 2, 2));
  EXPECT_EQ(hierarchy.indexPaths(), std::vector<std::vector<int>>{{}});
  EXPECT_EQ(hierarchy.contours(), (std::map<std::vector<int>, int>{{{}, 0}}));
}

TEST(PathHierarchy, ChildrenAreOrderedAlongTheLongerSide) {
  // The contours are given right to left. Their union is 11 wide and 1 high, so the children are
  // sorted by minX: contour 1 at 0 comes first, contour 0 at 10 second. Positions in the tree and
  // contour indices thus differ, and a mix-up of the two would show.
  const Path path = pathOfContours({squareAt(10, 0), squareAt(0, 0)});
  const PathHierarchy hierarchy = path.boundingHierarchy();
  ASSERT_EQ(hierarchy.content.hierarchies().size(), 2u);
  EXPECT_EQ(hierarchy.content.hierarchies()[0].content.index(), 1);
  EXPECT_EQ(hierarchy.content.hierarchies()[1].content.index(), 0);
  EXPECT_EQ(hierarchy.bounds, Rectangle(0, 0, 11, 1));
  EXPECT_EQ(hierarchy.indexPaths(), (std::vector<std::vector<int>>{{}, {0}, {1}}));
  EXPECT_EQ(hierarchy.contours(), (std::map<std::vector<int>, int>{{{0}, 1}, {{1}, 0}}));

  // Taller than wide: sorted by minY.
  const PathHierarchy tall = pathOfContours({squareAt(0, 10), squareAt(5, 0)}).boundingHierarchy();
  // The union is 6 wide and 11 high. Contour 0 has the smaller minX and contour 1 the smaller
  // minY, so a sort by x would give the opposite order to the one expected here.
  EXPECT_EQ(tall.contours(), (std::map<std::vector<int>, int>{{{0}, 1}, {{1}, 0}}));
}

TEST(PathHierarchy, ThreeContoursInARowSplitOneAgainstTwo) {
  const PathHierarchy hierarchy =
      pathOfContours({squareAt(20, 0), squareAt(0, 0), squareAt(10, 0)}).boundingHierarchy();
  // Sorted by minX the contours run 1, 2, 0. Three divided by two rounds down, so the first child
  // takes one contour and is a leaf, while the second groups the other two. That group spans x
  // from 10 to 21, hence the width of 11.
  const std::span<const PathHierarchy> children = hierarchy.content.hierarchies();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].content.index(), 1);
  EXPECT_EQ(children[1].bounds, Rectangle(10, 0, 11, 1));
  EXPECT_EQ(hierarchy.contours(),
            (std::map<std::vector<int>, int>{{{0}, 1}, {{1, 0}, 2}, {{1, 1}, 0}}));
}

// Four identical boxes leave the sort nothing to order by, so the sort must be stable. Split two
// against two, the leaves then read 0, 1, 2, 3 from left to right.
TEST(PathHierarchy, EqualKeysKeepContourOrder) {
  const PathHierarchy hierarchy =
      pathOfContours({squareAt(0, 0), squareAt(0, 0), squareAt(0, 0), squareAt(0, 0)})
          .boundingHierarchy();
  EXPECT_EQ(hierarchy.contours(),
            (std::map<std::vector<int>, int>{{{0, 0}, 0}, {{0, 1}, 1}, {{1, 0}, 2}, {{1, 1}, 3}}));
}

TEST(PathHierarchy, EmptyPathIsAnEmptyGroupThatNothingReaches) {
  const PathHierarchy hierarchy = Path().boundingHierarchy();
  EXPECT_FALSE(hierarchy.content.isContour());
  EXPECT_TRUE(hierarchy.content.hierarchies().empty());
  int visits = 0;
  // Even a query without limits makes no call, because the root is a group with no children and
  // not a leaf with some placeholder index.
  hierarchy.visitContours(Rectangle::infinity, [&](int, const Contour::Hierarchy&) { ++visits; });
  EXPECT_EQ(visits, 0);
}

TEST(PathHierarchy, SubscriptFollowsPositionsAndRefusesOthers) {
  const PathHierarchy group = pathOfContours({squareAt(10, 0), squareAt(0, 0)}).boundingHierarchy();
  const std::vector<int> empty;
  // An empty index path takes no step and gives back the node it is asked of.
  EXPECT_EQ(group[empty], group);
  EXPECT_EQ(group[std::vector<int>{1}], group.content.hierarchies()[1]);
  EXPECT_FALSE(group[std::vector<int>{5}].has_value());
  // A negative position has to be refused like one past the end, not used as an offset into the
  // children.
  EXPECT_FALSE(group[std::vector<int>{-1}].has_value());
  // The first step reaches a leaf, and a leaf has no children for the second step. The extra
  // parentheses keep the preprocessor from splitting the macro argument at the comma inside the
  // braces.
  EXPECT_FALSE((group[std::vector<int>{0, 0}].has_value()));
  const PathHierarchy leaf = squarePath(1).boundingHierarchy();
  EXPECT_FALSE(leaf[std::vector<int>{0}].has_value());
}

TEST(PathHierarchy, VisitsOverlappingLeavesLastChildFirst) {
  const PathHierarchy hierarchy =
      pathOfContours({squareAt(20, 0), squareAt(0, 0), squareAt(10, 0)}).boundingHierarchy();
  std::vector<int> visited;
  const auto record = [&](int index, const Contour::Hierarchy&) { visited.push_back(index); };
  hierarchy.visitContours(Rectangle(-5, -5, 100, 10), record);
  // The tree is contour 1 beside a group of contours 2 and 0. Taking the last child first at each
  // level enters the group before contour 1, and within the group meets 0 before 2. The order is
  // part of what is checked here, not only the set.
  EXPECT_EQ(visited, (std::vector<int>{0, 2, 1}));
  visited.clear();
  // Touching counts as overlapping.
  hierarchy.visitContours(Rectangle(11, 1, 3, 3), record);
  // The query covers x from 11 to 14 and y from 1 to 4, so it shares just the corner (11, 1) with
  // contour 2, whose box ends there. Contour 1 ends at x = 1 and contour 0 begins at x = 20, so
  // both are skipped.
  EXPECT_EQ(visited, std::vector<int>{2});
}

TEST(PathHierarchy, EqualHierarchiesHashAlike) {
  const Path path = pathOfContours({squareAt(10, 0), squareAt(0, 0)});
  EXPECT_EQ(std::hash<PathHierarchy>{}(path.boundingHierarchy()),
            std::hash<PathHierarchy>{}(path.boundingHierarchy()));
  EXPECT_NE(path.boundingHierarchy(), squarePath(1).boundingHierarchy());
}

TEST(PathIntersectionTolerance, ScalesWithTheLargestPathFromOneUnitOn) {
  EXPECT_EQ(Path::intersectionDefaultTolerance(std::vector<Path>{}), 1e-5);
  const Path half = squarePath(0.5);
  const Path unit = squarePath(1);
  const Path hundred = squarePath(100);
  // Below a size of one the tolerance stops shrinking: a half-unit square alone would otherwise
  // pull it down to 5e-6. With the 100-unit square the factor is 100, which gives 1e-3 up to
  // rounding.
  EXPECT_EQ(Path::intersectionDefaultTolerance({half, unit}), 1e-5);
  EXPECT_DOUBLE_EQ(Path::intersectionDefaultTolerance({half, hundred}), 1e-3);
  // The line has no width and runs towards negative y, so its size must come from the larger side,
  // taken as a positive length of 300.
  EXPECT_EQ(Path::intersectionDefaultTolerance(std::vector<Path>{Path::line({0, 0}, {0, -300})}),
            1e-5 * 300);
}

TEST(PathIntersections, RecordsNameTheContoursOfBothPaths) {
  // The far square takes index 0, so the crossing line is contour 1 and a record that always said
  // 0 would fail. The line at y = 0.5 runs from x = -1 to 2 and meets the unit square at x = 0 and
  // x = 1, giving two hits.
  const Path crosses = pathOfContours({squareAt(50, 50), lines({{-1, 0.5}, {2, 0.5}})});
  const Path square = squarePath(1);
  const PathHierarchy squareHierarchy = square.boundingHierarchy();
  // Each test of this kind runs once with a null hierarchy, which compares the contours directly,
  // and once with a hierarchy; both must agree. The cast gives the braced list a single element
  // type, which nullptr beside a pointer would not. The hierarchy belongs to the path passed as
  // argument, not to the one the method is called on.
  for (const PathHierarchy* hierarchy :
       {static_cast<const PathHierarchy*>(nullptr), &squareHierarchy}) {
    const std::vector<Path::ContourIntersection> hits = crosses.intersections(square, hierarchy);
    ASSERT_EQ(hits.size(), 2u);
    for (const Path::ContourIntersection& hit : hits) {
      EXPECT_EQ(hit.contourIndex, 1);
      EXPECT_EQ(hit.otherContourIndex, 0);
    }
    EXPECT_TRUE(crosses.intersects(square, hierarchy));
  }
  const Path apart = squarePath(1, {5, 5});
  const PathHierarchy apartHierarchy = apart.boundingHierarchy();
  EXPECT_TRUE(square.intersections(apart, &apartHierarchy).empty());
  EXPECT_FALSE(square.intersects(apart));
}

TEST(PathIntersections, SelfIntersectionsListEachCrossingOnceLowerIndexFirst) {
  // The second contour crosses the first twice; the third is apart.
  const Path path = pathOfContours({squareAt(0, 0, 4), lines({{2, -1}, {2, 5}}), squareAt(20, 20)});
  const PathHierarchy hierarchy = path.boundingHierarchy();
  for (const PathHierarchy* h : {static_cast<const PathHierarchy*>(nullptr), &hierarchy}) {
    const std::vector<Path::SelfIntersection> hits = path.selfIntersections(h);
    // The line at x = 2 meets the square's lower side at y = 0 and its upper side at y = 4.
    // Exactly two hits also means that neighbouring sides meeting at a corner are not reported,
    // and that no pair is listed a second time with its contours swapped.
    ASSERT_EQ(hits.size(), 2u);
    for (const Path::SelfIntersection& hit : hits) {
      EXPECT_EQ(hit.tContourIndex, 0);
      EXPECT_EQ(hit.uContourIndex, 1);
      // Evaluating the first contour at t must land on the line, which shows that t belongs to the
      // contour named by tContourIndex.
      EXPECT_NEAR(path.contours()[0].value(hit.t).x, 2, 1e-12);
    }
    EXPECT_TRUE(path.selfIntersects(h));
  }
  EXPECT_FALSE(pathOfContours({squareAt(0, 0), squareAt(5, 5)}).selfIntersects());
}

TEST(PathIntersections, DirectedIntersectionsCarryTheContourIndex) {
  const Path path = pathOfContours({squareAt(20, 20), squareAt(0, 0, 4)});
  // The line at y = 2 passes through the square from 0 to 4, which is contour 1, and stays well
  // clear of contour 0 at 20.
  const Curve line({-1, 2}, {5, 2});
  const PathHierarchy hierarchy = path.boundingHierarchy();
  for (const PathHierarchy* h : {static_cast<const PathHierarchy*>(nullptr), &hierarchy}) {
    const std::vector<Path::DirectedIntersection> hits = path.directedIntersections(line, h);
    ASSERT_EQ(hits.size(), 2u);
    int winding = 0;
    for (const Path::DirectedIntersection& hit : hits) {
      EXPECT_EQ(hit.contourIndex, 1);
      EXPECT_NEAR(hit.p.y, 2, 1e-12);
      winding += hit.winding;
    }
    // A line through a closed contour crosses it once each way.
    EXPECT_EQ(winding, 0);
  }
}

TEST(PathIntersections, HierarchyFromAnotherPathIsRefused) {
  const Path one = squarePath(1);
  const PathHierarchy bigger =
      pathOfContours({squareAt(0, 0), squareAt(0, 0), squareAt(0, 0)}).boundingHierarchy();
  // The foreign hierarchy has leaves for contours 0 to 2, while this path has only contour 0. All
  // three boxes lie exactly where the path does, so a search that went ahead would reach leaves
  // whose index has no contour.
  EXPECT_THROW(one.directedIntersections(Curve({0, 0}, {1, 1}), &bigger), PreconditionError);
  EXPECT_THROW(one.intersections(one, &bigger), PreconditionError);
}

// Random paths of a few contours of random kinds, sizes and places.
Path randomPath(std::mt19937_64& random) {
  std::uniform_int_distribution<int> contourCount(1, 7);
  std::uniform_int_distribution<int> curveCount(1, 5);
  // Places range over 8 units and sizes stop at 3, so that some contours meet while others lie
  // apart and give the hierarchy something to skip.
  std::uniform_real_distribution<double> offset(0, 8);
  std::uniform_real_distribution<double> scale(0.5, 3);
  std::bernoulli_distribution star(0.5);
  std::vector<Contour> contours;
  const int count = contourCount(random);
  for (int i = 0; i < count; ++i) {
    const double size = scale(random);
    Contour contour = star(random)
                          ? contour_test::randomStarContour(random, curveCount(random), size)
                          : contour_test::randomContour(random, curveCount(random), size);
    contour.transform(Transform::translation(offset(random), offset(random)));
    contours.push_back(std::move(contour));
  }
  return Path(std::move(contours));
}

// The slack is absolute and applies to the parameters t and u, not to points. A NaN parameter is
// near nothing, itself included, because the comparison is then false.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

TEST(PathIntersectionsProperty, HierarchyFindsEveryIntersectionOfTheFullComparison) {
  std::mt19937_64 random(20240611);
  int compared = 0;
  for (int round = 0; round < 60; ++round) {
    const Path a = randomPath(random);
    const Path b = randomPath(random);
    // The check runs one way only: each hit of the full comparison must turn up in the hierarchy
    // search, while extra hits there go unnoticed. The records are searched with any_of, since the
    // two ways need not list them in the same order.
    const PathHierarchy bHierarchy = b.boundingHierarchy();
    const std::vector<Path::ContourIntersection> all = a.intersections(b);
    const std::vector<Path::ContourIntersection> found = a.intersections(b, &bHierarchy);
    for (const Path::ContourIntersection& hit : all) {
      ++compared;
      EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                              [&](const Path::ContourIntersection& f) {
                                return f.contourIndex == hit.contourIndex &&
                                       f.otherContourIndex == hit.otherContourIndex &&
                                       near(f.t, hit.t) && near(f.u, hit.u);
                              }))
          << "round " << round << " contours " << hit.contourIndex << "/" << hit.otherContourIndex
          << " at t " << hit.t << " u " << hit.u;
    }

    const PathHierarchy aHierarchy = a.boundingHierarchy();
    const std::vector<Path::SelfIntersection> allSelf = a.selfIntersections();
    const std::vector<Path::SelfIntersection> foundSelf = a.selfIntersections(&aHierarchy);
    for (const Path::SelfIntersection& hit : allSelf) {
      ++compared;
      // The indices are equal where a contour crosses itself and ascending where two contours
      // cross.
      EXPECT_LE(hit.tContourIndex, hit.uContourIndex);
      EXPECT_TRUE(std::any_of(foundSelf.begin(), foundSelf.end(),
                              [&](const Path::SelfIntersection& f) {
                                return f.tContourIndex == hit.tContourIndex &&
                                       f.uContourIndex == hit.uContourIndex && near(f.t, hit.t) &&
                                       near(f.u, hit.u);
                              }))
          << "round " << round << " contours " << hit.tContourIndex << "/" << hit.uContourIndex
          << " at t " << hit.t << " u " << hit.u;
    }
  }
  // The seed must give the check something to do.
  EXPECT_GT(compared, 100);
}

// The crossing search lays the path's tree out over its contours' boxes: walked with any
// box, it reaches the contours the tree's own walk reaches, in the same order, for the
// builder is the same and the walks skip the same subtrees. Paths of up to 40 contours
// and queries of every size, non-finite ones too.
TEST(PathHierarchy, LaidOutOverTheContoursBoxesVisitsAsTheTreeDoes) {
  std::mt19937_64 random(20251218);
  std::uniform_real_distribution<double> place(-2, 12);
  std::uniform_real_distribution<double> extent(0, 6);
  for (int round = 0; round < 40; ++round) {
    std::vector<Contour> contours;
    // Joining one to six random paths, each of one to seven contours, gives trees of varied depth.
    for (int k = 0; k < 1 + round % 6; ++k) {
      const Path part = randomPath(random);
      for (const Contour& contour : part.contours()) contours.push_back(contour);
    }
    const Path path(std::move(contours));
    const PathHierarchy tree = path.boundingHierarchy();
    // The boxes are gathered in contour order, so leaf j of the laid-out hierarchy stands for
    // contour j and the two lists of indices can be compared directly.
    std::vector<Rectangle> boxes;
    for (const Contour& contour : path.contours()) {
      boxes.push_back(contour.boundingHierarchy().bounds);
    }
    const LaidOutCurveHierarchy laidOut = LaidOutCurveHierarchy::over(boxes);
    std::vector<Rectangle> queries = {Rectangle::infinity, Rectangle::nan};
    for (int k = 0; k < 30; ++k) {
      // Corners from -2 to 12 and sides from 0 to 6 include queries at the edge of the contours
      // and very thin ones.
      queries.push_back(Rectangle(place(random), place(random), extent(random), extent(random)));
    }
    for (const Rectangle& query : queries) {
      std::vector<int> expected;
      tree.visitContours(query, [&](int j, const Contour::Hierarchy&) { expected.push_back(j); });
      std::vector<int> visited;
      laidOut.visitLeaves(query, [&](int j) { visited.push_back(j); });
      // Comparing the vectors checks the order of the visits as well as which contours are
      // reached.
      EXPECT_EQ(visited, expected) << round;
    }
  }
}

}  // namespace
}  // namespace bvx
