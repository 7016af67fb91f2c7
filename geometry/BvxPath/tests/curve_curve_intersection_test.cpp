// Intersections of two curves: the dispatch, the subdivision search with its grouping of
// raw hits, degenerate pairs, and random curves whose crossings must lie on both curves.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "BvxPath/Curve.h"
#include "BvxPath/CurveIntersection.h"
#include "CurvePrinters.h"

namespace bvx {
namespace {

const Curve loop(Point(0, 0), Point(2, 2), Point(-1, 2), Point(1, 0));
const Curve archDown(Point(0, 0), Point(0, 1), Point(1, 1), Point(1, 0));
const Curve archUp(Point(0, 1), Point(0, 0), Point(1, 0), Point(1, 1));

// The two points of every pair lie within `distance` of each other.
void expectOnBothCurves(const Curve& a, const Curve& b, const std::vector<Intersection>& hits,
                        double distance) {
  for (const Intersection& hit : hits) {
    EXPECT_GE(hit.t, 0);
    EXPECT_LE(hit.t, 1);
    EXPECT_GE(hit.u, 0);
    EXPECT_LE(hit.u, 1);
    EXPECT_LE(a.value(hit.t).distance(b.value(hit.u)), distance)
        << testing::PrintToString(a) << " x " << testing::PrintToString(b) << " at "
        << testing::PrintToString(hit);
  }
}

TEST(CurveCurveIntersectionTest, QuadraticPairWithDefaultTolerance) {
  const Curve a(Point(0, 0), Point(1, 2), Point(2, 0));
  const Curve b(Point(0, 1), Point(1, -1), Point(2, 1));
  const std::vector<Intersection> hits = a.intersections(b);
  ASSERT_EQ(hits.size(), 2u);
  const double first = (1 - std::sqrt(0.5)) / 2;
  const double second = (1 + std::sqrt(0.5)) / 2;
  EXPECT_NEAR(hits[0].t, first, 1e-8);
  EXPECT_NEAR(hits[0].u, first, 1e-8);
  EXPECT_NEAR(hits[1].t, second, 1e-8);
  EXPECT_NEAR(hits[1].u, second, 1e-8);
}

TEST(CurveCurveIntersectionTest, CubicPairSortedByT) {
  const std::vector<Intersection> hits = archDown.intersections(archUp);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_NEAR(hits[0].t, 0.211325, 1e-6);
  EXPECT_NEAR(hits[1].t, 0.788675, 1e-6);
  expectOnBothCurves(archDown, archUp, hits, 1e-4);
}

TEST(CurveCurveIntersectionTest, LoopCrossedAtItsDoublePoint) {
  const Curve flat(Point(0, 0.6), Point(0.3, 0.6), Point(0.7, 0.6), Point(1, 0.6));
  const std::vector<Intersection> hits = loop.intersections(flat);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_NEAR(hits[0].t, 0.112702, 1e-5);
  EXPECT_NEAR(hits[1].t, 0.887298, 1e-5);
  EXPECT_NEAR(hits[0].u, 0.5, 1e-5);
  EXPECT_NEAR(hits[1].u, 0.5, 1e-5);
}

TEST(CurveCurveIntersectionTest, DispatchKeepsPairsInTheCallersOrder) {
  const Curve line(Point(0, 0.5), Point(2, 0.5));
  const Curve quad(Point(0, 0), Point(1, 2), Point(2, 0));
  const std::vector<Intersection> forward = line.intersections(quad);
  const std::vector<Intersection> backward = quad.intersections(line);
  ASSERT_EQ(forward.size(), 2u);
  ASSERT_EQ(backward.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(forward[i].t, backward[i].u);
    EXPECT_EQ(forward[i].u, backward[i].t);
  }
  const Curve cubicLine(Point(0, 0.5), Point(0.5, 0.5), Point(1, 0.5), Point(2, 0.5));
  expectOnBothCurves(quad, cubicLine, quad.intersections(cubicLine), 1e-3);
  EXPECT_EQ(quad.intersections(cubicLine).size(), 2u);
  EXPECT_EQ(cubicLine.intersections(quad).size(), 2u);
  EXPECT_EQ(loop.intersections(Curve(Point(0.5, -1), Point(0.5, 2))).size(), 3u);
}

TEST(CurveCurveIntersectionTest, CoincidentCurvesHaveNoCrossings) {
  const Curve quad(Point(0, 0), Point(1, 2), Point(2, 0));
  EXPECT_TRUE(quad.intersections(quad).empty());
  EXPECT_TRUE(quad.intersections(quad.reversed()).empty());
  EXPECT_TRUE(loop.intersections(loop).empty());
  EXPECT_TRUE(loop.intersections(loop.reversed()).empty());
  const Curve line(Point(0, 0), Point(3, 1));
  EXPECT_TRUE(line.intersections(line).empty());
  // Within the tolerance counts as the same curve.
  EXPECT_TRUE(quad.intersections(Curve(Point(0, 1e-5), Point(1, 2), Point(2, 0))).empty());
}

// The queries take two quadratics or two cubics for one curve, with nothing to report
// between them, while each control point lies within the tolerance of its counterpart in
// each coordinate, as the intersection queries are specified; the crossing graph's search
// takes them for one only within half of it.
TEST(CurveCurveIntersectionTest, CurvesTakenForOneWithinTheTolerance) {
  const Curve arch(Point(0, 0), Point(0, 100), Point(100, 100), Point(100, 0));
  const Curve cap(Point(0, 0), Point(50, 100), Point(100, 0));
  // Each default tolerance: 0.0001 of the larger control box, 100 for both.
  constexpr double tolerance = 0.01;
  const auto moved = [](const Curve& curve, double dx, double dy) {
    Curve copy = curve;
    copy.c0 = Point(copy.c0->x + dx, copy.c0->y + dy);
    return copy;
  };
  for (const Curve& curve : {arch, cap}) {
    SCOPED_TRACE(testing::PrintToString(curve));
    for (const double share : {0.0, 0.4, 0.6, 0.9, 0.99}) {
      SCOPED_TRACE(share);
      const double by = share * tolerance;
      for (const Curve& other : {moved(curve, by, 0), moved(curve, 0, -by), moved(curve, by, by),
                                 moved(curve, by, -by).reversed()}) {
        EXPECT_TRUE(curve.intersections(other).empty());
        EXPECT_TRUE(curve.intersections(other, tolerance).empty());
        std::vector<Intersection> asQueried;
        curve.intersections(other, tolerance, Curve::Coincidence::withinTolerance, asQueried);
        EXPECT_TRUE(asQueried.empty());
        std::vector<Intersection> asCrossed;
        curve.intersections(other, tolerance, Curve::Coincidence::withinHalfTolerance, asCrossed);
        // Beyond half the tolerance the crossing graph's search looks: it meets the curve
        // at least at the shared ends.
        EXPECT_EQ(asCrossed.empty(), share <= 0.5);
      }
    }
    // Beyond the tolerance the curves are two, meeting at their shared ends.
    const Curve apart = moved(curve, 0, 1.5 * tolerance);
    EXPECT_GE(curve.intersections(apart).size(), 2u);
    EXPECT_GE(curve.intersections(apart, tolerance).size(), 2u);
  }
  // The cubic form of the crossing test and the queries' coincidence agree.
  std::vector<Intersection> cubicCubic;
  const Curve other = moved(arch, 0.9 * tolerance, 0);
  Curve::intersectionCubicCubic(arch.p0, *arch.c0, *arch.c1, arch.p1, other.p0, *other.c0,
                                *other.c1, other.p1, tolerance, cubicCubic);
  EXPECT_TRUE(cubicCubic.empty());
}

TEST(CurveCurveIntersectionTest, OverlappingCurvesEndWithPointsOnBoth) {
  // A piece of a cubic overlaps the cubic along its whole length: the search must end, and
  // whatever it reports lies on both curves.
  const Curve piece = loop.split(0.3).second.split(0.5).first;
  const double tolerance = 1e-4;
  const std::vector<Intersection> hits = loop.intersections(piece, tolerance);
  expectOnBothCurves(loop, piece, hits, 2 * tolerance);

  // A quadratic elevated to a cubic is the same curve in another form.
  const Curve quad(Point(0, 0), Point(1, 2), Point(2, 0));
  const Curve elevated(Point(0, 0), Point(2.0 / 3, 4.0 / 3), Point(4.0 / 3, 4.0 / 3), Point(2, 0));
  expectOnBothCurves(quad, elevated, quad.intersections(elevated, tolerance), 2 * tolerance);
}

TEST(CurveCurveIntersectionTest, TangentCurvesTouchOnce) {
  const Curve cap(Point(0, 0), Point(1, 2), Point(2, 0));  // top at (1, 1)
  const Curve cup(Point(0, 2), Point(1, 0), Point(2, 2));  // bottom at (1, 1)
  const std::vector<Intersection> hits = cap.intersections(cup);
  ASSERT_FALSE(hits.empty());
  expectOnBothCurves(cap, cup, hits, 1e-3);
  for (const Intersection& hit : hits) EXPECT_NEAR(hit.t, 0.5, 0.05);
}

TEST(CurveCurveIntersectionTest, DegenerateShapes) {
  struct Case {
    const char* name;
    Curve a;
    Curve b;
    std::size_t count;
  };
  const Curve straightCubic(Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0));
  const Curve cusp(Point(0, 0), Point(1, 1), Point(0, 1), Point(1, 0));  // cusp at (0.5, 0.75)
  const Case cases[] = {
      // A curve of one point has only degenerate chords, which cross nothing.
      {"point cubic on a curve",
       Curve(Point(1, 0.75), Point(1, 0.75), Point(1, 0.75), Point(1, 0.75)), archDown, 0},
      {"collinear cubic across a line", straightCubic, Curve(Point(1.5, -1), Point(1.5, 1)), 1},
      {"collinear cubic along a line", straightCubic, Curve(Point(-1, 0), Point(2, 0)), 0},
      {"collinear cubic across a cubic", straightCubic,
       Curve(Point(1, -1), Point(1, 0), Point(2, 0), Point(2, 1)), 1},
      {"line through the cusp", cusp, Curve(Point(0.5, 0), Point(0.5, 1)), 1},
      {"cusp across an arch", cusp, archUp, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Intersection> hits = c.a.intersections(c.b);
    EXPECT_EQ(hits.size(), c.count) << testing::PrintToString(hits);
    expectOnBothCurves(c.a, c.b, hits, 1e-3);
  }
}

TEST(CurveCurveIntersectionTest, CrossingsAtSharedEndPoints) {
  const Curve a(Point(0, 0), Point(1, 2), Point(2, 0));
  const Curve b(Point(2, 0), Point(3, 2), Point(4, 0));
  const std::vector<Intersection> hits = a.intersections(b);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].t, 1);
  EXPECT_EQ(hits[0].u, 0);
}

