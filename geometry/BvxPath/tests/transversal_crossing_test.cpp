// The direct solution for pieces that cross at a clear angle: it answers only when it can
// vouch for the one crossing, and then lies on both pieces far more closely than the
// subdivision's tolerance; everything else is left to the search.
#include "BvxPath/TransversalCrossing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BvxPath/Curve.h"
#include "CurvePrinters.h"

namespace bvx {
namespace {

struct Case {
  std::string name;
  Curve a;
  Curve b;
  bool answers;
};

const Curve gentleRise(Point(0, 0), Point(1, 0.2), Point(2, 0.5), Point(3, 1));

TEST(TransversalCrossingTest, AnswersOnlyForOneClearCrossingWithinBothPieces) {
  const Case cases[] = {
      {"cubics across each other", gentleRise,
       Curve(Point(1, 2), Point(1.3, 1), Point(1.6, 0), Point(2, -1)), true},
      {"quadratic across a cubic", gentleRise, Curve(Point(2, -1), Point(1.4, 0.5), Point(1, 2)),
       true},
      {"far from the origin", gentleRise.transformed(Transform::translation(1e7, -1e7)),
       Curve(Point(1, 2), Point(1.3, 1), Point(1.6, 0), Point(2, -1))
           .transformed(Transform::translation(1e7, -1e7)),
       true},
      // Straight cubics across each other at about eight degrees, as the folds of an
      // offset cross, answer; at about four they are left to the search.
      {"eight degrees apart", Curve(Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0)),
       Curve(Point(0, -0.209), Point(1, -0.209 / 3), Point(2, 0.209 / 3), Point(3, 0.209)), true},
      {"four degrees apart", Curve(Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0)),
       Curve(Point(0, -0.105), Point(1, -0.035), Point(2, 0.035), Point(3, 0.105)), false},
      // The second piece stops short of the first.
      {"crossing beyond a piece", gentleRise,
       Curve(Point(1, 3), Point(1.2, 2.5), Point(1.4, 2), Point(1.5, 1.5)), false},
      // Nearly the same direction: two meetings cannot be ruled out.
      {"running alongside", gentleRise,
       Curve(Point(0, 0.05), Point(1, 0.2), Point(2, 0.45), Point(3, 1.05)), false},
      // A piece turning through a right angle has no cone around its chord.
      {"an arch", Curve(Point(0, 0), Point(0, 1), Point(1, 1), Point(1, 0)),
       Curve(Point(-1, 0.5), Point(2, 0.5)), false},
  };
  const double tolerance = 1e-5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Intersection> crossing = transversalCrossing(c.a, c.b, tolerance);
    ASSERT_EQ(crossing.has_value(), c.answers);
    if (!crossing) continue;
    EXPECT_GE(crossing->t, 0);
    EXPECT_LE(crossing->t, 1);
    EXPECT_GE(crossing->u, 0);
    EXPECT_LE(crossing->u, 1);
    const double scale = std::max(1.0, c.a.p0.distance(Point::zero));
    EXPECT_LE(c.a.value(crossing->t).distance(c.b.value(crossing->u)), 1e-12 * scale);
  }
}

// Searches skip measuring a piece's cone when the other's cone alone settles the pair; that
// must never drop a pair the solution would answer, and must settle some pairs.
TEST(TransversalCrossingTest, OneConeRulesOutOnlyPairsTheSolutionRejects) {
  std::mt19937_64 random(20261218);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  std::uniform_real_distribution<double> bend(-0.15, 0.15);
  const auto point = [&] { return Point(coordinate(random), coordinate(random)); };
  // Gently bent pieces, most of which have a cone.
  const auto piece = [&] {
    const Point start = point();
    const Point end = point();
    const auto inner = [&](double t) {
      const Point p = start.interpolate(end, t);
      return Point(p.x + bend(random), p.y + bend(random));
    };
    return Curve(start, inner(1.0 / 3), inner(2.0 / 3), end);
  };
  int ruledOut = 0;
  int answeredBeside = 0;
  for (int k = 0; k < 4000; ++k) {
    const Curve a = piece();
    const Curve b = piece();
    const std::optional<TangentCone> coneA = TangentCone::of(a);
    const std::optional<TangentCone> coneB = TangentCone::of(b);
    if (!coneA || !coneB) continue;
    const bool surelyNot = surelyNotTransversal(*coneA, coneB->axis);
    const bool answers = transversalCrossing(a, *coneA, b, *coneB, 1e-6).has_value();
    ASSERT_FALSE(surelyNot && answers) << "pair " << k;
    ruledOut += surelyNot ? 1 : 0;
    answeredBeside += answers ? 1 : 0;
  }
  EXPECT_GT(ruledOut, 500);
  EXPECT_GT(answeredBeside, 100);
  // Pieces along each other are ruled out; pieces across each other are not.
  const Curve alongside(Point(0, 0.05), Point(1, 0.2), Point(2, 0.45), Point(3, 1.05));
  const Curve across(Point(1, 2), Point(1.3, 1), Point(1.6, 0), Point(2, -1));
  EXPECT_TRUE(surelyNotTransversal(*TangentCone::of(gentleRise), TangentCone::of(alongside)->axis));
  EXPECT_FALSE(surelyNotTransversal(*TangentCone::of(gentleRise), TangentCone::of(across)->axis));
}

