// The points two crossings gave, which the search for shared edges starts from: each must
// be found again, at every size and far from the origin, and no point one rounding away.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "RepeatedPoints.h"

namespace polygon_test {
namespace {

using polygon::Point;
using polygon::RepeatedPoints;

TEST(RepeatedPoints, FoundAgainAndNothingOneRoundingAway) {
  struct Case {
    const char* name;
    double scale;
    double offset;
  };
  const Case cases[] = {
      {"small", 1e-2, 0}, {"unit", 1, 0}, {"large", 1e7, 0}, {"small_far", 1e-2, 1e7}, {"large_far", 1e7, -1e7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point> points;
    for (int k = 0; k < 3000; ++k) {
      points.push_back({c.offset + c.scale * std::sin(k * 0.37), c.offset + c.scale * (k % 7) / 3.0});
    }
    RepeatedPoints repeated;
    EXPECT_FALSE(repeated.Any());
    // Added in no order and some more than once, as the beams give them.
    for (int k = 2999; k >= 0; k -= 2) repeated.Add(points[k]);
    for (int k = 0; k < 3000; k += 2) repeated.Add(points[k]);
    repeated.Add(points[5]);
    repeated.Seal();
    EXPECT_TRUE(repeated.Any());
    std::set<std::pair<double, double>> added;
    for (const Point& p : points) added.insert({p.x, p.y});
    const auto isAdded = [&](const Point& p) { return added.count({p.x, p.y}) != 0; };
    for (const Point& p : points) {
      EXPECT_TRUE(repeated.Contains(p));
      // (At coarse spacings far from the origin a neighbour may be a point added too.)
      for (const Point near : {Point{std::nextafter(p.x, INFINITY), p.y}, Point{p.x, std::nextafter(p.y, -INFINITY)}}) {
        EXPECT_EQ(repeated.Contains(near), isAdded(near));
      }
    }
  }
}

TEST(RepeatedPoints, NegativeZeroIsZero) {
  RepeatedPoints repeated;
  repeated.Add({0.0, -0.0});
  repeated.Add({-0.0, 2.5});
  repeated.Seal();
  EXPECT_TRUE(repeated.Contains({-0.0, 0.0}));
  EXPECT_TRUE(repeated.Contains({0.0, 2.5}));
  EXPECT_FALSE(repeated.Contains({0.0, 1.0}));
}

TEST(RepeatedPoints, NoneAddedContainsNothing) {
  RepeatedPoints repeated;
  repeated.Seal();
  EXPECT_FALSE(repeated.Any());
  EXPECT_FALSE(repeated.Contains({0, 0}));
}

}  // namespace
}  // namespace polygon_test