// Two curves that close a lens, each ending where the other starts, meet at both ends, also
// where those ends are numbers a box's origin and size do not hold exactly (its far edge
// is their rounded sum): at every scale and far from the origin, both ends are found.
TEST(CurveCurveIntersectionTest, LensHalvesMeetAtBothEnds) {
  struct Case {
    Point c0, c1, end;
  };
  // The lower half's control points and the shared far end; the upper half mirrors them.
  const Case cases[] = {
      {{5, -3}, {10, -3}, {15, 0.001}},
      {{5, -3}, {10, -3}, {15, 0}},
      {{0.3, -0.7}, {0.9, -0.1}, {1.1, 0.3}},
      {{2, -1}, {4, -0.5}, {6.1, 0.7}},
  };
  std::mt19937_64 random(0x5eed106);
  std::uniform_real_distribution<double> far(-1e7, 1e7);
  for (const Case& c : cases) {
    for (const double scale : {1e-2, 1.0, 1e3, 1e7}) {
      for (const Point origin : {Point::zero, Point(far(random), far(random))}) {
        const auto at = [&](Point p) {
          return Point(origin.x + scale * p.x, origin.y + scale * p.y);
        };
        const auto mirrored = [&](Point p) {
          return at(Point(p.x, -p.y + 2 * c.end.y * (p.x / c.end.x)));
        };
        const Curve lower(at(Point(0, 0)), at(c.c0), at(c.c1), at(c.end));
        const Curve upper(at(c.end), mirrored(c.c1), mirrored(c.c0), at(Point(0, 0)));
        std::vector<Intersection> hits;
        lower.intersections(upper, std::nullopt, hits);
        SCOPED_TRACE(testing::Message() << "end " << c.end.x << "," << c.end.y << " scale " << scale
                                        << " origin " << origin.x << "," << origin.y);
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_NEAR(hits[0].t, 0, 1e-9);
        EXPECT_NEAR(hits[0].u, 1, 1e-9);
        EXPECT_NEAR(hits[1].t, 1, 1e-9);
        EXPECT_NEAR(hits[1].u, 0, 1e-9);
      }
    }
  }
}

