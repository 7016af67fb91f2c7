// Offset joins: fusing, bevel, miter and round bridges, what the debug collector receives,
// the cubic arc generator, and the text names of the join enumerations.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "BvxPath/OffsetDebug.h"
#include "ContourTestSupport.h"

namespace bvx {
namespace {

using Join = Contour::Join;
using Direction = Contour::JoinDirection;
using Record = Contour::JoinRecord;

// The right-angle corner (0,0)-(10,0)-(10,10) offset outwards by 1: the two offset lines
// leave the gap (10,-1) to (11,0) around the corner.
const Curve firstOffset(Point(0, -1), Point(10, -1));
const Curve secondOffset(Point(11, 0), Point(11, 10));

Contour join(const std::vector<Curve>& curves, Join kind, bool close = false,
             Direction direction = Direction::shortest, OffsetDebug* debug = nullptr) {
  return Contour(curves, kind, close, direction, std::nullopt, debug);
}

TEST(ContourJoinTest, NoCurvesAndOneCurve) {
  const Contour none(std::vector<Curve>{}, Join::round, true, Direction::clockwise, 1.0, nullptr);
  EXPECT_TRUE(none.start.isNaN());
  EXPECT_TRUE(none.components.empty());

  const Curve arcLike(Point(0, 0), Point(5, 5), Point(10, 0.5));
  EXPECT_EQ(join({arcLike}, Join::bevel), Contour(arcLike));

  // Closed: within the fuse tolerance the end snaps onto the start; otherwise a bridge
  // runs back to the start.
  const Curve loop(Point(0, 0), Point(5, 5), Point(0.5, -0.25));
  const Contour fused(std::vector<Curve>{loop}, Join::bevel, true, Direction::shortest, 0.5,
                      nullptr);
  EXPECT_EQ(fused, Contour(Point(0, 0), {Contour::Component(Point(5, 5), Point(0, 0))}));
  const Contour bridged = join({arcLike}, Join::bevel, true);
  EXPECT_EQ(bridged, Contour(Point(0, 0), {Contour::Component(Point(5, 5), Point(10, 0.5)),
                                           Contour::Component(Point(0, 0))}));
}

TEST(ContourJoinTest, FuseToleranceIsInclusive) {
  const Curve a(Point(0, 0), Point(1, 0));
  const Curve b(Point(1.25, 0.25), Point(2, 0));
  OffsetDebug debug;
  const Contour fused(std::vector<Curve>{a, b}, Join::bevel, false, Direction::shortest, 0.25,
                      &debug);
  EXPECT_EQ(fused,
            Contour::fromPolyLinearPoints(Point(0, 0), std::vector<Point>{{1.25, 0.25}, {2, 0}}));
  EXPECT_TRUE(debug.connectionPoints.empty());

  // The plain-curve form fuses only within 2^-26 when no tolerance is given.
  const Curve c(Point(1 + 0x1p-26, 0), Point(2, 0));
  const Curve d(Point(1 + 0x1p-25, 0), Point(2, 0));
  EXPECT_EQ(join({a, c}, Join::bevel).curveCount(), 2);
  EXPECT_EQ(join({a, d}, Join::bevel).curveCount(), 3);
}

TEST(ContourJoinTest, BevelAndMiterAroundAConvexCorner) {
  OffsetDebug debug;
  EXPECT_EQ(
      join({firstOffset, secondOffset}, Join::bevel, false, Direction::shortest, &debug),
      Contour::fromPolyLinearPoints(Point(0, -1), std::vector<Point>{{10, -1}, {11, 0}, {11, 10}}));
  EXPECT_EQ(debug.connectionPoints, (std::vector<Point>{{10, -1}, {11, 0}}));

  OffsetDebug miterDebug;
  EXPECT_EQ(join({firstOffset, secondOffset}, Join::miter, false, Direction::shortest, &miterDebug),
            Contour::fromPolyLinearPoints(
                Point(0, -1), std::vector<Point>{{10, -1}, {11, -1}, {11, 0}, {11, 10}}));
  EXPECT_EQ(miterDebug.connectionPoints, (std::vector<Point>{{10, -1}, {11, 0}, {11, -1}}));
  EXPECT_TRUE(miterDebug.connectionCenters.empty());
}

TEST(ContourJoinTest, MiterFallsBackToBevel) {
  const auto bevelOnly = [](const Curve& a, const Curve& b) {
    return Contour::fromPolyLinearPoints(a.p0, std::vector<Point>{a.p1, b.p0, b.p1});
  };
  // Parallel end tangents meet nowhere.
  const Curve a(Point(0, 0), Point(10, 0));
  const Curve parallel(Point(10, 2), Point(20, 2));
  EXPECT_EQ(join({a, parallel}, Join::miter), bevelOnly(a, parallel));
  // The tangent lines meet behind the first curve's end.
  const Curve behind(Point(8, 1), Point(12, 5));
  EXPECT_EQ(join({a, behind}, Join::miter), bevelOnly(a, behind));

  // The limit: an apex √2 times the gap or more from the gap's middle is cut off, and the
  // collector still hears of it.
  const double limitHeight = 2.8284271247461903;  // 2 × √2 above the gap (0,0)-(2,0)
  for (double height : {2.75, limitHeight, 2.875}) {
    // Tangents from (0,0) and (2,0) towards (1, -height).
    const Curve into(Point(-1, height), Point(0, 0));
    const Curve outOf(Point(2, 0), Point(3, height));
    OffsetDebug debug;
    const Contour result = join({into, outOf}, Join::miter, false, Direction::shortest, &debug);
    ASSERT_EQ(debug.connectionPoints.size(), 3u) << height;
    EXPECT_EQ(debug.connectionPoints[2], Point(1, -height)) << height;
    EXPECT_EQ(result.curveCount(), height < limitHeight ? 4 : 3) << height;
  }
}

TEST(ContourJoinTest, MiterWithConnectionEndsFollowsTheDirection) {
  // Gap from (1,0) to (0,1) around the centre (0,0): the tangent lines meet at (1,1).
  const std::vector<Record> records{{Curve(Point(1, -5), Point(1, 0)), Point(0, 0)},
                                    {Curve(Point(0, 1), Point(-5, 1)), std::nullopt}};
  OffsetDebug debug;
  const Contour clockwise(records, Join::miter, false, Direction::clockwise, 1e-9, &debug);
  EXPECT_EQ(clockwise, Contour::fromPolyLinearPoints(
                           Point(1, -5), std::vector<Point>{{1, 0}, {1, 1}, {0, 1}, {-5, 1}}));
  // The other sense points the tangents away from each other: no apex ahead.
  const Contour other(records, Join::miter, false, Direction::counterClockwise, 1e-9, nullptr);
  EXPECT_EQ(other.curveCount(), 3);
}

TEST(ContourJoinTest, RoundJoinCentres) {
  OffsetDebug debug;
  const Contour rounded =
      join({firstOffset, secondOffset}, Join::round, false, Direction::shortest, &debug);
  EXPECT_EQ(debug.connectionCenters, std::vector<Point>{Point(10, 0)});
  EXPECT_EQ(debug.connectionPoints, (std::vector<Point>{{10, -1}, {11, 0}}));
  ASSERT_EQ(rounded.curveCount(), 3);
  const Curve arc = rounded.curve(1);
  EXPECT_EQ(arc.p0, Point(10, -1));
  EXPECT_EQ(arc.p1, Point(11, 0));
  EXPECT_NEAR(arc.value(0.5).distance(Point(10, 0)), 1, 3e-4);

  // Parallel end tangents: the centre is the middle of the gap and the arc a half turn.
  OffsetDebug halfDebug;
  const Curve a(Point(0, 0), Point(10, 0));
  const Curve back(Point(10, 2), Point(0, 2));
  const Contour uTurn = join({a, back}, Join::round, false, Direction::shortest, &halfDebug);
  EXPECT_EQ(halfDebug.connectionCenters, std::vector<Point>{Point(10, 1)});
  EXPECT_EQ(uTurn.curveCount(), 4);

  // A connection end is the centre whatever the tangents say.
  const std::vector<Record> records{{a, Point(10, 5)}, {back, std::nullopt}};
  OffsetDebug givenDebug;
  (void)Contour(records, Join::round, false, Direction::shortest, 1e-9, &givenDebug);
  EXPECT_EQ(givenDebug.connectionCenters, std::vector<Point>{Point(10, 5)});
}

TEST(ContourJoinTest, ClosingMakesTheLastEndTheFirstStart) {
  const std::vector<Curve> sides{
      Curve(Point(0, -1), Point(10, -1)), Curve(Point(11, 0), Point(11, 10)),
      Curve(Point(10, 11), Point(0, 11)), Curve(Point(-1, 10), Point(-1, 0))};
  for (Join kind : Contour::allJoins) {
    const Contour ring = join(sides, kind, true, Direction::counterClockwise);
    EXPECT_TRUE(ring.isClosed()) << Contour::rawValue(kind);
    EXPECT_EQ(ring.start, Point(0, -1));
  }
}

TEST(ContourJoinTest, ArcSweepsAndSegmentCounts) {
  struct Case {
    Point p1;
    Direction direction;
    int cubics;
  };
  const Case cases[] = {
      // clang-format off
      {{-1, 0}, Direction::shortest, 2},       {{-1, 0}, Direction::longest, 2},
      {{0, 1}, Direction::shortest, 1},        {{0, 1}, Direction::clockwise, 1},
      {{0, 1}, Direction::longest, 3},         {{0, 1}, Direction::counterClockwise, 3},
      {{1, 0}, Direction::counterClockwise, 4}, {{2, 0}, Direction::clockwise, 1},
      // clang-format on
  };
  for (const Case& c : cases) {
    const Contour arc = Contour::arc(Point::zero, Point(1, 0), c.p1, c.direction);
    SCOPED_TRACE(testing::Message()
                 << Contour::rawValue(c.direction) << " to " << c.p1.x << ", " << c.p1.y);
    EXPECT_EQ(arc.curveCount(), c.cubics);
    EXPECT_EQ(arc.start, Point(1, 0));
    EXPECT_EQ(arc.end(), c.p1);
    EXPECT_TRUE(arc.isFinite());
  }
  // Half a turn: shortest goes through decreasing angles (up on screen), longest down.
  EXPECT_LT(Contour::arc(Point::zero, Point(1, 0), Point(-1, 0), Direction::shortest).value(0.5).y,
            0);
  EXPECT_GT(Contour::arc(Point::zero, Point(1, 0), Point(-1, 0), Direction::longest).value(0.5).y,
            0);

  // The usual cubic circle: every point within 3e-4 of the unit radius.
  const Contour full =
      Contour::arc(Point(3, 4), Point(4, 4), Point(4, 4), Direction::counterClockwise);
  for (int k = 0; k <= 40; ++k) {
    EXPECT_NEAR(full.value(k / 40.0).distance(Point(3, 4)), 1, 3e-4) << k;
  }
}

TEST(ContourJoinTest, DegenerateArcsAreStraightLines) {
  const Contour line = Contour::fromPolyLinearPoints(Point(0, 0), std::vector<Point>{{2, 0}});
  EXPECT_EQ(Contour::arc(Point(0, 0), Point(0, 0), Point(2, 0), Direction::shortest), line);
  EXPECT_EQ(Contour::arc(Point(2, 0), Point(0, 0), Point(2, 0), Direction::longest), line);
  EXPECT_EQ(Contour::arc(Point(std::nan(""), 0), Point(0, 0), Point(2, 0), Direction::longest),
            line);
  // Both points in exactly the same direction from the centre: no sweep at all.
  EXPECT_EQ(Contour::arc(Point(-1, 0), Point(0, 0), Point(2, 0), Direction::shortest), line);
}

TEST(ContourJoinTest, TextNames) {
  EXPECT_EQ(Contour::allJoins, (std::array<Join, 3>{Join::bevel, Join::miter, Join::round}));
  for (Join kind : Contour::allJoins)
    EXPECT_EQ(Contour::joinFromRawValue(Contour::rawValue(kind)), kind);
  for (Direction d : Contour::allJoinDirections) {
    EXPECT_EQ(Contour::joinDirectionFromRawValue(Contour::rawValue(d)), d);
  }
  EXPECT_EQ(Contour::rawValue(Direction::counterClockwise), "counterClockwise");
  EXPECT_EQ(Contour::joinFromRawValue("Bevel"), std::nullopt);
  EXPECT_EQ(Contour::joinFromRawValue("round "), std::nullopt);
  EXPECT_EQ(Contour::joinDirectionFromRawValue("counterclockwise"), std::nullopt);
}

}  // namespace
}  // namespace bvx
