// The path value: construction, the incremental and measured bounds, appending and
// removing curves, transforms, reversal, distance, equality and hashing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/Path.h"
#include "BvxPrimitive/Error.h"
#include "PathTestSupport.h"

namespace bvx {
namespace {

using path_test::lines;

TEST(PathModel, EmptyPathAnswersEveryQueryWithNothing) {
  Path path;
  EXPECT_TRUE(path.isEmpty());
  EXPECT_TRUE(path.contours().empty());
  EXPECT_EQ(path.bounds(), Rectangle::zero);
  EXPECT_EQ(path.currentPoint(), Point::zero);
  EXPECT_FALSE(path.currentContour().has_value());
  EXPECT_FALSE(path.nearestContour({3, 4}).has_value());
  EXPECT_FALSE(path.removeCurve().has_value());
  // With no contour to measure to, the distance is taken from the zero point, the same point that
  // currentPoint() gives: the square root of 9 + 16 is 5.
  EXPECT_EQ(path.distance({3, 4}), 5.0);
}

// With no components the contour ends where it starts, so it counts as closed, and its point still
// gives the path a zero-size bounds away from the origin.
TEST(PathModel, ContourWithoutComponentsIsClosedAndBoundedAtItsStart) {
  const Path path(Contour({3, 4}, {}));
  EXPECT_FALSE(path.isEmpty());
  EXPECT_EQ(path.bounds(), Rectangle(3, 4, 0, 0));
  EXPECT_EQ(path.closedContours().size(), 1u);
  EXPECT_TRUE(path.openContours().empty());
  EXPECT_EQ(path.currentPoint(), Point(3, 4));
}

TEST(PathModel, MeasuredBoundsSkipCollapsedContours) {
  // The first contour has a component, but it leads back to its own start. If it were measured,
  // the bounds would stretch to (50, 50).
  const Path path(std::vector<Contour>{Contour({50, 50}, {Contour::Component(Point(50, 50))}),
                                       lines({{0, 0}, {2, 1}})});
  EXPECT_EQ(path.bounds(), Rectangle(0, 0, 2, 1));
  // Only collapsed contours: a zero-size rectangle at the current point.
  const Path lone(std::vector<Contour>{Contour({7, 8}, {}), Contour({1, 2}, {})});
  // The current point is that of the last contour, (1, 2). The point (7, 8) is not joined in, or
  // the size would be 6 by 6.
  EXPECT_EQ(lone.bounds(), Rectangle(1, 2, 0, 0));
}

TEST(PathModel, FromPathsKeepsCachedBoundsAndSkipsEmptyPaths) {
  EXPECT_EQ(Path::fromPaths(std::vector<Path>{Path(), Path()}), Path());

  // Bounds kept by addCurve that are larger than the measured ones carry over.
  Path grown;
  grown.move({100, 100});
  grown.addCurve(Curve({0, 0}, {1, 1}));
  const Path other(lines({{-1, -1}, {0, 0}}));
  const Path joined = Path::fromPaths(std::vector<Path>{Path(), grown, other});
  EXPECT_EQ(joined.contours().size(), 2u);
  // The kept bounds of the grown path reach from 0 to 100, and the other path adds -1 to 0, which
  // makes 101 on each side. Measuring the same contours afresh finds nothing beyond (1, 1), hence
  // the size of 2 below.
  EXPECT_EQ(joined.bounds(), Rectangle(-1, -1, 101, 101));
  EXPECT_EQ(Path(joined.contours()).bounds(), Rectangle(-1, -1, 2, 2));
}

TEST(PathModel, FromPathsTakingThePathsOverJoinsAsCopyingDoes) {
  Path grown;
  grown.move({100, 100});
  grown.addCurve(Curve({0, 0}, {1, 1}));
  const Path first(std::vector<Contour>{lines({{-1, -1}, {0, 0}}), lines({{3, 3}, {4, 2}})});
  const Path second(lines({{7, 7}, {9, 9}, {7, 9}, {7, 7}}));
  // The cases cover no paths, an empty path alone, a single path, and empty paths in front and in
  // between. The grown path is among them because equality also compares the bounds, so losing its
  // larger ones while moving would show.
  const std::vector<std::vector<Path>> cases = {
      {}, {Path()}, {first}, {Path(), grown, first}, {first, Path(), second, grown}};
  for (const std::vector<Path>& paths : cases) {
    const Path copied = Path::fromPaths(std::span<const Path>(paths));
    // The call takes its argument's contents over, so it is given a copy and the list of cases
    // stays whole.
    std::vector<Path> given = paths;
    EXPECT_EQ(Path::fromPaths(std::move(given)), copied) << paths.size() << " paths";
  }
  const std::vector<Path> three{first, second, first};
  std::vector<Path> given = three;
  const Path joined = Path::fromPaths(std::move(given));
  ASSERT_EQ(joined.contours().size(), 5u);
  // The first path brings two contours and the second one, so the joined order is first, first,
  // second, first, first. Index 2 is then the second path's contour and index 4 the last one of
  // the repeated first path.
  EXPECT_EQ(joined.contours()[2], second.contours()[0]);
  EXPECT_EQ(joined.contours()[4], first.contours()[1]);
}

TEST(PathModel, OpenAndClosedContourPaths) {
  const Contour open = lines({{0, 0}, {5, 0}});
  const Contour closed = lines({{0, 0}, {5, 0}, {0, 5}, {0, 0}});
  const Path path(std::vector<Contour>{open, closed, open});
  // Both open contours are kept, duplicates included and in their order.
  EXPECT_EQ(path.openContourPath(), Path(std::vector<Contour>{open, open}));
  EXPECT_EQ(path.closedContourPath(), Path(closed));
}

TEST(PathModel, AddCurveExtendsOrStartsContoursByExactEndPoint) {
  Path path;
  path.addCurve(Curve({0, 0}, {10, 0}));
  path.addCurve(Curve({10, 0}, {10, 5}));
  ASSERT_EQ(path.contours().size(), 1u);
  // The start misses the current end by 1e-12, and even that begins a new contour: the ends are
  // matched exactly, without a tolerance.
  path.addCurve(Curve({10, 5 + 1e-12}, {0, 5}));
  ASSERT_EQ(path.contours().size(), 2u);
  EXPECT_EQ(path.contours()[1].start, Point(10, 5 + 1e-12));
}

TEST(PathModel, ZeroLengthLastCurveIsReplacedByTheNextOne) {
  Path path;
  path.addCurve(Curve({0, 0}, {10, 0}));
  // This curve starts and ends at (10, 0). The next curve takes its place instead of following it,
  // so the contour ends up with two lines and not three.
  path.addCurve(Curve({10, 0}, {10, 0}));
  path.addCurve(Curve({10, 0}, {10, 5}));
  ASSERT_EQ(path.contours().size(), 1u);
  EXPECT_EQ(path.contours()[0], lines({{0, 0}, {10, 0}, {10, 5}}));
}

TEST(PathModel, IncrementalBoundsNeverShrinkUntilMeasured) {
  Path path;
  path.move({100, 100});
  EXPECT_EQ(path.bounds(), Rectangle(100, 100, 0, 0));
  // The curve does not start at (100, 100), yet no second contour appears: a contour holding only
  // a move is replaced.
  path.addCurve(Curve({0, 0}, {1, 1}));
  ASSERT_EQ(path.contours().size(), 1u);
  EXPECT_EQ(path.contours()[0], lines({{0, 0}, {1, 1}}));
  // The replaced move's point stays inside the bounds.
  EXPECT_EQ(path.bounds(), Rectangle(0, 0, 100, 100));

  const Path measured(path.contours());
  EXPECT_EQ(measured.bounds(), Rectangle(0, 0, 1, 1));
  // Exact equality includes the bounds, so equal contours are not enough here. The approximate
  // comparison looks past the bounds, even with a tolerance of 0.
  EXPECT_NE(path, measured);
  EXPECT_TRUE(path.isApproximatelyEqual(measured, 0));

  // The identity changes nothing, not even these bounds; any other transform measures.
  Path same = path;
  same.transform(Transform::identity);
  EXPECT_EQ(same.bounds(), Rectangle(0, 0, 100, 100));
  EXPECT_EQ(path.transformed(Transform::translation(1, 0)).bounds(), Rectangle(1, 0, 1, 1));
}

TEST(PathModel, BoundsTransformedByDoesNotChangeThePath) {
  const Path path(lines({{0, 0}, {2, 1}}));
  EXPECT_EQ(path.bounds(Transform::scaling(2, 3)), Rectangle(0, 0, 4, 3));
  EXPECT_EQ(path.bounds(), Rectangle(0, 0, 2, 1));
  // An empty path contributes its zero point, which the translation carries to (4, 5).
  EXPECT_EQ(Path().bounds(Transform::translation(4, 5)), Rectangle(4, 5, 0, 0));
}

TEST(PathModel, RemoveCurveGivesBackTheCurveAndMeasures) {
  Path path;
  path.move({0, 0});
  path.addLine({10, 0});
  path.addQuadraticCurve({10, 10}, {20, 5});
  const std::optional<Curve> quadratic = path.removeCurve();
  ASSERT_TRUE(quadratic.has_value());
  // After the start, the curve's constructor takes (20, 5) before (10, 10), the reverse of the
  // order in which addQuadraticCurve takes them.
  EXPECT_EQ(*quadratic, Curve(Point(10, 0), Point(20, 5), Point(10, 10)));
  // The bounds are measured again after a removal, so they shrink to the line that is left.
  EXPECT_EQ(path.bounds(), Rectangle(0, 0, 10, 0));

  // The contour left collapsed goes with its last curve.
  EXPECT_EQ(path.removeCurve(), Curve(Point(0, 0), Point(10, 0)));
  EXPECT_TRUE(path.isEmpty());
  EXPECT_EQ(path.bounds(), Rectangle::zero);
}

TEST(PathModel, RemovingFromALastContourWithoutCurvesIsRefused) {
  Path path(std::vector<Contour>{lines({{0, 0}, {1, 0}}), Contour({5, 5}, {})});
  const Path before = path;
  EXPECT_THROW(path.removeCurve(), PreconditionError);
  // The refused call must leave the path as it was, bounds included, since the comparison is
  // exact.
  EXPECT_EQ(path, before);
}

TEST(PathModel, ReverseTwiceRestoresTheContoursAndKeepsBounds) {
  Path path;
  path.move({0, 0});
  path.addCubicCurve({10, 0}, {2, 5}, {8, 5});
  path.addLine({10, 10});
  path.move({20, 20});
  path.addQuadraticCurve({30, 20}, {25, 30});
  const Path reversed = path.reversed();
  EXPECT_EQ(reversed.bounds(), path.bounds());
  // Each contour is reversed in its own place: the first one now starts where it used to end, and
  // the contours do not swap positions.
  EXPECT_EQ(reversed.contours()[0].start, Point(10, 10));
  EXPECT_EQ(reversed.reversed(), path);
}

TEST(PathModel, NearestContourPrefersTheEarlierContourOnTies) {
  const Path path(std::vector<Contour>{lines({{0, 0}, {10, 0}}), lines({{0, 10}, {10, 10}})});
  // No point is strictly nearer than the first contour's start.
  EXPECT_EQ(path.nearestContour({0, -5}), (Path::NearestContour{0, 0}));
  // The point is equally far from both starts, (0, 0) and (0, 10), so the earlier contour wins.
  EXPECT_EQ(path.nearestContour({-3, 5}), (Path::NearestContour{0, 0}));
  const std::optional<Path::NearestContour> second = path.nearestContour({5, 12});
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->contourIndex, 1);
  EXPECT_NEAR(second->t, 0.5, 1e-9);
  EXPECT_NEAR(path.distance({5, 12}), 2, 1e-9);
}

TEST(PathModel, NearestContourSurvivesNonFiniteContours) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Distances to the last two contours may come out as NaN or infinite. They must neither displace
  // the finite result of the first contour nor block it, wherever they stand in the list.
  const Path path(std::vector<Contour>{lines({{0, 0}, {10, 0}}), lines({{nan, 0}, {1, nan}}),
                                       lines({{inf, 0}, {1, -inf}})});
  const std::optional<Path::NearestContour> nearest = path.nearestContour({5, 1});
  ASSERT_TRUE(nearest.has_value());
  EXPECT_EQ(nearest->contourIndex, 0);
  EXPECT_NEAR(path.distance({5, 1}), 1, 1e-9);
}

TEST(PathModel, EqualityIsExactAndHashingAgreesWithIt) {
  const Path a(lines({{0, 0}, {1, 0}}));
  // Negative zero equals zero but has other bits, so a hash over the raw bits would break the rule
  // that equal paths hash alike.
  const Path b(lines({{-0.0, 0}, {1, 0}}));
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<Path>{}(a), std::hash<Path>{}(b));
  const Path c(lines({{0, 0}, {1, 1e-12}}));
  EXPECT_NE(a, c);
  EXPECT_TRUE(a.isApproximatelyEqual(c, 1e-9));
  // No tolerance makes up for a different number of contours.
  EXPECT_FALSE(a.isApproximatelyEqual(Path(), 1));
  EXPECT_TRUE(Path().isApproximatelyEqual(Path(std::vector<Contour>{}), 0));
}

}  // namespace
}  // namespace bvx