TEST(CurveCurveIntersectionTest, NonFiniteAndInvalidCurvesGiveNothing) {
  const Curve quad(Point(0, 0), Point(1, 2), Point(2, 0));
  Curve withNaN = archDown;
  withNaN.c0 = Point(std::nan(""), 0);
  Curve withInfinity = archDown;
  withInfinity.c1 = Point(std::numeric_limits<double>::infinity(), 0);
  Curve invalid(Point(0, 0), Point(2, 2));
  invalid.c1 = Point(1, 0);
  for (const Curve& bad : {withNaN, withInfinity, invalid, Curve::nan, Curve::infinity}) {
    EXPECT_TRUE(quad.intersections(bad).empty()) << testing::PrintToString(bad);
    EXPECT_TRUE(bad.intersections(quad).empty()) << testing::PrintToString(bad);
    std::vector<Intersection> out;
    Curve::intersectionCurves(bad, archUp, 0.01, out);
    EXPECT_TRUE(out.empty());
  }
}

TEST(CurveCurveIntersectionTest, AppendingFormAccumulates) {
  std::vector<Intersection> hits;
  archDown.intersections(archUp, std::nullopt, hits);
  archDown.intersections(archUp, std::nullopt, hits);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0], hits[2]);
  EXPECT_EQ(hits[1], hits[3]);
}

