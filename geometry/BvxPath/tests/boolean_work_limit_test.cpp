// The work limit of the area operations, clipping and offset: operands with millions of
// crossings are refused with WorkLimitError by every operation, dense operands well below
// that are answered, and a refusal leaves nothing behind that would refuse the next one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/BooleanOperations.h"
#include "BvxPath/PathOffset.h"
#include "BvxPath/WorkLimit.h"
#include "BvxPrimitive/Error.h"

namespace bvx {
namespace {

// Two combs of `teeth` teeth of width 1, a gap of 1 apart and 2 · teeth long, laid across
// each other: every tooth of one crosses every tooth of the other, 4 · teeth² crossings,
// and their common area is teeth² unit squares. Their backs (2 wide) meet only at the
// origin, and neither back meets the other comb's teeth.
struct LimitCombs {
  Path upright;
  Path across;
};

LimitCombs limitCombs(int teeth) {
  std::vector<Point> points{{2.0 * teeth, -2}, {2.0 * teeth, 0}};
  for (int i = teeth - 1; i >= 0; --i) {
    const double left = 2.0 * i;
    points.insert(points.end(),
                  {{left + 1, 0}, {left + 1, 2.0 * teeth}, {left, 2.0 * teeth}, {left, 0}});
  }
  points.emplace_back(0, -2);
  std::vector<Point> mirrored;
  for (const Point& p : points) mirrored.emplace_back(p.y, p.x);
  return {Path(Contour::fromPolyLinearPoints(Point(0, -2), points)),
          Path(Contour::fromPolyLinearPoints(Point(-2, 0), mirrored))};
}

// The star polygon {vertices/step}: each vertex joined to the one `step` further round.
// With a step near half the vertices, each edge crosses almost every other.
Path limitStar(int vertices, int step) {
  std::vector<Point> points;
  for (int k = 1; k <= vertices; ++k) {
    const double angle = 2 * std::numbers::pi * (k * step % vertices) / vertices;
    points.emplace_back(1000 * std::cos(angle), 1000 * std::sin(angle));
  }
  return Path(Contour::fromPolyLinearPoints(points.back(), points));
}

// Circles of four cubics around the origin, radii 100 to 100 + 0.5 · rings: no two meet,
// but the boxes of all their quarters overlap, so that every pair of them is tested.
Path limitRings(int rings) {
  constexpr double arm = 0.5522847498307936;
  std::vector<Contour> contours;
  for (int i = 0; i < rings; ++i) {
    const double r = 100 + 0.5 * i;
    const double k = arm * r;
    Contour contour(Point(r, 0), {});
    contour.components.emplace_back(Point(r, k), Point(k, r), Point(0, r));
    contour.components.emplace_back(Point(-k, r), Point(-r, k), Point(-r, 0));
    contour.components.emplace_back(Point(-r, -k), Point(-k, -r), Point(0, -r));
    contour.components.emplace_back(Point(k, -r), Point(r, -k), Point(r, 0));
    contours.push_back(std::move(contour));
  }
  return Path(std::move(contours));
}

// A closed polygon through `vertices` random points of a 1000-unit square: its edges cross
// each other about vertices² / 9 times, and its loops nest dozens deep.
Path limitRandomPolygon(int vertices, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> coordinate(0, 1000);
  std::vector<Point> points;
  for (int k = 0; k < vertices; ++k) points.emplace_back(coordinate(random), coordinate(random));
  points.push_back(points.front());
  return Path(Contour::fromPolyLinearPoints(points.front(), points));
}

// A comb of `teeth` teeth 2 wide, 2 apart and 1000 long, and between its teeth columns of
// 40 unit squares that meet nothing: the box of the comb holds every square, and a ray
// from a square crosses every tooth to its right.
Path limitCombAmongSquares(int teeth) {
  std::vector<Contour> contours;
  for (int i = 0; i < teeth; ++i) {
    for (int j = 0; j < 40; ++j) {
      contours.push_back(boolean_test::square(4.0 * i + 2.5, 10 + 24.0 * j, 1));
    }
  }
  std::vector<Point> points{{4.0 * teeth, -2}};
  for (int i = teeth - 1; i >= 0; --i) {
    const double left = 4.0 * i;
    points.insert(points.end(), {{left + 2, -2}, {left + 2, 1000}, {left, 1000}, {left, -2}});
  }
  points.emplace_back(0, -2);
  contours.push_back(Contour::fromPolyLinearPoints(Point(0, -2), points));
  return Path(std::move(contours));
}

double totalArea(const Path& path) {
  double area = 0;
  for (const Contour& contour : path.contours()) area += contour.signedArea();
  return std::fabs(area);
}

TEST(BooleanWorkLimit, OperandsWithMillionsOfCrossingsAreRefusedByEveryOperation) {
  const LimitCombs combs = limitCombs(1000);
  const Path star = limitStar(2000, 997);
  const Path square(Contour::fromPolyLinearPoints(
      Point(0, 0), std::vector<Point>{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
  struct Case {
    const char* name;
    std::function<Path()> run;
  };
  const Case cases[] = {
      {"comb union", [&] { return unionWith(combs.upright, combs.across); }},
      {"comb intersection", [&] { return intersection(combs.upright, combs.across); }},
      {"comb difference", [&] { return difference(combs.upright, combs.across); }},
      {"comb symmetric difference",
       [&] { return symmetricDifference(combs.upright, combs.across); }},
      {"comb clipped by comb", [&] { return clipped(combs.upright, combs.across, false); }},
      {"comb clipped outside comb", [&] { return clipped(combs.upright, combs.across, true); }},
      {"comb in a list of three",
       [&] {
         return unionWith(square, std::vector<Path>{combs.upright, combs.across});
       }},
      // One operand is enough: its crossings with itself are found when it is normalised.
      {"star with a square", [&] { return unionWith(star, square); }},
      {"star normalised", [&] { return normalized(star); }},
      {"star offset", [&] { return offset(star, 1, Contour::Join::round); }},
      // No crossing at all, but tens of millions of pairs of cubics to test.
      {"2000 concentric rings with a square", [&] { return unionWith(limitRings(2000), square); }},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.name << ": answered";
    } catch (const WorkLimitError& error) {
      EXPECT_NE(std::string(error.what()).find("work limit"), std::string::npos)
          << c.name << ": " << error.what();
    }
  }
}

TEST(BooleanWorkLimit, DenseOperandsBelowTheLimitAreAnsweredAlsoAfterARefusal) {
  const LimitCombs hostile = limitCombs(1000);
  EXPECT_THROW(intersection(hostile.upright, hostile.across), WorkLimitError);
  // 57,600 crossings, and then 400-vertex stars below: ordinary dense drawings.
  constexpr int teeth = 120;
  const LimitCombs combs = limitCombs(teeth);
  const Path common = intersection(combs.upright, combs.across);
  EXPECT_EQ(common.contours().size(), static_cast<std::size_t>(teeth * teeth));
  EXPECT_NEAR(totalArea(common), teeth * teeth, 1e-6);
  // The upright comb's own area (back 2 · 2 · teeth, teeth of 2 · teeth each) plus the other
  // comb's, less what they share.
  const double combArea = 4.0 * teeth + 2.0 * teeth * teeth;
  EXPECT_NEAR(totalArea(unionWith(combs.upright, combs.across)), 2 * combArea - teeth * teeth,
              1e-6);
  EXPECT_THROW(normalized(limitStar(2000, 997)), WorkLimitError);
  EXPECT_FALSE(normalized(limitStar(400, 197)).contours().empty());
  // 300 rings, every pair of their quarters tested: all inside the largest.
  const Path rings = limitRings(300);
  const Path outermost = unionWith(rings, Path());
  ASSERT_EQ(outermost.contours().size(), 1u);
  EXPECT_NEAR(totalArea(outermost), rings.contours().back().area(), 1e-9 * totalArea(outermost));
}

// Work that follows the crossing search is bounded too: the nesting of the loops a
// self-crossing polygon closes, every loop tested against each loop it lies in, and the
// containment tests of thousands of contours that meet nothing inside the box of a long
// one, each crossing it hundreds of times along a ray. The other operand is a circle:
// straight-edged operands go to the polygon sweep, which nests its loops as it closes them
// and has no containment tests to bound.
TEST(BooleanWorkLimit, NestingOfManyLoopsIsRefusedWithTheWorkLimitsText) {
  const Path circle(boolean_test::circle(Point(0.5, 0.5), 0.5));
  struct Case {
    const char* name;
    std::function<Path()> run;
  };
  const Case cases[] = {
      {"random polygon of 1600 vertices with a circle",
       [&] { return intersection(circle, limitRandomPolygon(1600, 7)); }},
      {"comb among 40,000 squares with a circle",
       [&] { return unionWith(limitCombAmongSquares(1000), circle); }},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.name << ": answered";
    } catch (const WorkLimitError& error) {
      EXPECT_STREQ(error.what(),
                   "the path operation exceeds the geometry kernel's work limit: its contours "
                   "cross or come close to each other too many times")
          << c.name;
    }
  }
  // 800 random vertices, some 70,000 crossings, are answered: the polygon lies within the
  // larger square, so their intersection is the polygon's own area.
  const Path polygon = limitRandomPolygon(800, 7);
  const Path common = intersection(boolean_test::squarePath(-1, -1, 1002), polygon);
  EXPECT_NEAR(totalArea(common), totalArea(normalized(polygon)), 1e-6 * totalArea(common));
}

// A limit opened on its own holds the searches it encloses, and the work charged outside
// any limit is never refused.
TEST(BooleanWorkLimit, OnlyAnOpenLimitIsCharged) {
  const std::size_t overBudget = WorkLimit::budget / WorkLimit::meetingWork + 1;
  EXPECT_NO_THROW(WorkLimit::charge(0, 0, overBudget));
  {
    const WorkLimit limit;
    EXPECT_NO_THROW(WorkLimit::charge(0, 0, overBudget - 1));
    {
      // A limit opened inside another shares its budget rather than starting a new one.
      const WorkLimit inner;
      EXPECT_THROW(WorkLimit::charge(0, 0, 1), WorkLimitError);
    }
  }
  const WorkLimit fresh;
  EXPECT_NO_THROW(WorkLimit::charge(0, 0, overBudget - 1));
}

// A clipping may spend in proportion to its operands' curves beyond the budget: a fill's
// many lines, each crossing the outline twice, are answered even where the budget alone is
// already spent, while the combs' millions of crossings stay refused (above).
TEST(BooleanWorkLimit, AClippingMaySpendInProportionToItsCurves) {
  std::vector<Contour> lines;
  for (int k = 0; k < 2000; ++k) {
    const double y = (k + 0.5) / 2000;
    lines.push_back(Contour::fromPolyLinearPoints(Point(-1, y), std::vector<Point>{{2, y}}));
  }
  const Path content(std::move(lines));
  const Path square(Contour::fromPolyLinearPoints(
      Point(0, 0), std::vector<Point>{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
  const WorkLimit outer;
  WorkLimit::charge(0, 0, WorkLimit::budget / WorkLimit::meetingWork);
  EXPECT_EQ(clipped(content, square, false).contours().size(), 2000u);
  // What the clipping added stays with the limit it joined, and is spent like the rest.
  EXPECT_THROW(WorkLimit::charge(0, 0, 2005 * WorkLimit::clippedCurveAllowance), WorkLimitError);
}

// Allowances widen the budget of the limit they open or join, without wrapping round.
TEST(BooleanWorkLimit, AnAllowanceWidensTheSharedBudget) {
  const std::size_t budgetMeetings = WorkLimit::budget / WorkLimit::meetingWork;
  {
    const WorkLimit limit(100 * WorkLimit::meetingWork);
    EXPECT_NO_THROW(WorkLimit::charge(0, 0, budgetMeetings + 100));
    EXPECT_THROW(WorkLimit::charge(0, 0, 1), WorkLimitError);
  }
  {
    const WorkLimit limit;
    { const WorkLimit inner(100 * WorkLimit::meetingWork); }
    EXPECT_NO_THROW(WorkLimit::charge(0, 0, budgetMeetings + 100));
    EXPECT_THROW(WorkLimit::charge(0, 0, 1), WorkLimitError);
  }
  {
    const WorkLimit limit(std::numeric_limits<std::size_t>::max());
    EXPECT_NO_THROW(WorkLimit::charge(0, 0, budgetMeetings * 1000));
  }
  // A fresh limit starts from the budget alone.
  const WorkLimit fresh;
  EXPECT_THROW(WorkLimit::charge(0, 0, budgetMeetings + 1), WorkLimitError);
}

}  // namespace
}  // namespace bvx
