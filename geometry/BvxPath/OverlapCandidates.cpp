// The widened boxes of the paths, and the tree over them.
#include "BvxPath/OverlapCandidates.h"

#include <cmath>
#include <limits>

namespace bvx {

namespace {

// Tolerances each box is widened by on every side: twice the one overlaps() widens by.
constexpr double boxToleranceReach = 4;
// Ulps of the largest coordinate added, for paths so small against their distance from
// the origin that their tolerance is below the spacing of the numbers there.
constexpr double boxRoundingReach = 8 * std::numeric_limits<double>::epsilon();

}  // namespace

OverlapCandidates::OverlapCandidates(std::span<const Path> paths)
    : mPaths(paths), mIsUnbounded(paths.size(), 0) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  mBoxes.reserve(paths.size());
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const Path& path = paths[k];
    if (path.isEmpty()) {
      mBoxes.push_back({nan, nan, nan, nan});
      continue;
    }
    const Rectangle& b = path.bounds();
    const double magnitude = std::max(
        {std::fabs(b.minX()), std::fabs(b.minY()), std::fabs(b.maxX()), std::fabs(b.maxY())});
    const double reach = boxToleranceReach * Path::intersectionDefaultTolerance({path}) +
                         boxRoundingReach * magnitude;
    const BoxIndex::Box box{b.minX() - reach, b.minY() - reach, b.maxX() + reach, b.maxY() + reach};
    if (std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) &&
        std::isfinite(box.maxY)) {
      mBoxes.push_back(box);
    } else {
      // Not finite: overlaps() decides with every other path.
      mBoxes.push_back({nan, nan, nan, nan});
      mUnbounded.push_back(k);
      mIsUnbounded[k] = 1;
    }
  }
  mIndex.emplace(mBoxes);
}

bool OverlapCandidates::mayMeet(std::size_t i, std::size_t j) const {
  if (mPaths[i].isEmpty() || mPaths[j].isEmpty()) return false;
  if (mIsUnbounded[i] || mIsUnbounded[j]) return true;
  return mBoxes[i].overlaps(mBoxes[j]);
}

}  // namespace bvx