TEST(CurveCurveIntersectionTest, DebugCollectorRecordsVisitedPairs) {
  Curve::IntersectionDebug debug;
  std::vector<Intersection> hits;
  Curve::intersectionCurves(archDown, archUp, 0.001, hits, &debug);
  ASSERT_GE(debug.splitCurves.size(), 2u);
  EXPECT_EQ(debug.splitCurves.size() % 2, 0u);
  EXPECT_EQ(debug.splitCurves[0], archDown);
  EXPECT_EQ(debug.splitCurves[1], archUp);
  // Equal sizes split the second piece; its first half is visited first.
  EXPECT_EQ(debug.splitCurves[2], archDown);
  EXPECT_EQ(debug.splitCurves[3], archUp.split(0.5).first);

  Curve::IntersectionDebug apart;
  Curve::intersectionCurves(archDown, archDown.transformed(Transform::translation(5, 0)), 0.001,
                            hits, &apart);
  EXPECT_TRUE(apart.splitCurves.empty());
}

TEST(CurveCurveIntersectionTest, SearchingCurvePiecesKeepExactBoxes) {
  const Curve::SearchingCurve whole(archDown);
  EXPECT_EQ(whole.bounds, archDown.bounds());
  EXPECT_EQ(whole.range, ParameterRange(0, 1));
  const auto [left, right] = whole.split(0.5);
  EXPECT_EQ(left.range, ParameterRange(0, 0.5));
  EXPECT_EQ(right.range, ParameterRange(0.5, 1));
  // The extremum at 0.5 lies on the cut, so both halves reach the top.
  EXPECT_EQ(left.bounds, Rectangle(0, 0, 0.5, 0.75));
  EXPECT_EQ(right.bounds, Rectangle(0.5, 0, 0.5, 0.75));
  EXPECT_EQ(left.extrema, whole.extrema);  // shared, not recomputed
}

bool sameHits(const std::vector<Intersection>& a, const std::vector<Intersection>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (std::bit_cast<std::uint64_t>(a[k].t) != std::bit_cast<std::uint64_t>(b[k].t) ||
        std::bit_cast<std::uint64_t>(a[k].u) != std::bit_cast<std::uint64_t>(b[k].u)) {
      return false;
    }
  }
  return true;
}

// A contour search keeps what it measured of a whole curve for the curve's next pair. Each
// curve here is paired with every other, in turn from both sides, through measures kept
// from its first pair on (cubics with extrema on both axes, an inflection, a loop, a
// quadratic and a line among them): every pair meets exactly what it meets measured afresh.
TEST(CurveCurveIntersectionTest, MeasuresKeptFromPairToPairMeetWhatFreshOnesMeet) {
  const std::vector<Curve> curves = {
      loop,
      archDown,
      archUp,
      Curve(Point(-0.5, 0.5), Point(0.5, 2), Point(0.5, -1), Point(1.5, 0.5)),
      Curve(Point(0.5, -0.5), Point(2, 0.5), Point(-1, 0.5), Point(0.5, 1.5)),
      Curve(Point(-1, 0.2), Point(0.5, 1.4), Point(2, 0.2)),
      Curve(Point(-1, 0.6), Point(2, 0.4)),
  };
  constexpr double tolerance = 1e-9;
  std::vector<Curve::StartMeasures> kept(curves.size());
  int crossingPairs = 0;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    for (std::size_t j = 0; j < curves.size(); ++j) {
      if (i == j) continue;
      std::vector<Intersection> fresh;
      curves[i].intersections(curves[j], tolerance, fresh);
      std::vector<Intersection> measured;
      curves[i].intersections(curves[j], tolerance, Curve::Coincidence::withinTolerance, measured,
                              kept[i], kept[j]);
      EXPECT_TRUE(sameHits(fresh, measured)) << i << " x " << j;
      if (!fresh.empty()) ++crossingPairs;
    }
  }
  // The table is of curves that cross each other: the comparisons are of real searches.
  EXPECT_EQ(crossingPairs, 40);
}

