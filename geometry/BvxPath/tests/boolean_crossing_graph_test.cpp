// Re-tying of crossing contours: pieces keep their direction, crossings become touch
// points, nearby crossings merge, zero-area pairs go on request, tangent edges are ordered
// by how they diverge, and open contours come back as chains after the closed walks.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/CrossingGraph.h"

namespace bvx {
namespace {

using boolean_test::circle;
using boolean_test::signedAreaSum;
using boolean_test::square;

Contour polygon(std::vector<Point> points) {
  const Point start = points.front();
  points.erase(points.begin());
  return Contour::fromPolyLinearPoints(start, points);
}

// Two contours of the result meet only at vertices of both (the graph's nodes).
void expectOnlyTouching(const Path& path, double tolerance) {
  const std::vector<Contour>& contours = path.contours();
  for (std::size_t i = 0; i < contours.size(); ++i) {
    for (std::size_t j = i + 1; j < contours.size(); ++j) {
      for (const Intersection& hit : contours[i].intersections(contours[j], nullptr, tolerance)) {
        const Point p = contours[i].value(hit.t);
        bool atVertex = false;
        for (const Point& vertex : contours[i].connectionPolygon()) {
          if (vertex.distance(p) <= 1e-6) atVertex = true;
        }
        EXPECT_TRUE(atVertex) << "contours " << i << " and " << j << " cross at " << description(p);
      }
    }
  }
}

TEST(CrossingGraphTest, SeparateContoursComeBackInOrder) {
  const Contour a = square(0, 0, 10);
  const Contour b = circle(Point(30, 5), 4, true);
  const Contour tiny = square(50, 50, 1e-9);
  const Path retied = retieContoursRemovingCrossings(Path(std::vector<Contour>{a, b, tiny}), false);
  EXPECT_EQ(retied.contours(), (std::vector<Contour>{a, b}));
  // A tolerance of 0 keeps even the tiny square.
  EXPECT_EQ(retieContoursRemovingCrossings(Path(std::vector<Contour>{a, tiny}), false, 0.0)
                .contours()
                .size(),
            2u);
  EXPECT_TRUE(retieContoursRemovingCrossings(Path(), true).isEmpty());
}

TEST(CrossingGraphTest, OverlappingCirclesTouchOnlyAtTheirCrossings) {
  const Path two(std::vector<Contour>{circle(Point(0, 0), 10), circle(Point(12, 0), 10)});
  const Path retied = retieContoursRemovingCrossings(two, false);
  ASSERT_EQ(retied.contours().size(), 2u);
  // The outline and the lens, both still counter-clockwise: the winding numbers stay.
  for (const Contour& contour : retied.contours()) {
    EXPECT_TRUE(contour.isClosed());
    EXPECT_EQ(contour.winding(), Contour::Winding::counterClockwise);
  }
  EXPECT_NEAR(signedAreaSum(retied), signedAreaSum(two), 1e-9);
  expectOnlyTouching(retied, 1e-7);
  EXPECT_TRUE(retied.contains(Point(6, 0), false));
  EXPECT_TRUE(retied.contains(Point(-5, 0), false));
}

TEST(CrossingGraphTest, FigureEightSplitsIntoTwoLoopsAtTheCrossing) {
  const Contour eight = polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}});
  const Path retied = retieContoursRemovingCrossings(Path(eight), false);
  ASSERT_EQ(retied.contours().size(), 2u);
  double positive = 0;
  double negative = 0;
  for (const Contour& contour : retied.contours()) {
    const double area = contour.signedArea();
    (area > 0 ? positive : negative) += area;
    const std::vector<Point> vertices = contour.connectionPolygon();
    EXPECT_NE(std::find(vertices.begin(), vertices.end(), Point(5, 5)), vertices.end());
  }
  EXPECT_DOUBLE_EQ(positive, 25);
  EXPECT_DOUBLE_EQ(negative, -25);
}

// A narrow spike crosses the square's lower edge twice, 2e-9 apart: one node, so both
// pieces end at exactly the same point.
TEST(CrossingGraphTest, CrossingsCloserThanTheToleranceAreOneNode) {
  const Contour spike = polygon({{5, -1}, {5 + 2e-9, 1}, {5 + 4e-9, -1}, {5, -1}});
  const Path retied =
      retieContoursRemovingCrossings(Path(std::vector<Contour>{square(0, 0, 10), spike}), false);
  std::vector<Point> onEdge;
  for (const Contour& contour : retied.contours()) {
    for (const Point& vertex : contour.connectionPolygon()) {
      if (vertex.y == 0 && std::fabs(vertex.x - 5) < 1e-6) onEdge.push_back(vertex);
    }
  }
  ASSERT_FALSE(onEdge.empty());
  for (const Point& vertex : onEdge) EXPECT_EQ(vertex, onEdge.front());
}

