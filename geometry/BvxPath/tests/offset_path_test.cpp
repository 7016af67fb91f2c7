// The path offset: areas against the analytic values for squares, rings and circles with
// every join, vanishing boundaries, merging, folds that must leave no slivers, open
// contours, and the debug collector that must not change anything.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "BvxPath/PathOffset.h"
#include "BvxPrimitive/Error.h"
#include "PathTestSupport.h"

namespace bvx {
namespace {

using Join = Contour::Join;

double signedArea(const Path& path) {
  double area = 0;
  for (const Contour& contour : path.contours()) area += contour.signedArea();
  return area;
}

Path squareRing(double outerSide, double holeSide) {
  const double inset = (outerSide - holeSide) / 2;
  Contour hole = contour_test::square(holeSide, Point(inset, inset));
  hole.reverse();
  return Path(std::vector<Contour>{contour_test::square(outerSide), hole});
}

struct OffsetAreaCase {
  const char* name;
  Path path;
  double delta;
  Join join;
  double area;
  int contours;
  double tolerance;
};

TEST(PathOffset, AreasMatchTheAnalyticValues) {
  const double pi = std::numbers::pi;
  const Path square = path_test::squarePath(10);
  const Path circle = Path::circle(Point(5, 5), 10);
  const Path ring = squareRing(10, 2);
  // Round joins are cubic arcs of at most a quarter turn, which enclose about 8.8e-4·r²
  // more than four quarter circles of radius r; the circle itself is four cubics too.
  const std::vector<OffsetAreaCase> cases = {
      {"square +1 round", square, 1, Join::round, 140 + pi, 1, 1e-3},
      {"square +1 bevel", square, 1, Join::bevel, 142, 1, 1e-9},
      {"square +1 miter", square, 1, Join::miter, 144, 1, 1e-9},
      {"square -1 round", square, -1, Join::round, 64, 1, 1e-9},
      {"square -1 bevel", square, -1, Join::bevel, 64, 1, 1e-9},
      {"square -1 miter", square, -1, Join::miter, 64, 1, 1e-9},
      {"square -4.9", square, -4.9, Join::round, 0.2 * 0.2, 1, 1e-9},
      {"square 0", square, 0, Join::miter, 100, 1, 1e-9},
      {"ring +0.5 round", ring, 0.5, Join::round, 120 + pi * 0.25 - 1, 2, 1e-3 * 0.25},
      {"ring +0.5 miter", ring, 0.5, Join::miter, 121 - 1, 2, 1e-9},
      {"ring -0.5 round", ring, -0.5, Join::round, 81 - (4 + 4 + pi * 0.25), 2, 1e-3 * 0.25},
      {"ring +1.5 round", ring, 1.5, Join::round, 100 + 60 + pi * 2.25, 1, 1e-3 * 2.25},
      {"circle +1 round", circle, 1, Join::round, pi * 121, 1, 0.2},
      {"circle +1 miter", circle, 1, Join::miter, pi * 121, 1, 0.2},
      {"circle -1 bevel", circle, -1, Join::bevel, pi * 81, 1, 0.2},
      {"circle -9.5 round", circle, -9.5, Join::round, pi * 0.25, 1, 0.01},
  };
  for (const OffsetAreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Path result = offset(c.path, c.delta, c.join);
    EXPECT_EQ(result.contours().size(), static_cast<std::size_t>(c.contours));
    EXPECT_NEAR(signedArea(result), c.area, c.tolerance);
    for (const Contour& contour : result.contours()) EXPECT_TRUE(contour.isClosed());
  }
}

TEST(PathOffset, SquareCornersFollowTheJoin) {
  const Path square = path_test::squarePath(10);
  const Path miter = offset(square, 1, Join::miter);
  EXPECT_TRUE(miter.bounds().isApproximatelyEqual(Rectangle(-1, -1, 12, 12), 1e-12));
  // Four sides and, at each corner, the two lines to and from the extended corner.
  EXPECT_EQ(miter.contours().front().curveCount(), 12);

  const Path round = offset(square, 1, Join::round);
  EXPECT_TRUE(round.bounds().isApproximatelyEqual(Rectangle(-1, -1, 12, 12), 1e-12));
  int arcs = 0;
  for (const Curve& curve : round.contours().front().curves()) {
    if (!curve.c0) continue;
    ++arcs;
    // Every arc point lies 1 from the nearest corner of the square.
    const Point middle = curve.value(0.5);
    const Point corner(middle.x < 5 ? 0 : 10, middle.y < 5 ? 0 : 10);
    EXPECT_NEAR(middle.distance(corner), 1, 3e-4);
  }
  EXPECT_EQ(arcs, 4);

  const Path inner = offset(square, -4.9, Join::round);
  EXPECT_TRUE(inner.bounds().isApproximatelyEqual(Rectangle(4.9, 4.9, 0.2, 0.2), 1e-12));
  for (const Curve& curve : inner.contours().front().curves()) EXPECT_FALSE(curve.c0);
}

TEST(PathOffset, OuterBoundariesRunCounterClockwiseAndHolesClockwise) {
  Contour clockwise = contour_test::square(10);
  if (clockwise.winding() != Contour::Winding::clockwise) clockwise.reverse();
  const Path result = offset(squareRing(10, 4), 0.5, Join::round);
  ASSERT_EQ(result.contours().size(), 2u);
  EXPECT_EQ(result.contours()[0].winding(), Contour::Winding::counterClockwise);
  EXPECT_EQ(result.contours()[1].winding(), Contour::Winding::clockwise);
  const Path grown = offset(Path(clockwise), 1, Join::bevel);
  ASSERT_EQ(grown.contours().size(), 1u);
  EXPECT_EQ(grown.contours()[0].winding(), Contour::Winding::counterClockwise);
  EXPECT_NEAR(signedArea(grown), 142, 1e-9);
}

TEST(PathOffset, VanishingBoundariesGoToSmall) {
  OffsetDebug debug;
  EXPECT_TRUE(offset(path_test::squarePath(10), -6, Join::round, &debug).isEmpty());
  EXPECT_EQ(debug.small.size(), 4u);

  // Shrinking by 1 removes an island of side 1.5 and keeps the large square.
  const Path islands(
      std::vector<Contour>{contour_test::square(10), contour_test::square(1.5, Point(20, 0))});
  OffsetDebug islandDebug;
  const Path shrunk = offset(islands, -1, Join::round, &islandDebug);
  ASSERT_EQ(shrunk.contours().size(), 1u);
  EXPECT_NEAR(signedArea(shrunk), 64, 1e-9);
  int islandCurves = 0;
  for (const Curve& curve : islandDebug.small) islandCurves += curve.p0.x >= 20 ? 1 : 0;
  EXPECT_EQ(islandCurves, 4);

  // A hole of side 2 grown by 1.5 closes.
  EXPECT_EQ(offset(squareRing(10, 2), 1.5, Join::round).contours().size(), 1u);

  // Shrinking a ring whose outer side vanishes leaves nothing, though its hole alone grows.
  for (Join join : Contour::allJoins) {
    EXPECT_TRUE(offset(squareRing(3, 1), -2, join).isEmpty());
  }
}

TEST(PathOffset, GrownNeighboursMerge) {
  const Path two(
      std::vector<Contour>{contour_test::square(10), contour_test::square(10, Point(11, 0))});
  const Path merged = offset(two, 1, Join::miter);
  ASSERT_EQ(merged.contours().size(), 1u);
  EXPECT_NEAR(signedArea(merged), 23 * 12, 1e-9);
}

TEST(PathOffset, FoldsLeaveNoSlivers) {
  // A square with an arm of width 1: shrinking by 1 turns the arm's offset inside out and
  // nothing of it may survive. What remains is the square [1, 9]², except that beside the
  // arm's two reflex corners the join decides: a miter closes the square exactly, a bevel
  // leaves the triangle (9, 4.5), (9.5, 5), (9, 5.5), and round joins leave the points
  // farther than 1 from both corners, between x = 9 and two unit arcs about them.
  const Path withArm(path_test::lines(
      {{0, 0}, {10, 0}, {10, 4.5}, {20, 4.5}, {20, 5.5}, {10, 5.5}, {10, 10}, {0, 10}, {0, 0}}));
  const double pi = std::numbers::pi;
  const double roundBulge = 2 * (0.5 - (0.25 * std::sqrt(0.75) + pi / 12));
  const struct {
    Join join;
    double area;
    double tolerance;
    double maxX;
  } cases[] = {{Join::miter, 64, 1e-9, 9},
               {Join::bevel, 64.25, 1e-9, 9.5},
               {Join::round, 64 + roundBulge, 1e-3, 10 - std::sqrt(0.75)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Contour::rawValue(c.join));
    const Path shrunk = offset(withArm, -1, c.join);
    ASSERT_EQ(shrunk.contours().size(), 1u);
    EXPECT_NEAR(signedArea(shrunk), c.area, c.tolerance);
    EXPECT_TRUE(shrunk.bounds().isApproximatelyEqual(Rectangle(1, 1, c.maxX - 1, 8), 1e-3));
  }

  // A notch narrower than twice the distance closes without leaving a hole behind.
  const Path notched(path_test::lines(
      {{0, 0}, {4.9, 0}, {4.9, 5}, {5.1, 5}, {5.1, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  const Path grown = offset(notched, 1, Join::miter);
  ASSERT_EQ(grown.contours().size(), 1u);
  EXPECT_NEAR(signedArea(grown), 144, 1e-9);
}

TEST(PathOffset, OpenContoursTakeNoPart) {
  const Path open(path_test::lines({{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_TRUE(offset(open, 1, Join::round).isEmpty());
  EXPECT_TRUE(offset(Path(), 1, Join::round).isEmpty());

  const Path mixed(
      std::vector<Contour>{contour_test::square(10), path_test::lines({{20, 0}, {30, 0}})});
  const Path result = offset(mixed, 1, Join::bevel);
  ASSERT_EQ(result.contours().size(), 1u);
  EXPECT_NEAR(signedArea(result), 142, 1e-9);
}

TEST(PathOffset, CrossingInputIsNormalisedFirst) {
  // Two overlapping squares in one path: the offset is that of their union.
  const Path overlapping(
      std::vector<Contour>{contour_test::square(10), contour_test::square(10, Point(5, 0))});
  const Path result = offset(overlapping, 1, Join::miter);
  ASSERT_EQ(result.contours().size(), 1u);
  EXPECT_NEAR(signedArea(result), 17 * 12, 1e-9);
}

TEST(PathOffset, DebugCollectorChangesNothing) {
  // A smooth ring of many cubics: neighbouring offsets meet end to end at every vertex.
  constexpr int vertices = 48;
  const auto vertex = [](int k) {
    const double angle = 2 * std::numbers::pi * k / vertices;
    const double radius = 10 + ((k % 3 + 3) % 3) * 0.7;
    return Point(radius * std::cos(angle), radius * std::sin(angle));
  };
  Contour wavy(vertex(0), {});
  for (int k = 0; k < vertices; ++k) {
    const Point from = vertex(k);
    const Point to = vertex(k + 1);
    const Point before = vertex(k - 1);
    const Point after = vertex(k + 2);
    wavy.components.emplace_back(from.offsetBy((to.x - before.x) / 6, (to.y - before.y) / 6),
                                 to.offsetBy((from.x - after.x) / 6, (from.y - after.y) / 6),
                                 k + 1 == vertices ? wavy.start : to);
  }
  const std::vector<Path> paths = {
      squareRing(10, 2),
      squareRing(3, 1),
      Path(wavy),
      Path::circle(Point(0, 0), 3),
      Path(path_test::lines({{0, 0},
                             {10, 0},
                             {10, 4.5},
                             {20, 4.5},
                             {20, 5.5},
                             {10, 5.5},
                             {10, 10},
                             {0, 10},
                             {0, 0}})),
  };
  for (const Path& path : paths) {
    for (Join join : Contour::allJoins) {
      for (double delta : {-2.0, -1.0, 0.0, 0.75}) {
        OffsetDebug debug;
        EXPECT_EQ(offset(path, delta, join, &debug), offset(path, delta, join));
      }
    }
  }
  OffsetDebug debug;
  offset(path_test::squarePath(10), -4.9, Join::round, &debug);
  EXPECT_FALSE(debug.trimmed.empty());
  OffsetDebug joins;
  offset(path_test::squarePath(10), 1, Join::round, &joins);
  EXPECT_EQ(joins.connectionCenters.size(), 4u);
  EXPECT_EQ(joins.connectionPoints.size(), 8u);
  EXPECT_TRUE(joins.contained.empty());
}

// The answer's bounds are taken over from the measures of its making, not measured again:
// they must be the ones the answer's contours measure, through one boundary's pass alone,
// the pass over several, and contours the final coalescing shortens.
TEST(PathOffset, AnswersHoldTheBoundsTheirContoursMeasure) {
  Contour bumpy(Point(10, 0), {});
  for (int k = 1; k <= 12; ++k) {
    const double angle = 2 * std::numbers::pi * k / 12;
    const double radius = k % 2 == 0 ? 10 : 7;
    const Point to =
        k == 12 ? bumpy.start : Point(radius * std::cos(angle), radius * std::sin(angle));
    bumpy.components.emplace_back(Point(to.x * 0.5 + 1, to.y * 0.5 - 1), to);
  }
  const std::vector<Path> paths = {
      squareRing(10, 2),
      Path::circle(Point(1e6, -3), 3),
      Path(std::vector<Contour>{contour_test::square(10), contour_test::square(10, Point(11, 0))}),
      Path(bumpy),
  };
  for (const Path& path : paths) {
    for (double delta : {-1.5, 0.01, 0.75, 2.0}) {
      const Path answer = offset(path, delta, Join::round);
      EXPECT_EQ(answer.bounds(), Path(answer.contours()).bounds());
    }
  }
}

// Fixed-seed star contours of mixed curve kinds: growing never loses area and shrinking
// never gains any, every result contour is closed, and the collector changes nothing.
TEST(PathOffset, RandomStarsGrowAndShrinkConsistently) {
  std::mt19937_64 random(20241217);
  for (int round = 0; round < 12; ++round) {
    const Path star(contour_test::randomStarContour(random, 5 + round, 10));
    const double area = std::fabs(star.contours().front().signedArea());
    for (Join join : Contour::allJoins) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << Contour::rawValue(join));
      OffsetDebug debug;
      const Path grown = offset(star, 0.5, join, &debug);
      const Path shrunk = offset(star, -0.5, join);
      EXPECT_EQ(grown, offset(star, 0.5, join));
      EXPECT_GT(signedArea(grown), area);
      EXPECT_LT(signedArea(shrunk), area);
      EXPECT_GE(signedArea(shrunk), 0);
      for (const Path* result : {&grown, &shrunk}) {
        for (const Contour& contour : result->contours()) EXPECT_TRUE(contour.isClosed());
      }
    }
  }
}

TEST(PathOffset, NaNInputDoesNotHang) {
  const Path nanPath(
      Contour(Point::nan, {Contour::Component(Point(1, 1)), Contour::Component(Point::nan)}));
  EXPECT_NO_THROW(offset(nanPath, 1, Join::round));
  EXPECT_NO_THROW(offset(path_test::squarePath(10), std::nan(""), Join::miter));
}

// Drawings whose squared coordinates pass the largest double, or fall below the smallest,
// are offset as they would be near unit size: the same answer, scaled, in bounded time.
TEST(PathOffset, HugeAndTinyDrawingsGiveTheScaledAnswer) {
  struct Case {
    double side;
    double delta;
    Join join;
    double grownBy;  // how far the result's bounds lie outside the square's
  };
  const std::vector<Case> cases{
      // clang-format off
      {1e300, 1e299, Join::round, 1e299},   {1e300, -1e299, Join::miter, -1e299},
      {1e200, 2e199, Join::miter, 2e199},   {1e-300, 1e-301, Join::round, 1e-301},
      {1e300, 1, Join::round, 0},           {1e300, -1, Join::bevel, 0},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << ", distance " << c.delta);
    const Path square = path_test::squarePath(c.side);
    OffsetDebug debug;
    const Path result = offset(square, c.delta, c.join, &debug);
    ASSERT_EQ(result.contours().size(), 1u);
    const Rectangle expected = square.bounds().outsetBy(c.grownBy, c.grownBy);
    const Rectangle& found = result.bounds();
    for (auto [got, want] : {std::pair{found.minX(), expected.minX()},
                             {found.maxX(), expected.maxX()},
                             {found.minY(), expected.minY()},
                             {found.maxY(), expected.maxY()}}) {
      EXPECT_NEAR(got, want, 1e-9 * c.side);
    }
    // The collector's record is in the drawing's own units too.
    for (const Point& centre : debug.connectionCenters) {
      EXPECT_TRUE(square.bounds().outsetBy(1e-9 * c.side, 1e-9 * c.side).contains(centre));
    }
  }
}

// A needle reaching 1e200 from the origin is thinner than its coordinates resolve: shrunk
// it vanishes, as it should, but growing it cannot lose it silently.
TEST(PathOffset, NeedlesBeyondTheCoordinatesPrecisionFailClearlyWhenGrown) {
  for (double reach : {1e20, 1e200}) {
    SCOPED_TRACE(reach);
    const Path needle(path_test::lines({{0, 0}, {1, 0}, {reach, 1}, {0, 0}}));
    EXPECT_TRUE(offset(needle, -1, Join::round).isEmpty());
    EXPECT_THROW(offset(needle, 1, Join::round), PreconditionError);
  }
}

}  // namespace
}  // namespace bvx
