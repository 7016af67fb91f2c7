// The quick off-line filter lets a search skip the exact orientation; it may only ever
// answer "off" where the exact orientation does too, or a bundle of segments along one
// line would lose a member and the snapping it leads to. (So may the filter of two
// segments whose ends lie on one side of each other's line, or two edges that touch would
// never be met.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "ExactPredicates.h"
#include "SegmentGeometry.h"

namespace {

struct LineCase {
  const char* name;
  double ax, ay, bx, by, cx, cy;
};

// Points exactly on the line, and points off it by the least step a double can take,
// at everyday sizes, far from the origin and at the extremes of the range.
const LineCase kCases[] = {
    {"on a diagonal", 0, 0, 10, 10, 3, 3},
    {"on a diagonal past its end", 0, 0, 10, 10, 25, 25},
    {"on a steep line far out", 1e7, 1e7, 1e7 + 3, 1e7 + 1, 1e7 + 6, 1e7 + 2},
    {"on an upright line", 5, -3, 5, 40, 5, 7},
    {"on a level line", -2, 8, 30, 8, 11, 8},
    {"on a line of tiny numbers", 1e-300, 2e-300, 3e-300, 6e-300, 2e-300, 4e-300},
    {"one step above a level line", 0, 1, 10, 1, 5, std::nextafter(1.0, 2.0)},
    {"one step beside a diagonal far out", 1e7, 1e7, 2e7, 2e7, 1.5e7, std::nextafter(1.5e7, 2e7)},
    {"a hair off a long line", 0, 0, 1e15, 1, 5e14, 0.5 + 1e-9},
    {"the same point twice", 4, 4, 4, 4, 9, 1},
    {"plainly off", 0, 0, 10, 0, 5, 3},
};

TEST(SurelyOffLine, NeverClaimsAPointOffTheLineThatLiesOnIt) {
  for (const LineCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const int exact = Orient2D(c.ax, c.ay, c.bx, c.by, c.cx, c.cy);
    if (SurelyOffLine(c.ax, c.ay, c.bx, c.by, c.cx, c.cy)) {
      EXPECT_NE(exact, 0);
    }
  }
  // It filters: points plainly apart from the line are let go without the exact sum.
  EXPECT_TRUE(SurelyOffLine(0, 0, 10, 0, 5, 3));
  EXPECT_FALSE(SurelyOffLine(0, 0, 10, 10, 3, 3));
  EXPECT_FALSE(SurelyOffLine(0, 0, 1, 1, std::nan(""), 0));
}

// Points put on lines through integer points (exactly on them) and nudged by a step or
// two, over sizes and placements from 1e-2 to 1e7: wherever the filter says "off", the
// exact orientation agrees.
TEST(SurelyOffLine, AgreesWithTheExactOrientationOnNudgedCollinearPoints) {
  std::mt19937_64 random(20261218);
  std::uniform_int_distribution<int> small(-50, 50);
  std::uniform_int_distribution<int> nudge(-2, 2);
  const double scales[] = {1e-2, 1, 3e4, 1e7};
  const double placements[] = {0, 1e3, 1e7};
  int onLine = 0, letGo = 0;
  for (const double scale : scales) {
    for (const double at : placements) {
      for (int i = 0; i < 20000; ++i) {
        const double ax = at + scale * small(random), ay = at + scale * small(random);
        const double dx = small(random), dy = small(random);
        const double k = small(random);
        const double bx = ax + scale * dx, by = ay + scale * dy;
        double cx = ax + scale * k * dx, cy = ay + scale * k * dy;
        for (int n = nudge(random); n != 0; n += n > 0 ? -1 : 1) cy = std::nextafter(cy, n > 0 ? HUGE_VAL : -HUGE_VAL);
        const int exact = Orient2D(ax, ay, bx, by, cx, cy);
        onLine += exact == 0;
        if (SurelyOffLine(ax, ay, bx, by, cx, cy)) {
          ++letGo;
          ASSERT_NE(exact, 0) << ax << " " << ay << " " << bx << " " << by << " " << cx << " " << cy;
        }
      }
    }
  }
  // Both kinds of point occur, so the table above is not vacuous.
  EXPECT_GT(onLine, 0);
  EXPECT_GT(letGo, 0);
}

}  // namespace

// Segment pairs where one's ends lie on the other's line, or a step or two off it, at
// every size and placement: wherever the filter says both ends lie on one side, the exact
// orientations agree (same sign, neither 0), or the contact search would let go of two
// edges that touch.
TEST(EndsSurelyOnOneSide, AgreesWithTheExactOrientationsOfBothEnds) {
  std::mt19937_64 random(20261225);
  std::uniform_int_distribution<int> small(-50, 50);
  std::uniform_int_distribution<int> nudge(-2, 2);
  const double scales[] = {1e-2, 1, 3e4, 1e7};
  const double placements[] = {0, 1e3, 1e7};
  int touching = 0, letGo = 0;
  for (const double scale : scales) {
    for (const double at : placements) {
      for (int i = 0; i < 20000; ++i) {
        const double px = at + scale * small(random), py = at + scale * small(random);
        const double dx = small(random), dy = small(random);
        const double qx = px + scale * dx, qy = py + scale * dy;
        // One end on the line (nudged), the other anywhere near.
        const double k = small(random);
        double rx = px + scale * k * dx, ry = py + scale * k * dy;
        for (int n = nudge(random); n != 0; n += n > 0 ? -1 : 1) ry = std::nextafter(ry, n > 0 ? HUGE_VAL : -HUGE_VAL);
        const double tx = at + scale * small(random), ty = at + scale * small(random);
        const int exactR = Orient2D(px, py, qx, qy, rx, ry), exactT = Orient2D(px, py, qx, qy, tx, ty);
        touching += exactR == 0;
        if (EndsSurelyOnOneSide(px, py, qx, qy, rx, ry, tx, ty)) {
          ++letGo;
          ASSERT_TRUE(exactR != 0 && exactR == exactT)
              << px << " " << py << " " << qx << " " << qy << " " << rx << " " << ry << " " << tx << " " << ty;
        }
      }
    }
  }
  EXPECT_GT(touching, 0);
  EXPECT_GT(letGo, 0);
}

// A table of plain cases: on either side, across, touching, and numbers that are not.
TEST(EndsSurelyOnOneSide, DecidesPlainCasesAndStaysUndecidedOnTheRest) {
  struct Case {
    const char* name;
    double px, py, qx, qy, rx, ry, tx, ty;
    bool surely;
  };
  const Case cases[] = {
      {"both above", 0, 0, 10, 0, 1, 1, 20, 3, true},
      {"both below far out", 1e7, 1e7, 1e7 + 10, 1e7, 1e7 + 1, 1e7 - 1, 1e7 + 5, 1e7 - 2, true},
      {"one each side", 0, 0, 10, 0, 1, 1, 2, -1, false},
      {"one end on the line", 0, 0, 10, 10, 3, 3, 0, 5, false},
      {"one end on the line past the segment", 0, 0, 10, 10, 30, 30, 0, 5, false},
      {"a step above a level line", 0, 1, 10, 1, 5, std::nextafter(1.0, 2.0), 5, 2, true},
      {"not a number", 0, 0, 10, 0, 1, std::nan(""), 2, 3, false},
      {"infinite", 0, 0, 10, 0, 1, HUGE_VAL, 2, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EndsSurelyOnOneSide(c.px, c.py, c.qx, c.qy, c.rx, c.ry, c.tx, c.ty), c.surely);
  }
}