// Two squares sharing a side run along it in opposite directions: a zero-area pair.
TEST(CrossingGraphTest, ZeroAreaPairsGoOnlyWhenAsked) {
  const Path sideBySide(std::vector<Contour>{square(0, 0, 10), square(10, 0, 10)});
  const Path filtered = retieContoursRemovingCrossings(sideBySide, true);
  ASSERT_EQ(filtered.contours().size(), 1u);
  EXPECT_DOUBLE_EQ(filtered.contours()[0].signedArea(), 200);
  EXPECT_EQ(filtered.contours()[0].bounds(), Rectangle(0, 0, 20, 10));

  const Path kept = retieContoursRemovingCrossings(sideBySide, false);
  EXPECT_GE(kept.contours().size(), 1u);
  EXPECT_DOUBLE_EQ(signedAreaSum(kept), 200);
  double length = 0;
  for (const Contour& contour : kept.contours()) length += contour.length();
  EXPECT_NEAR(length, 80, 1e-9);  // both copies of the shared side are still there

  // Coincident edges running the same way are not a zero-area pair.
  const Path twice(std::vector<Contour>{square(0, 0, 10), square(0, 0, 10)});
  EXPECT_DOUBLE_EQ(signedAreaSum(retieContoursRemovingCrossings(twice, true)), 200);
}

// Two regions share a curved side and run along it in opposite directions: the two copies
// of it are a zero-area pair and go, while the pieces that only share their ends with them
// stay.
TEST(CrossingGraphTest, ZeroAreaPairsAlongACurveGoToo) {
  Contour below(Point(-10, 0), {});
  below.components.emplace_back(Point(-10, 8), Point(10, 8), Point(10, 0));
  below.components.emplace_back(Point(10, -10));
  below.components.emplace_back(Point(-10, -10));
  below.components.emplace_back(Point(-10, 0));
  Contour above(Point(-10, 0), {});
  above.components.emplace_back(Point(-10, 20));
  above.components.emplace_back(Point(10, 20));
  above.components.emplace_back(Point(10, 0));
  above.components.emplace_back(Point(10, 8), Point(-10, 8), Point(-10, 0));
  const Path both(std::vector<Contour>{below, above});
  constexpr double tolerance = 1e-5;
  const Path filtered = retieContoursRemovingCrossings(both, true, tolerance);
  ASSERT_EQ(filtered.contours().size(), 1u);
  EXPECT_NEAR(filtered.contours()[0].signedArea(), signedAreaSum(both), 1e-9);
  EXPECT_EQ(filtered.contours()[0].curveCount(), 6);
  EXPECT_TRUE(filtered.contours()[0].isLinear());
  EXPECT_EQ(retieContoursRemovingCrossings(both, false, tolerance).contours().size(), 2u);
}

// Two closed contours leave their common start tangentially along one direction: a line
// and a curve bending away from it. Their order at the node decides which loop the walk
// closes first.
TEST(CrossingGraphTest, TangentEdgesAreOrderedByHowTheyDiverge) {
  const Contour above = polygon({{0, 0}, {10, 0}, {10, -5}, {0, -5}, {0, 0}});
  Contour below(Point(0, 0), {});
  below.components.emplace_back(Point(5, 0), Point(10, 3));
  below.components.emplace_back(Point(0, 3));
  below.components.emplace_back(Point(0, 0));
  // The line turns towards smaller angles: it comes first, although listed second.
  EXPECT_EQ(
      retieContoursRemovingCrossings(Path(std::vector<Contour>{below, above}), false).contours(),
      (std::vector<Contour>{above, below}));

  // The same leaving towards -x, one direction just above -π and one just below π: the
  // two are one bundle across the wrap, and the curve now comes first.
  const Contour up = polygon({{0, 0}, {-10, -0.001}, {-10, -5}, {0, -5}, {0, 0}});
  Contour down(Point(0, 0), {});
  down.components.emplace_back(Point(-5, 0.001), Point(-10, 3));
  down.components.emplace_back(Point(0, 3));
  down.components.emplace_back(Point(0, 0));
  EXPECT_EQ(retieContoursRemovingCrossings(Path(std::vector<Contour>{up, down}), false).contours(),
            (std::vector<Contour>{down, up}));
}