TEST(CurveCurveIntersectionTest, SelfIntersection) {
  const std::optional<Intersection> pair = loop.selfIntersection(0x1p-26);
  ASSERT_TRUE(pair.has_value());
  EXPECT_NEAR(pair->t, 0.1127, 1e-4);
  EXPECT_NEAR(pair->u, 0.8873, 1e-4);
  EXPECT_FALSE(Curve(Point(0, 0), Point(1, 2), Point(2, 0)).selfIntersection(0x1p-26));
  EXPECT_FALSE(archDown.selfIntersection(0x1p-26));
}

// Extrema are found with the kernel's absolute tolerance, so a curve must stay well above
// it (2^-26) for its box to be exact: 1e-5 is small, not below the kernel's resolution.
TEST(CurveCurveIntersectionTest, HugeAndSmallCoordinatesScaleTheDefaultTolerance) {
  for (double scale : {1e-5, 1e9}) {
    const Transform zoom = Transform::scaling(scale, scale);
    const Curve a = archDown.transformed(zoom);
    const Curve b = archUp.transformed(zoom);
    const std::vector<Intersection> hits = a.intersections(b);
    ASSERT_EQ(hits.size(), 2u) << scale;
    EXPECT_NEAR(hits[0].t, 0.211325, 1e-5);
    EXPECT_NEAR(hits[1].t, 0.788675, 1e-5);
    expectOnBothCurves(a, b, hits, 1e-4 * scale);
  }
}

// With no tolerance the search narrows a crossing down to the parameters' resolution and
// stops there; around parameter 0 that resolution reaches the smallest doubles, a search
// thousands of levels deep.
TEST(CurveCurveIntersectionTest, ZeroToleranceSearchesEnd) {
  const Curve rising(Point(-1, -1), Point(-0.5, -0.5), Point(0.5, 0.5), Point(1, 1));
  const Curve falling(Point(-1, 1), Point(-0.5, 0.5), Point(0.5, -0.5), Point(1, -1));
  std::vector<Intersection> hits;
  Curve::intersectionCurves(rising, falling, 0, hits);
  ASSERT_FALSE(hits.empty());
  for (const Intersection& hit : hits) {
    EXPECT_NEAR(hit.t, 0.5, 1e-15);
    EXPECT_NEAR(hit.u, 0.5, 1e-15);
  }

  const Curve up(Point(0, 0), Point(1, 1), Point(2, 1), Point(3, 3));
  const Curve down(Point(0, 0), Point(1, -1), Point(2, -1), Point(3, -3));
  Curve::IntersectionDebug debug;
  std::vector<Intersection> atStart;
  Curve::intersectionCurves(up, down, 0, atStart, &debug);
  EXPECT_GT(debug.splitCurves.size(), 2000u);
  // The pieces at the shared start shrink until they underflow to single points whose
  // chords cross nothing, so nothing need be reported; anything reported is the start.
  for (const Intersection& hit : atStart) {
    EXPECT_EQ(hit.t, 0);
    EXPECT_EQ(hit.u, 0);
  }
}

class RandomIntersectionTest : public testing::TestWithParam<int> {};

// Every reported crossing lies on both curves within the tolerance, and the crossings of
// a pair do not depend on which curve asks.
TEST_P(RandomIntersectionTest, CrossingsLieOnBothCurves) {
  RandomPoints random(GetParam(), 100);
  int total = 0;
  for (int i = 0; i < 60; ++i) {
    const Curve a = i % 4 == 0 ? random.quadratic() : random.cubic();
    const Curve b = i % 3 == 0 ? random.line() : random.cubic();
    const double tolerance = 0.01;
    const std::vector<Intersection> hits = a.intersections(b, tolerance);
    expectOnBothCurves(a, b, hits, tolerance);
    const std::vector<Intersection> swapped = b.intersections(a, tolerance);
    EXPECT_EQ(hits.size(), swapped.size())
        << testing::PrintToString(a) << " x " << testing::PrintToString(b);
    total += static_cast<int>(hits.size());
  }
  EXPECT_GT(total, 20);  // the random pairs do cross
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomIntersectionTest, testing::Values(11, 12, 13));

}  // namespace
}  // namespace bvx
