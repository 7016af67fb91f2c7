// The search structure of one level of the region tree: filed in the order the tree takes
// regions (by increasing minX), every region that may take a new one must be among its
// candidates, however many cells the level fills and however often its tables grow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/BoundaryContainment.h"
#include "BvxPath/RegionLevelIndex.h"

namespace bvx {
namespace {

using boolean_test::square;

struct LevelCase {
  std::string name;
  double side;
  double origin;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

// A level of many small squares on a grid, some sharing a cell, larger squares over blocks
// of them and squares lying on one another: thousands of cells, each with one region or
// several.
std::vector<Contour> crowdedLevel(const LevelCase& c) {
  std::vector<Contour> squares;
  const double s = c.side;
  for (int i = 0; i < 48; ++i) {
    for (int j = 0; j < 48; ++j) {
      const double x = c.origin + 1.5 * s * i;
      const double y = c.origin + 1.5 * s * j;
      squares.push_back(square(x, y, s));
      if ((i + j) % 7 == 0) squares.push_back(square(x + 0.25 * s, y + 0.25 * s, 0.5 * s));
      if ((i * j) % 11 == 3) squares.push_back(square(x, y, s));
    }
  }
  for (int k = 0; k < 12; ++k) {
    const double x = c.origin + 6 * s * k - 0.1 * s;
    squares.push_back(square(x, x, 9 * s));
    squares.push_back(square(c.origin - s, x, 80 * s));
  }
  return squares;
}

// Whether the containment test gets past its first step one way or the other.
bool mayTake(const PreparedBoundary::Reaches& existing, const PreparedBoundary::Reaches& added) {
  const auto within = [](const PreparedBoundary::Edges& inner,
                         const PreparedBoundary::Edges& outer) {
    return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY &&
           inner.maxY <= outer.maxY;
  };
  return within(existing.shrunk, added.bounds) || within(added.shrunk, existing.bounds);
}

class RegionLevelIndexTest : public testing::TestWithParam<LevelCase> {};

TEST_P(RegionLevelIndexTest, FindsEveryRegionThatMayTakeANewOne) {
  const LevelCase& c = GetParam();
  std::vector<Contour> squares = crowdedLevel(c);
  std::stable_sort(squares.begin(), squares.end(), [](const Contour& a, const Contour& b) {
    return a.bounds().minX() < b.bounds().minX();
  });
  std::vector<PreparedBoundary> prepared;
  prepared.reserve(squares.size());
  std::vector<double> sizes;
  double magnitude = 0;
  for (const Contour& contour : squares) {
    const Rectangle bounds = contour.bounds();
    prepared.emplace_back(contour, bounds, true);
    sizes.push_back(bounds.maxDimension());
    magnitude = std::max({magnitude, std::fabs(bounds.minX()), std::fabs(bounds.maxX()),
                          std::fabs(bounds.minY()), std::fabs(bounds.maxY())});
  }
  const double tolerance = c.side * 1e-6;
  const RegionIndexScales scales(sizes, magnitude, tolerance);
  RegionLevelIndex index;
  std::size_t missed = 0;
  for (std::size_t added = 0; added < prepared.size(); ++added) {
    std::vector<std::size_t> found;
    index.candidates(added, prepared, scales, found);
    const std::set<std::size_t> candidates(found.begin(), found.end());
    const PreparedBoundary::Reaches addedReaches = prepared[added].reaches(tolerance);
    for (std::size_t existing = 0; existing < added; ++existing) {
      if (mayTake(prepared[existing].reaches(tolerance), addedReaches) &&
          candidates.count(existing) == 0) {
        ++missed;
        ADD_FAILURE() << "region " << existing << " may take region " << added
                      << " but is not a candidate";
        if (missed > 5) return;
      }
    }
    index.file(added, prepared, scales);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, RegionLevelIndexTest,
                         testing::Values(LevelCase{"hundredth", 1e-2, 0}, LevelCase{"unit", 1, 0},
                                         LevelCase{"unitFarOut", 1, 1e6},
                                         LevelCase{"large", 1e7, 0},
                                         LevelCase{"largeFarOut", 1e5, -1e7}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace bvx