// Thin spokes leave one point in directions that lie close to each other, close to the
// bundle angle apart, or across the wrap at ±π: the order around the node decides every
// loop the walk closes, and a wrong one closes others or leaves winding numbers changed.
TEST(CrossingGraphTest, SpokesAroundOneNodeKeepTheirWindingNumbers) {
  const double bundle = std::acos(-1.0) / 8;
  const std::vector<double> angles = {0,
                                      bundle,
                                      bundle + 1e-13,
                                      2 * bundle - 1e-13,
                                      3 * bundle + 1e-9,
                                      4 * bundle,
                                      4 * bundle + 2e-3,
                                      7 * bundle + 1e-12,
                                      8 * bundle,
                                      -8 * bundle + 1e-12,
                                      -5 * bundle,
                                      -5 * bundle - 3e-12,
                                      -2 * bundle};
  std::vector<Contour> spokes;
  for (std::size_t k = 0; k < angles.size(); ++k) {
    const double angle = angles[k];
    const double length = 10 + static_cast<double>(k);
    const Point tip(length * std::cos(angle), length * std::sin(angle));
    const Point side(tip.x - 0.4 * std::sin(angle), tip.y + 0.4 * std::cos(angle));
    // Alternate turns, so that the spokes count +1 and -1.
    spokes.push_back(k % 2 == 0 ? polygon({{0, 0}, tip, side, {0, 0}})
                                : polygon({{0, 0}, side, tip, {0, 0}}));
  }
  // A square across all of them adds crossings on every spoke.
  spokes.push_back(square(-6, -6, 12));
  const Path spokesPath(spokes);
  const Path retied = retieContoursRemovingCrossings(spokesPath, false);
  // The walk's contours, each by its curve count and area, in the order they closed.
  const std::vector<std::pair<int, double>> expected = {// clang-format off
      {3, 0.491406227},  {3, 0.378947368},  {8, 38.422569424}, {3, 0.398537753},
      {4, 28.144155877}, {3, 25.037543206}, {3, 17.357142857}, {3, 6.735844123},
      {3, 0.065789601},  {3, 1.074626866},  {11, 22.731228642}, {3, 0.036000048},
      {7, 7.529368424},  {7, -0.383333333}, {6, -0.418975951}, {4, 0.389473684},
      {4, -0.168421052}, {3, 0.0},          {4, 0.390476190},  {4, -0.170713027},
                                                        // clang-format on
                                                        {2, 0.0},
                                                        {4, -2.204524071},
                                                        {4, -1.280000000},
                                                        {4, -3.757142857}};
  ASSERT_EQ(retied.contours().size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(retied.contours()[k].curveCount(), expected[k].first) << "contour " << k;
    EXPECT_NEAR(retied.contours()[k].signedArea(), expected[k].second, 1e-8) << "contour " << k;
  }
  expectOnlyTouching(retied, 1e-7);
  EXPECT_NEAR(signedAreaSum(retied), signedAreaSum(spokesPath), 1e-9);
  for (int i = -30; i <= 30; ++i) {
    for (int j = -30; j <= 30; ++j) {
      const Point p(0.5 * i + 0.01, 0.5 * j + 0.013);
      EXPECT_EQ(retied.contains(p, false), spokesPath.contains(p, false)) << description(p);
    }
  }
}

TEST(CrossingGraphTest, OpenContoursComeBackAsChainsAfterTheLoops) {
  const Contour loop = square(20, 20, 5);
  const Contour first = polygon({{0, 0}, {3, 1}});
  const Contour second = polygon({{3, 1}, {6, 0}, {9, 2}});
  const Contour joined = polygon({{0, 0}, {3, 1}, {6, 0}, {9, 2}});
  EXPECT_EQ(
      retieContoursRemovingCrossings(Path(std::vector<Contour>{first, loop}), false).contours(),
      (std::vector<Contour>{loop, first}));
  EXPECT_EQ(
      retieContoursRemovingCrossings(Path(std::vector<Contour>{first, second}), false).contours(),
      std::vector<Contour>{joined});
  EXPECT_EQ(
      retieContoursRemovingCrossings(Path(std::vector<Contour>{second, first}), false).contours(),
      std::vector<Contour>{joined});
}

