// Joining two passes through a meeting point without sorting their ends gives the joins
// that sorting them gives, over every choice of the four ends among directions that
// repeat (the same direction at two distances), lie opposite, run along the axes or
// stand at the meeting point itself, near the origin and far from it. Rings with a
// coordinate beyond the exact orientations' range, or not a number, are told.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "LoopRings.h"

namespace {

TEST(LoopRings, TwoPassesJoinAsTheSortedEndsJoinThem) {
  // Offsets from the meeting point: repeated directions, opposite ones, both axes, and
  // the meeting point itself.
  const std::vector<Place> offsets = {{1, 0},  {2, 0}, {-1, 0}, {0, 1},  {0, -2}, {1, 1},  {2, 2},
                                      {-1, 1}, {1, -1}, {-2, -2}, {3, 1}, {-3, -1}, {0, 0}};
  for (const Place origin : {Place{0, 0}, Place{1e6 + 0.25, -3e5}, Place{-7e-3, 5e-3}}) {
    const double unit = origin.x == 0 ? 1 : std::fabs(origin.x) * 1e-9;
    std::vector<Place> ends;
    for (const Place& o : offsets) ends.push_back({origin.x + o.x * unit, origin.y + o.y * unit});
    JoinScratch fast, sorted;
    for (const Place& a0 : ends)
      for (const Place& b0 : ends)
        for (const Place& a1 : ends)
          for (const Place& b1 : ends) {
            const std::vector<Pass> passes = {{&a0, &b0}, {&a1, &b1}};
            JoinPasses(origin, passes, fast, true);
            JoinPasses(origin, passes, sorted, false);
            ASSERT_EQ(fast.leavingFor, sorted.leavingFor)
                << "ends " << a0.x << "," << a0.y << " " << b0.x << "," << b0.y << " " << a1.x << "," << a1.y << " "
                << b1.x << "," << b1.y << " about " << origin.x << "," << origin.y;
          }
  }
}

TEST(LoopRings, RingsOrientExactlyOnlyWithinTheExactRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x, y;
    bool exact;
  };
  const Case cases[] = {{0, 0, true},       {-0.0, 1, true},   {1e-100, 1e100, true}, {1e-200, 1, false},
                        {1, 1e200, false},  {nan, 1, false},   {1, -inf, false},      {-1e7, 1e-2, true}};
  for (const Case& c : cases) {
    const std::vector<RingEntry> ring = {{{1, 2}, nullptr, nullptr, 0}, {{c.x, c.y}, nullptr, nullptr, 0}};
    EXPECT_EQ(RingsOrientExactly(ring), c.exact) << c.x << "," << c.y;
  }
}

}  // namespace
