// The per-contour steps of the offset: the four cleaning passes, the offset of curves and
// contours (direct, halved, as arcs) and the trimming of crossing neighbours.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "BvxPath/ContourOffset.h"
#include "PathTestSupport.h"

namespace bvx {
namespace {

using namespace contour_offset;

// The cubic quarter circle of radius r about the origin from (r, 0) to (0, r).
Curve quarterCircle(double r) {
  const double k = 0.5522847498307936 * r;
  return Curve(Point(r, 0), Point(r, k), Point(k, r), Point(0, r));
}

TEST(OffsetCurve, LinesMoveExactlyAlongTheirNormal) {
  // The normal of (dx, dy) is (-dy, dx): a line along +x moves towards +y.
  EXPECT_EQ(offsetCurve(Curve(Point(0, 0), Point(10, 0)), 1), Curve(Point(0, 1), Point(10, 1)));
  EXPECT_EQ(offsetCurve(Curve(Point(3, 3), Point(3, -7)), 0.5),
            Curve(Point(3.5, 3), Point(3.5, -7)));
  // A point has no normal and stays where it is.
  EXPECT_EQ(offsetCurve(Curve(Point(2, 2), Point(2, 2)), 4), Curve(Point(2, 2), Point(2, 2)));
}

TEST(OffsetCurve, ControlArmsScaleWithTheChord) {
  // A symmetric quadratic arch: chord 10 at y = 0, control (5, 5); end normals point
  // along (-1, 1)/√2 and (-1, -1)/√2 rotated by the tangents.
  const Curve arch(Point(0, 0), Point(5, 5), Point(10, 0));
  const Curve moved = offsetCurve(arch, 1);
  ASSERT_TRUE(moved.c0 && !moved.c1);
  const double h = std::sqrt(0.5);
  EXPECT_TRUE(moved.p0.isApproximatelyEqual(Point(-h, h), 1e-15));
  EXPECT_TRUE(moved.p1.isApproximatelyEqual(Point(10 + h, h), 1e-15));
  const double r = (10 + 2 * h) / 10;
  EXPECT_TRUE(moved.c0->isApproximatelyEqual(Point(5, h + 5 * r), 1e-12));

  const Curve quarter = quarterCircle(10);
  const Curve inner = offsetCurve(quarter, 1);
  ASSERT_TRUE(inner.c0 && inner.c1);
  EXPECT_TRUE(inner.p0.isApproximatelyEqual(Point(9, 0), 1e-12));
  EXPECT_TRUE(inner.p1.isApproximatelyEqual(Point(0, 9), 1e-12));
  EXPECT_TRUE(inner.c0->isApproximatelyEqual(Point(9, 0.9 * 5.522847498307936), 1e-12));

  Curve invalid(Point(0, 0), Point(1, 1));
  invalid.c1 = Point(2, 2);
  const Curve nan = offsetCurve(invalid, 1);
  EXPECT_TRUE(nan.c0 && nan.c1 && nan.p0.isNaN() && nan.p1.isNaN());
}

TEST(OffsetContour, QuarterCircleIsHalvedTwiceIntoFourPieces) {
  const Curve quarter = quarterCircle(10);
  const std::vector<OffsetPiece> pieces =
      offsetContour(Contour(quarter), 1, 0.75, -0.9, 0.1, nullptr);
  ASSERT_EQ(pieces.size(), 4u);
  Point previousEnd = Point(9, 0);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    SCOPED_TRACE(k);
    const Curve& piece = pieces[k].curve;
    EXPECT_TRUE(piece.c0 && piece.c1);
    EXPECT_TRUE(piece.p0.isApproximatelyEqual(previousEnd, 1e-12));
    EXPECT_NEAR(piece.value(0.5).distance(Point::zero), 9, 5e-3);
    const double end = 0.25 * static_cast<double>(k + 1);
    EXPECT_TRUE(pieces[k].connectionEnd->isApproximatelyEqual(quarter.value(end), 1e-12));
    previousEnd = piece.p1;
  }
  EXPECT_TRUE(previousEnd.isApproximatelyEqual(Point(0, 9), 1e-12));
}

TEST(OffsetContour, ShortSharpTurnsBecomeArcsAboutTheNormalsCrossing) {
  // A quarter circle of radius 0.1 is below the length threshold: its end normals meet at
  // the origin, and the offset by 1 runs on a circle of radius 0.9 about it.
  const std::vector<OffsetPiece> pieces =
      offsetContour(Contour(quarterCircle(0.1)), -1, 0.75, -0.9, 1, nullptr);
  ASSERT_FALSE(pieces.empty());
  for (const OffsetPiece& piece : pieces) {
    EXPECT_TRUE(piece.connectionEnd->isApproximatelyEqual(Point::zero, 1e-15));
    EXPECT_NEAR(piece.curve.value(0.5).distance(Point::zero), 1.1, 1e-3);
  }
  EXPECT_TRUE(pieces.front().curve.p0.isApproximatelyEqual(Point(1.1, 0), 1e-15));
  EXPECT_TRUE(pieces.back().curve.p1.isApproximatelyEqual(Point(0, 1.1), 1e-15));

  // The same arc direct from offsetArc, with parallel normals: the centre is the midpoint.
  const std::vector<OffsetPiece> flat =
      offsetArc(Point(0, 0), Vector(0, 1), Point(2, 0), Vector(0, 1), 1);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(*flat.front().connectionEnd, Point(1, 0));
}

TEST(OffsetContour, CurvesThatTurnBackAreHalvedFirst) {
  // Start and end tangents opposite: s < -0.9 splits at 0.5 however short the curve.
  const Curve hairpin(Point(0, 0), Point(10, 0), Point(10, 1), Point(0, 1));
  const std::vector<OffsetPiece> pieces =
      offsetContour(Contour(hairpin), 0.1, 0.75, -0.9, 100, nullptr);
  ASSERT_GE(pieces.size(), 2u);
  EXPECT_EQ(pieces.front().curve.p0, Point(0, 0.1));
  EXPECT_EQ(pieces.back().curve.p1, Point(0, 0.9));
}

TEST(OffsetContour, InfiniteCurvesEndTheHalving) {
  const Curve runaway(Point(0, 0), Point(INFINITY, 1), Point(1, 1), Point(2, 0));
  EXPECT_FALSE(offsetContour(Contour(runaway), 1, 0.75, -0.9, 0.1, nullptr).empty());
}

TEST(Trim, CrossingNeighboursAreCutBackToTheirCrossing) {
  // The offset lines of the two sides that meet at a concave corner cross at (9, 1).
  const std::vector<OffsetPiece> pieces{{Curve(Point(0, 1), Point(10, 1)), Point(10, 0)},
                                        {Curve(Point(9, 10), Point(9, -10)), Point(10, -10)}};
  OffsetDebug debug;
  const std::vector<OffsetPiece> trimmed = trim(pieces, false, 1e-3, &debug);
  EXPECT_TRUE(trimmed[0].curve.p1.isApproximatelyEqual(Point(9, 1), 1e-12));
  EXPECT_TRUE(trimmed[1].curve.p0.isApproximatelyEqual(Point(9, 1), 1e-12));
  EXPECT_EQ(trimmed[0].connectionEnd, pieces[0].connectionEnd);
  ASSERT_EQ(debug.trimmed.size(), 2u);
  EXPECT_TRUE(debug.trimmed[0].p1.isApproximatelyEqual(Point(10, 1), 1e-12));
  EXPECT_TRUE(debug.trimmed[1].p0.isApproximatelyEqual(Point(9, 10), 1e-12));

  // Without compareFirstLast the last piece is not cut against the first; with it, it is.
  std::vector<OffsetPiece> loop{{Curve(Point(0, 0), Point(10, 0)), Point(10, 0)},
                                {Curve(Point(10, 1), Point(10, 9)), Point(10, 9)},
                                {Curve(Point(11, 10), Point(-1, -2)), Point(0, 0)}};
  EXPECT_EQ(trim(loop, false, 1e-3, nullptr)[0].curve.p0, Point(0, 0));
  EXPECT_TRUE(trim(loop, true, 1e-3, nullptr)[0].curve.p0.isApproximatelyEqual(Point(1, 0), 1e-12));

  // Identical or reversed curves of the same kind do not cut each other.
  const Curve arc = quarterCircle(5);
  std::vector<OffsetPiece> twins{{arc, Point::zero}, {arc.reversed(), Point::zero}};
  const std::vector<OffsetPiece> untouched = trim(twins, true, 1e-3, nullptr);
  EXPECT_EQ(untouched[0].curve, arc);
  EXPECT_EQ(untouched[1].curve, arc.reversed());

  // So do curves that lie on each other reversed within the tolerance, though not within
  // the half of it the search takes for one curve: moved off each other by 0.8 of the
  // tolerance at one end and back by as much at the other, they cross in the middle, where
  // the search would cut them; the cubic's ends' control points swapped.
  const double off = 0.8e-3;
  const Curve arch(Point(0, 0), Point(5, 5), Point(10, 0));
  const Curve archBack(Point(10, off), Point(5, 5), Point(0, -off));
  const Curve wave(Point(0, 0), Point(3, 4), Point(7, -4), Point(10, 0));
  const Curve waveBack(Point(10, off), Point(7, -4 + off), Point(3, 4 - off), Point(0, -off));
  for (const auto& [first, second] : {std::pair{arch, archBack}, std::pair{wave, waveBack}}) {
    SCOPED_TRACE(first.c1 ? "cubic" : "quadratic");
    const std::vector<OffsetPiece> nearTwins{{first, Point::zero}, {second, Point::zero}};
    const std::vector<OffsetPiece> kept = trim(nearTwins, true, 1e-3, nullptr);
    EXPECT_EQ(kept[0].curve, first);
    EXPECT_EQ(kept[1].curve, second);
  }
}

TEST(Trim, CurvedNeighboursJoinedExactlyAreCutAsTheSearchCutsThem) {
  // Neighbours that can meet only at their joint are not searched; they must come out as
  // the search would cut them, bit for bit, with a collector or without.
  struct Case {
    const char* name;
    Curve first;
    Curve second;
    bool cut;
  };
  const Point far(3e6, -2e6);
  const std::vector<Case> cases{
      {"smooth joint", Curve(Point(0, 0), Point(3, 1), Point(6, 1), Point(10, 0)),
       Curve(Point(10, 0), Point(14, -1.33), Point(17, -1), Point(20, 0)), false},
      {"kinked joint", Curve(Point(0, 0), Point(3, 1), Point(6, 1), Point(10, 0)),
       Curve(Point(10, 0), Point(11, 3), Point(12, 5), Point(12, 9)), false},
      {"far and small",
       Curve(far, far.offsetBy(0.03, 0.01), far.offsetBy(0.06, 0.01), far.offsetBy(0.1, 0)),
       Curve(far.offsetBy(0.1, 0), far.offsetBy(0.14, -0.01), far.offsetBy(0.17, -0.01),
             far.offsetBy(0.2, 0)),
       false},
      {"folding back across", Curve(Point(0, 0), Point(3, 1), Point(6, 1), Point(10, 0)),
       Curve(Point(10, 0), Point(8, 3), Point(5, -3), Point(2, 2)), true},
      {"quadratic turning back", Curve(Point(0, 0), Point(5, 2), Point(10, 0)),
       Curve(Point(10, 0), Point(4, 4), Point(3, -2)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<OffsetPiece> pieces{{c.first, c.first.p1}, {c.second, c.second.p1}};
    const double tolerance = 1e-3 * c.first.bounds().maxDimension();
    const std::vector<Intersection> crossings = c.first.intersections(c.second, tolerance);
    const Curve searchedFirst = crossings.empty() ? c.first : c.first.split(crossings[0].t).first;
    const Curve searchedSecond =
        crossings.empty() ? c.second : c.second.split(crossings[0].u).second;
    OffsetDebug debug;
    const std::vector<OffsetPiece> quick = trim(pieces, false, tolerance, nullptr);
    const std::vector<OffsetPiece> recorded = trim(pieces, false, tolerance, &debug);
    ASSERT_EQ(quick.size(), 2u);
    EXPECT_EQ(quick[0].curve, searchedFirst);
    EXPECT_EQ(quick[1].curve, searchedSecond);
    EXPECT_EQ(recorded[0].curve, quick[0].curve);
    EXPECT_EQ(recorded[1].curve, quick[1].curve);
    EXPECT_EQ(debug.trimmed.size(), 2u);
    EXPECT_EQ(quick[0].curve != c.first, c.cut);
  }
}

TEST(Trim, NeighboursApartByTheRoundingOfTheirEndsAreCutAsTheSearchCutsThem) {
  // Offset ends of one input vertex, measured from the normals of two curves, differ by the
  // rounding of those normals. Such neighbours that can meet only beside the joint are not
  // searched, and are reported shown apart; the search would cut them there, so far below
  // the tolerance that the pieces stay as they were within a millionth of it. What the
  // search cuts is the first crossing it finds. The turned-over pieces of a fold are lines,
  // in runs.
  struct Case {
    const char* name;
    Curve first;
    Curve second;
    Vector gap;
    bool cut;
    bool shownApart;
  };
  const Point far(3e6, -2e6);
  const Curve smoothFirst(Point(0, 0), Point(3, 1), Point(6, 1), Point(10, 0));
  const Curve smoothSecond(Point(10, 0), Point(14, -1.33), Point(17, -1), Point(20, 0));
  const Curve kinkedSecond(Point(10, 0), Point(11, 3), Point(12, 5), Point(12, 9));
  const Curve line(Point(0, 0), Point(10, 0));
  const Curve lineOn(Point(10, 0), Point(12, 5));
  const std::vector<Case> cases{
      {"smooth, the second on", smoothFirst, smoothSecond, Vector(3e-14, -2e-14), false, true},
      {"smooth, the second short", smoothFirst, smoothSecond, Vector(-3e-14, 1e-14), false, true},
      {"kinked", smoothFirst, kinkedSecond, Vector(0, 4e-14), false, true},
      {"far and small",
       Curve(far, far.offsetBy(0.03, 0.01), far.offsetBy(0.06, 0.01), far.offsetBy(0.1, 0)),
       Curve(far.offsetBy(0.1, 0), far.offsetBy(0.14, -0.01), far.offsetBy(0.17, -0.01),
             far.offsetBy(0.2, 0)),
       Vector(4.7e-10, -4.7e-10), false, false},
      {"folding back across", smoothFirst,
       Curve(Point(10, 0), Point(8, 3), Point(5, -3), Point(2, 2)), Vector(2e-14, 2e-14), true,
       false},
      {"lines", line, lineOn, Vector(2e-14, -1e-14), false, true},
      {"a curve into a line", smoothFirst, Curve(Point(10, 0), Point(20, -3)), Vector(0, -3e-14),
       false, true},
      {"a line into a curve", line, kinkedSecond, Vector(-2e-14, 0), false, true},
      // A line turning back five degrees beside the other still leaves a line between them.
      {"a line turning back", line, Curve(Point(10, 0), Point(4, 0.5)), Vector(1e-14, 0), false,
       true},
      // Ends a tenth of the tolerance apart are no rounding: the pair is searched, and cut
      // where the second, starting behind the first's end, crosses it.
      {"apart by a tenth of the tolerance", smoothFirst, smoothSecond, Vector(0, 1e-3), false,
       false},
      {"kinked, starting behind the other's end", smoothFirst, kinkedSecond, Vector(-3e-3, -1e-3),
       true, false},
      {"lines, the second starting behind the first's end", line, lineOn, Vector(-3e-3, -1e-3),
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Curve second = c.second.transformed(Transform::translation(c.gap.x, c.gap.y));
    const double tolerance = 1e-3 * c.first.bounds().maxDimension();
    const std::vector<Intersection> crossings = c.first.intersections(second, tolerance);
    const Curve searchedFirst = crossings.empty() ? c.first : c.first.split(crossings[0].t).first;
    const Curve searchedSecond = crossings.empty() ? second : second.split(crossings[0].u).second;
    std::vector<bool> apartAtEnd;
    const std::vector<OffsetPiece> trimmed =
        trim({{c.first, c.first.p1}, {second, second.p1}}, false, tolerance, nullptr, &apartAtEnd);
    ASSERT_EQ(trimmed.size(), 2u);
    EXPECT_TRUE(trimmed[0].curve.isApproximatelyEqual(searchedFirst, 1e-6 * tolerance));
    EXPECT_TRUE(trimmed[1].curve.isApproximatelyEqual(searchedSecond, 1e-6 * tolerance));
    EXPECT_EQ(!trimmed[0].curve.isApproximatelyEqual(c.first, 1e-6 * tolerance), c.cut);
    EXPECT_EQ(apartAtEnd, (std::vector<bool>{c.shownApart, false}));
  }
}

TEST(CleaningSteps, CoalesceMergesShortCurvesIntoTheShorterNeighbour) {
  // A lone short curve merges with itself and leaves a contour without curves.
  OffsetDebug debug;
  const Contour lone(Point(0, 0), {Contour::Component(Point(0.0001, 0))});
  EXPECT_TRUE(coalesceCurves(lone, 0.001, &debug).components.empty());
  EXPECT_EQ(debug.small.size(), 1u);

  // The short middle curve goes into its shorter neighbour, here the previous one.
  const Contour run = path_test::lines({{0, 0}, {1, 0}, {1.0005, 0}, {5, 0}});
  const Contour merged = coalesceCurves(run, 0.001, nullptr);
  ASSERT_EQ(merged.curveCount(), 2);
  EXPECT_EQ(merged.components[0].p, Point(1.0005, 0));
  EXPECT_EQ(coalesceCurves(run, 0.0001, nullptr), run);
}

// A curve is short when its control polygon is: its ends apart by the length or more is not
// enough to tell it long, and ends close together do not make it short.
TEST(CleaningSteps, ShortCurvesAreThoseWhoseControlPolygonIsShorter) {
  struct Case {
    const char* name;
    Contour contour;
    bool shorter;
  };
  const double length = 0.001;
  const std::vector<Case> cases = {
      {"a line just the length long", path_test::lines({{0, 0}, {0.001, 0}}), false},
      {"a line a hair shorter", path_test::lines({{0, 0}, {0.000999, 0}}), true},
      {"a diagonal line shorter along each axis than the length",
       path_test::lines({{0, 0}, {0.0008, 0.0008}}), false},
      {"a line longer than the length along y", path_test::lines({{5, 5}, {5, 5.0011}}), false},
      {"a cubic whose ends nearly meet, its control points far off",
       Contour(Point(0, 0), {Contour::Component(Point(0, 1), Point(1, 1), Point(0.0001, 0))}),
       false},
      {"a long line, then a short one", path_test::lines({{0, 0}, {3, 0}, {3, 0.0002}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hasCurveShorterThan(c.contour, length), c.shorter);
  }
}

TEST(CleaningSteps, StraightenCuspsMovesControlPointsOffTheirEnds) {
  // c0 on the start: moved towards c1 by 1% of the control polygon (0 + 10 + 10 = 20).
  const Contour cusp(Point(0, 0), {Contour::Component(Point(0, 0), Point(10, 0), Point(10, 10))});
  const Contour moved = straightenCusps(cusp, 0.01);
  ASSERT_TRUE(moved.components[0].c0);
  EXPECT_TRUE(moved.components[0].c0->isApproximatelyEqual(Point(0.2, 0), 1e-15));
  EXPECT_EQ(moved.components[0].c1, Point(10, 0));

  // Both control points on the start: the curve becomes a line; a quadratic likewise.
  const Contour both(Point(0, 0),
                     {Contour::Component(Point(0, 0), Point(0.001, 0), Point(10, 10))});
  EXPECT_FALSE(straightenCusps(both, 0.01).components[0].c0);
  const Contour quadratic(Point(0, 0), {Contour::Component(Point(10, 9.99), Point(10, 10))});
  EXPECT_FALSE(straightenCusps(quadratic, 0.01).components[0].c0);
  const Contour line = path_test::lines({{0, 0}, {1, 1}});
  EXPECT_EQ(straightenCusps(line, 0.01), line);
}

TEST(CleaningSteps, SmoothCurvesCollapsesGlitchesBetweenAgreeingNeighbours) {
  // A tiny zig-zag between two collinear lines: both its ends kinked, the neighbours agree.
  const Contour glitch = path_test::lines({{0, 0}, {10, 0}, {10.05, 0.05}, {20, 0}});
  OffsetDebug debug;
  const Contour smoothed = smoothCurves(glitch, 0.1, 0.01, 0.1, &debug);
  ASSERT_EQ(smoothed.curveCount(), 3);
  const Point middle(10.025, 0.025);
  EXPECT_EQ(smoothed.components[0].p, middle);
  EXPECT_EQ(smoothed.components[1].p, middle);
  EXPECT_EQ(debug.small.size(), 1u);

  // A real corner is no glitch: the neighbours disagree.
  const Contour corner = path_test::lines({{0, 0}, {10, 0}, {10.05, 0.05}, {10.05, 10}});
  EXPECT_EQ(smoothCurves(corner, 0.1, 0.01, 0.1, nullptr), corner);
}

TEST(CleaningSteps, SimplifySplitsLoopsAndInflectionsAndStraightensInvalidCurves) {
  const Contour loop(Point(0, 0), {Contour::Component(Point(10, 10), Point(0, 10), Point(10, 0))});
  const Contour simple = simplifyCurves(loop);
  EXPECT_GT(simple.curveCount(), 1);
  for (const Curve& curve : simple.curves()) {
    EXPECT_TRUE(curve.canonicalType(0x1p-26).isSimple());
  }
  const Contour inflection(Point(0, 0),
                           {Contour::Component(Point(5, 5), Point(5, -5), Point(10, 0))});
  EXPECT_EQ(simplifyCurves(inflection).curveCount(), 2);

  // A curve with a NaN end becomes a line back to its start.
  const Contour lost(Point(0, 0), {Contour::Component(Point(1, 1), Point(2, 2), Point::nan)});
  EXPECT_EQ(simplifyCurves(lost), Contour(Point(0, 0), {Contour::Component(Point(0, 0))}));

  // NaN curves stay invalid whatever is done to them; the pass must still end.
  const Contour nan(Point::nan, {Contour::Component(Point(1, 1)), Contour::Component(Point::nan)});
  EXPECT_EQ(simplifyCurves(nan).curveCount(), 2);
}

}  // namespace
}  // namespace bvx
