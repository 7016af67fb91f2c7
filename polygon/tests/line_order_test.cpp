// The order of two edges at a height, where they nearly meet there: the staged predicate
// (estimates, then double-double, then expansions) must give the sign exact rational
// arithmetic gives, at every size and far from the origin: at heights one rounding from
// where the edges cross, and where they meet exactly.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <random>

#include "Predicates.h"
#include "TestShapes.h"

namespace polygon_test {
namespace {

const Placement kLinePlacements[] = {
    {"unit", 1, 0, 0},          {"small", 1e-2, 0, 0},         {"large", 1e7, 0, 0}, {"small_far", 1e-2, 1e7, 1e7},
    {"unit_far", 1, -1e7, 1e7}, {"large_far", 1e7, 1e7, -1e7},
};

struct Edge {
  Point bottom;
  Point top;
};

// x(y) of the edge's line, exactly.
mpq_class ExactLineX(const Edge& e, double y) {
  const mpq_class bottomX(e.bottom.x), bottomY(e.bottom.y);
  return bottomX + (mpq_class(y) - bottomY) * (mpq_class(e.top.x) - bottomX) / (mpq_class(e.top.y) - bottomY);
}

int ExactOrder(const Edge& a, const Edge& b, double y) { return sgn(mpq_class(ExactLineX(a, y) - ExactLineX(b, y))); }

// The height where the two lines cross, rounded; false for parallel lines or a crossing
// outside both edges' heights.
bool CrossingHeight(const Edge& a, const Edge& b, double& y) {
  // x_a(y) = x_b(y) is linear in y: x_a(y) - x_b(y) = c0 + c1 y.
  const mpq_class at0 = ExactLineX(a, 0) - ExactLineX(b, 0);
  const mpq_class at1 = ExactLineX(a, 1) - ExactLineX(b, 1);
  const mpq_class slope = at1 - at0;
  if (sgn(slope) == 0) return false;
  const mpq_class height = -at0 / slope;
  y = height.get_d();
  return y > std::fmax(a.bottom.y, b.bottom.y) && y < std::fmin(a.top.y, b.top.y);
}

void ExpectExactOrder(const Edge& a, const Edge& b, double y) {
  ASSERT_EQ(polygon::CompareLinesAtYExactly(a.bottom, a.top, b.bottom, b.top, y), ExactOrder(a, b, y))
      << "edges (" << a.bottom.x << ", " << a.bottom.y << ")-(" << a.top.x << ", " << a.top.y << ") and (" << b.bottom.x
      << ", " << b.bottom.y << ")-(" << b.top.x << ", " << b.top.y << ") at " << y;
}

TEST(LineOrder, AtHeightsOneRoundingFromTheCrossing) {
  std::mt19937 random(20261226);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const Placement& placement : kLinePlacements) {
    SCOPED_TRACE(placement.name);
    int crossings = 0;
    for (int k = 0; k < 1000; ++k) {
      const Ring ends = Placed(Ring{{unit(random), unit(random) - 2},
                                    {unit(random), unit(random) + 1},
                                    {unit(random), unit(random) - 2},
                                    {unit(random), unit(random) + 1}},
                               placement);
      const Edge a{ends[0], ends[1]}, b{ends[2], ends[3]};
      double y;
      if (!CrossingHeight(a, b, y)) continue;
      ++crossings;
      for (const double at : {std::nextafter(y, -INFINITY), y, std::nextafter(y, INFINITY)}) ExpectExactOrder(a, b, at);
    }
    EXPECT_GT(crossings, 300);
  }
}

TEST(LineOrder, WhereTheEdgesMeetExactly) {
  // Edges through one point at a scanline's height, from small whole-numbered offsets: at
  // the sizes whose placement keeps them exact the lines meet there, and elsewhere they pass
  // within a rounding of each other.
  std::mt19937 random(20261227);
  std::uniform_int_distribution<int> offset(1, 64);
  for (const Placement& placement : kLinePlacements) {
    SCOPED_TRACE(placement.name);
    for (int k = 0; k < 1000; ++k) {
      const double dx1 = offset(random) - 32, dy1 = offset(random), dx2 = offset(random) - 32, dy2 = offset(random);
      const Ring ends = Placed(Ring{{100 - dx1, 100 - dy1},
                                    {100 + dx1, 100 + dy1},
                                    {100 - dx2, 100 - dy2},
                                    {100 + 3 * dx2, 100 + 3 * dy2},
                                    {100, 100}},
                               placement);
      ExpectExactOrder({ends[0], ends[1]}, {ends[2], ends[3]}, ends[4].y);
    }
  }
}

// The sign of x_c - x at the height of the crossing (x, y) of lines a and b, exactly.
int ExactSideOfCrossing(const Edge& c, const Edge& a, const Edge& b) {
  const mpq_class ax(a.bottom.x), ay(a.bottom.y), adx = mpq_class(a.top.x) - ax, ady = mpq_class(a.top.y) - ay;
  const mpq_class bx(b.bottom.x), by(b.bottom.y), bdx = mpq_class(b.top.x) - bx, bdy = mpq_class(b.top.y) - by;
  const mpq_class t = ((bx - ax) * bdy - (by - ay) * bdx) / (adx * bdy - ady * bdx);
  const mpq_class x = ax + t * adx, y = ay + t * ady;
  const mpq_class cx(c.bottom.x), cy(c.bottom.y);
  const mpq_class cX = cx + (y - cy) * (mpq_class(c.top.x) - cx) / (mpq_class(c.top.y) - cy);
  return sgn(mpq_class(cX - x));
}

TEST(LineOrder, OfALineAndTheCrossingOfTwoOthersThatNearlyMeetIt) {
  // Three edges through one point from small whole-numbered offsets, as where many edges of
  // the sweep cross at one place: exact at the placements that keep them whole, and
  // elsewhere within roundings of each other, where the estimates cannot tell.
  std::mt19937 random(20261228);
  std::uniform_int_distribution<int> offset(1, 64);
  for (const Placement& placement : kLinePlacements) {
    SCOPED_TRACE(placement.name);
    int meeting = 0;
    for (int k = 0; k < 1000; ++k) {
      Ring ends;
      for (int line = 0; line < 3; ++line) {
        const double dx = offset(random) - 32, dy = offset(random);
        ends.push_back({100 - dx, 100 - dy});
        ends.push_back({100 + 2 * dx, 100 + 2 * dy});
      }
      const Ring placed = Placed(ends, placement);
      const Edge a{placed[0], placed[1]}, b{placed[2], placed[3]}, c{placed[4], placed[5]};
      const mpq_class parallel = (mpq_class(a.top.x) - a.bottom.x) * (mpq_class(b.top.y) - b.bottom.y) -
                                 (mpq_class(a.top.y) - a.bottom.y) * (mpq_class(b.top.x) - b.bottom.x);
      if (sgn(parallel) == 0) continue;
      const int exact = ExactSideOfCrossing(c, a, b);
      if (exact == 0) ++meeting;
      ASSERT_EQ(polygon::CompareLineToCrossing(c.bottom, c.top, a.bottom, a.top, b.bottom, b.top), exact)
          << "case " << k;
    }
    if (placement.scale == 1 || placement.scale == 1e7) {
      EXPECT_GT(meeting, 500);
    }
  }
}

}  // namespace
}  // namespace polygon_test