TEST(CrossingGraphTest, DivergenceFavoursTheCurveTurningTowardsSmallerAngles) {
  const Curve line(Point(0, 0), Point(10, 0));
  const Curve bendingDown(Point(0, 0), Point(5, 0), Point(10, 2));
  const Curve steeper(Point(0, 0), Point(10, 1));
  const Curve flatter(Point(0, 0), Point(10, -1));
  struct Case {
    const Curve& curve;
    const Curve& other;
    bool diverges;
  };
  // Two curves of nearly coinciding quadratics leaving the point where they cross at an
  // angle of 2.8e-4 radians, `along` at the smaller angle: they stay within a ten-thousandth
  // of each other until the short one ends, where the first-order samples of the two lie a
  // little apart along the bending curves.
  const Curve along(Point(-52.84619165918669, 13.994861250170857),
                    Point(-53.62384987474301, 10.87923537723253),
                    Point(-52.00699996948242, 8.078840255737305));
  const Curve back(Point(-52.84619165918669, 13.994861250170857),
                   Point(-52.86638916474438, 13.913845478262854),
                   Point(-52.88496745812404, 13.833042792522678));
  const std::vector<Case> cases{{line, bendingDown, true}, {bendingDown, line, false},
                                {flatter, steeper, true},  {steeper, flatter, false},
                                {line, line, false},       {along, back, true},
                                {back, along, false}};
  // Tolerances of 0, below 0 and NaN have no step to grow from; they must still answer.
  for (const double tolerance : {1e-3, 1.5e-4, 1e-8, 0.0, -1.0, std::nan("")}) {
    for (const Case& c : cases) {
      EXPECT_EQ(divergesCounterClockwise(c.curve, c.other, tolerance), c.diverges)
          << "tolerance " << tolerance;
    }
  }
}

TEST(CrossingGraphTest, EdgeContainmentTestsMidpointsAndVertices) {
  const Contour line = polygon({{0, 0}, {10, 0}});
  EXPECT_TRUE(edgeContains(line, polygon({{10, 0}, {0, 0}}), 1e-6));
  EXPECT_TRUE(edgeContains(line, polygon({{2, 0}, {5, 1e-7}, {8, 0}}), 1e-6));
  EXPECT_FALSE(edgeContains(line, polygon({{2, 0}, {5, 1e-3}, {8, 0}}), 1e-6));
  EXPECT_FALSE(edgeContains(line, polygon({{0, 0}, {12, 0}}), 1e-6));
  EXPECT_TRUE(edgeContains(line, Contour(Point(5, 0), {}), 1e-6));
}

// The bounded distance passes over curves too far away to matter without measuring them;
// it must never pass over one within the limit, and must measure those exactly as the
// plain search does. Points are placed about the limit away from curves of every kind,
// near and far from the origin.
TEST(CrossingGraphTest, BoundedDistanceMissesNoCurveWithinItsLimit) {
  std::mt19937_64 random(20261218);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_real_distribution<double> along(0, 1);
  for (const double offset : {0.0, 1e6}) {
    for (const double limit : {1e-5, 1e-2, 0.5}) {
      for (int k = 0; k < 300; ++k) {
        const auto point = [&] { return Point(offset + 10 * unit(random), 10 * unit(random)); };
        const Point p0 = point();
        const Point p1 = point();
        const Point c0 = point();
        const Point c1 = point();
        const Curve curve = k % 3 == 0   ? Curve(p0, c0, std::nullopt, p1)
                            : k % 3 == 1 ? Curve(p0, c0, c1, p1)
                                         : Curve(p0, c0, c1, Point(p0.x + 1e-3, p0.y));
        const Point onCurve = curve.value(along(random));
        const double away = limit * 2 * along(random);
        const double angle = 4 * unit(random);
        const Point probe(onCurve.x + away * std::cos(angle), onCurve.y + away * std::sin(angle));
        const double searchTolerance = 0.5 * limit;
        const double plain =
            probe.distance(curve.value(curve.nearestParameter(probe, searchTolerance)));
        const double bounded = boundedCurveDistance(curve, probe, limit, searchTolerance);
        ASSERT_EQ(bounded <= limit, plain <= limit) << k << " " << limit << " " << offset;
        if (plain <= limit) {
          EXPECT_EQ(bounded, plain);
        }
      }
    }
  }
  // Control points that are not numbers or lie at infinity span no band to go by.
  for (const double odd : {std::nan(""), plusInfinity, -plusInfinity}) {
    const Curve curve(Point(0, 0), Point(odd, 1), Point(2, odd), Point(3, 0));
    for (const Point& probe : {Point(0, 0), Point(1.5, 0.5), Point(3, 1e-3), Point(1, 40)}) {
      const double plain = probe.distance(curve.value(curve.nearestParameter(probe, 0.05)));
      EXPECT_EQ(boundedCurveDistance(curve, probe, 0.1, 0.05) <= 0.1, plain <= 0.1)
          << odd << " " << probe.x << " " << probe.y;
    }
  }
}

}  // namespace
}  // namespace bvx
