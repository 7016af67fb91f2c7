// The accurate crossing point is computed with the processor's fused multiply-add where it
// has one and by splitting the factors elsewhere; answers must not depend on the machine,
// so both ways must give the same bits, at every size and far from the origin.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

#include "CrossingPoint.h"
#include "TestShapes.h"

namespace polygon_test {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr polygon::CrossingBox kAnywhere{-kInfinity, kInfinity, -kInfinity, kInfinity};

const Placement kCrossingPlacements[] = {
    {"unit", 1, 0, 0},          {"small", 1e-2, 0, 0},         {"large", 1e7, 0, 0}, {"small_far", 1e-2, 1e7, 1e7},
    {"unit_far", 1, -1e7, 1e7}, {"large_far", 1e7, 1e7, -1e7},
};

bool SameBits(const Point& a, const Point& b) {
  return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
         std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y);
}

TEST(CrossingPoint, FusedAndSplitProductsGiveTheSameBits) {
  std::mt19937 random(20261225);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const Placement& placement : kCrossingPlacements) {
    SCOPED_TRACE(placement.name);
    for (int k = 0; k < 2000; ++k) {
      const Ring ends = Placed(Ring{{unit(random), unit(random)},
                                    {unit(random), unit(random)},
                                    {unit(random), unit(random)},
                                    {unit(random), unit(random)}},
                               placement);
      const Point fused = polygon::CrossingOf(ends[0], ends[1], ends[2], ends[3], kAnywhere);
      const Point split = polygon::CrossingOfBySplitting(ends[0], ends[1], ends[2], ends[3], kAnywhere);
      ASSERT_TRUE(SameBits(fused, split))
          << "case " << k << ": " << fused.x << ", " << fused.y << " against " << split.x << ", " << split.y;
    }
  }
}

TEST(CrossingPoint, IsTheDoubleNearestAPointNoDoubleHolds) {
  // (0, 1)-(5, 0) and (1, 0)-(0, 5) cross at (5/6, 5/6).
  const Point nearest{5.0 / 6.0, 5.0 / 6.0};
  EXPECT_TRUE(SameBits(polygon::CrossingOf({0, 1}, {5, 0}, {1, 0}, {0, 5}, kAnywhere), nearest));
  EXPECT_TRUE(SameBits(polygon::CrossingOfBySplitting({0, 1}, {5, 0}, {1, 0}, {0, 5}, kAnywhere), nearest));
}

}  // namespace
}  // namespace polygon_test