// Searches skip measuring either cone when the chords' axes alone settle the pair: whatever
// the cones, from none to nearly a right angle wide, the axes must rule out only pairs the
// first cone rules out, and must rule out chords nearly along each other.
TEST(TransversalCrossingTest, AxesAloneRuleOutOnlyPairsOneConeRulesOut) {
  const auto unit = [](double angle) { return Vector(std::cos(angle), std::sin(angle)); };
  const double halfAngles[] = {0, 1e-9, 0.1, 0.7, 1.5, 1.5707963};
  int ruledOut = 0;
  for (int a = 0; a < 64; ++a) {
    const double angleA = 0.1 * a;
    for (int k = 0; k <= 100; ++k) {
      // Up to a right angle off either direction of the axis, densest near the directions.
      const double off = std::numbers::pi / 2 * k * k / 10000.0;
      for (const double apart : {off, -off, std::numbers::pi - off, std::numbers::pi + off}) {
        const Vector axisA = unit(angleA);
        const Vector axisB = unit(angleA + apart);
        if (!surelyNotTransversal(axisA, axisB)) continue;
        ++ruledOut;
        for (const double half : halfAngles) {
          const TangentCone cone{axisA, unit(half)};
          ASSERT_TRUE(surelyNotTransversal(cone, axisB))
              << "axis at " << angleA << ", apart " << apart << ", half angle " << half;
        }
      }
    }
  }
  EXPECT_GT(ruledOut, 1000);
  EXPECT_TRUE(surelyNotTransversal(unit(1), unit(1.05)));
  EXPECT_TRUE(surelyNotTransversal(unit(1), unit(1 + std::numbers::pi - 0.05)));
  EXPECT_FALSE(surelyNotTransversal(unit(1), unit(1.15)));
  EXPECT_FALSE(surelyNotTransversal(unit(1), unit(1 + std::numbers::pi - 0.15)));
  EXPECT_FALSE(surelyNotTransversal(unit(1), unit(1.3)));
  EXPECT_FALSE(surelyNotTransversal(unit(1), unit(2.5)));
}

// The sine of the widest angle a leg of the control polygon makes with the chord, in long
// double; below zero when a leg turns through a right angle or more.
long double widestLegSine(const Curve& curve) {
  std::vector<Point> points{curve.p0};
  if (curve.c0) points.push_back(*curve.c0);
  if (curve.c1) points.push_back(*curve.c1);
  points.push_back(curve.p1);
  const long double chordX = static_cast<long double>(curve.p1.x) - curve.p0.x;
  const long double chordY = static_cast<long double>(curve.p1.y) - curve.p0.y;
  long double widest = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    const long double x = static_cast<long double>(points[k].x) - points[k - 1].x;
    const long double y = static_cast<long double>(points[k].y) - points[k - 1].y;
    if (x == 0 && y == 0) continue;
    const long double lengths = std::sqrt((x * x + y * y) * (chordX * chordX + chordY * chordY));
    if (!(chordX * x + chordY * y > 0)) return -1;
    widest = std::max(widest, std::fabs(chordX * y - chordY * x) / lengths);
  }
  return widest;
}

// A piece's cone opens to its widest leg, whichever leg that is and at any size: random
// cubics and quadratics from a thousandth to ten million across, near and far from the
// origin, and pieces of 1e-150 and 1e150, whose squared legs leave the normal numbers; a
// piece with a leg turned through a right angle has none.
TEST(TransversalCrossingTest, ConeOpensToTheWidestLegAtEverySize) {
  std::mt19937_64 random(0x7a9e);
  std::uniform_real_distribution<double> unit(0, 1);
  int withCone = 0;
  int withoutCone = 0;
  for (const double scale : {1e-3, 1.0, 1e7, 1e-150, 1e150}) {
    // Far from the origin for a drawing; for the pieces beyond any drawing's sizes, four
    // thousand of their sizes away.
    const double far = scale >= 1e-3 && scale <= 1e7 ? 1 : 1e-4 * scale;
    for (const Point origin : {Point(0, 0), Point(-2.7e7 * far, 4.1e7 * far)}) {
      for (int round = 0; round < 400; ++round) {
        const double along = scale * (0.5 + unit(random));
        const auto point = [&](double t, double spread) {
          return Point(origin.x + along * t, origin.y + scale * spread * (unit(random) - 0.5));
        };
        const Point p0 = point(0, 0.2);
        const Point p1 = point(1, 0.2);
        const double spread = 3 * unit(random);
        const Curve curve = round % 4 == 0 ? Curve(p0, point(0.5, spread), p1)
                                           : Curve(p0, point(unit(random), spread),
                                                   point(unit(random), spread), p1);
        const long double expected = widestLegSine(curve);
        const std::optional<TangentCone> cone = TangentCone::of(curve);
        SCOPED_TRACE(testing::PrintToString(curve));
        if (expected < 0) {
          ++withoutCone;
          EXPECT_FALSE(cone.has_value());
          continue;
        }
        ++withCone;
        ASSERT_TRUE(cone.has_value());
        EXPECT_NEAR(cone->halfAngle.y, static_cast<double>(expected), 1e-12);
        EXPECT_NEAR(cone->halfAngle.x, static_cast<double>(std::sqrt(1 - expected * expected)),
                    1e-12);
      }
    }
  }
  EXPECT_GT(withCone, 1000);
  EXPECT_GT(withoutCone, 500);
}

}  // namespace
}  // namespace bvx
