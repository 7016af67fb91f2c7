// The near-miss search lets a pair of edges go when every end lies surely beyond the
// snapping distance of the other edge; the quick test may only ever say so where the
// measured distance agrees, or a gap that snapping would close is left open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "SegmentGeometry.h"

namespace {

bool SurelyBeyondReach(double fromX, double fromY, double toX, double toY, double atX, double atY, double reach,
                       double magnitude) {
  return BeyondReachFilter(fromX, fromY, toX, toY, reach, magnitude).SurelyBeyond(atX, atY);
}

double Magnitude(double ax, double ay, double bx, double by) {
  return std::max({std::fabs(ax), std::fabs(ay), std::fabs(bx), std::fabs(by)});
}

// Where the filter answers "beyond", the distance the search would measure is not within
// reach. The filter may be set up from either end of the edge, and the search may
// measure from either end: each way must agree with each other.
void ExpectAgreesWithMeasure(double ax, double ay, double bx, double by, double px, double py, double reach) {
  const double magnitude = Magnitude(ax, ay, bx, by);
  if (!SurelyBeyondReach(ax, ay, bx, by, px, py, reach, magnitude) &&
      !SurelyBeyondReach(bx, by, ax, ay, px, py, reach, magnitude))
    return;
  for (const double d2 : {PointSegmentDistance2(ax, ay, bx, by, px, py), PointSegmentDistance2(bx, by, ax, ay, px, py)})
    EXPECT_FALSE(d2 < reach * reach) << "segment (" << ax << ", " << ay << ") - (" << bx << ", " << by << "), point ("
                                     << px << ", " << py << "), reach " << reach;
}

struct FilterCase {
  const char* name;
  double ax, ay, bx, by, px, py;
  double reach;
  bool beyond;  // what the filter must answer
};

const FilterCase kCases[] = {
    {"plainly off a level edge", 0, 0, 10, 0, 5, 3, 1e-12, true},
    {"on a level edge", 0, 0, 10, 0, 5, 0, 1e-12, false},
    {"within reach of a diagonal", 0, 0, 10, 10, 5, 5 + 1e-13, 1e-12, false},
    {"off a diagonal by two reaches", 0, 0, 10, 10, 5 - 1.5e-12, 5 + 1.5e-12, 1e-12, true},
    {"past the end of an edge, on its line", 0, 0, 10, 0, 20, 0, 1e-12, false},
    {"a point edge", 4, 4, 4, 4, 9, 1, 1e-12, false},
    {"far out, within reach", 1e7, 1e7, 1e7 + 30, 1e7 + 10, 1e7 + 15, 1e7 + 5 + 1e-7, 5.7e-7, false},
    {"far out, plainly off", 1e7, 1e7, 1e7 + 30, 1e7 + 10, 1e7 + 15, 1e7 + 9, 5.7e-7, true},
    {"tiny numbers", 1e-200, 0, 3e-200, 0, 2e-200, 1e-200, 1e-213, false},
    {"not a number", 0, 0, 10, 0, 5, std::numeric_limits<double>::quiet_NaN(), 1e-12, false},
    {"an infinite end", 0, 0, std::numeric_limits<double>::infinity(), 0, 5, 3, 1e-12, false},
};

TEST(SurelyBeyondReach, AnswersTheTableAndNeverAgainstTheMeasure) {
  for (const FilterCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const double magnitude = Magnitude(c.ax, c.ay, c.bx, c.by);
    EXPECT_EQ(SurelyBeyondReach(c.ax, c.ay, c.bx, c.by, c.px, c.py, c.reach, magnitude), c.beyond);
    ExpectAgreesWithMeasure(c.ax, c.ay, c.bx, c.by, c.px, c.py, c.reach);
  }
}

// Points set off edges by a few snapping distances either side of one, beside the edge
// and past its ends, over sizes from 1e-2 to 1e7 and placements up to 1e7 from the
// origin: wherever the filter lets a point go, its measured distance is beyond reach;
// and it lets go the points plainly far, so that it saves the measure.
TEST(SurelyBeyondReach, AgreesWithTheMeasureAroundTheSnappingDistance) {
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_real_distribution<double> along(-0.3, 1.3);
  const double scales[] = {1e-2, 1, 3e4, 1e7};
  const double placements[] = {0, 1e3, 1e7, -3e6};
  const double offsets[] = {0, 0.5, 0.99, 1, 1.0001, 1.01, 1.1, 2, 1e3, 1e9};
  int plainlyFar = 0, letGo = 0;
  for (const double scale : scales) {
    for (const double at : placements) {
      for (int k = 0; k < 400; ++k) {
        const double ax = at + scale * unit(random), ay = at + scale * unit(random);
        const double bx = ax + scale * unit(random), by = ay + scale * unit(random);
        const double magnitude = Magnitude(ax, ay, bx, by);
        const double reach = SnappingDistance(magnitude, magnitude);
        const double length = std::hypot(bx - ax, by - ay);
        if (!(length > 0)) continue;
        const double nx = -(by - ay) / length, ny = (bx - ax) / length;
        const double t = along(random);
        for (const double offset : offsets) {
          for (const double side : {-1.0, 1.0}) {
            const double px = ax + t * (bx - ax) + side * offset * reach * nx;
            const double py = ay + t * (by - ay) + side * offset * reach * ny;
            ExpectAgreesWithMeasure(ax, ay, bx, by, px, py, reach);
            if (offset < 1e9) continue;
            ++plainlyFar;
            letGo += SurelyBeyondReach(ax, ay, bx, by, px, py, reach, magnitude) ? 1 : 0;
          }
        }
      }
    }
  }
  EXPECT_EQ(letGo, plainlyFar);
}

}  // namespace
