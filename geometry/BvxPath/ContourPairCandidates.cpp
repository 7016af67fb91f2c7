// Widened boxes of contours and the pairs they give. Two contours are tested with the larger
// of their two default tolerances (or the one given), and a meeting the test reports lies
// within a few tolerances of both contours' control points (pieces whose hulls are three
// tolerances apart are dropped unsplit). So each box is the exact extent of the contour's
// points, widened by candidateReach of its own tolerance; any two boxes that stay apart
// then lie farther apart than the reach of the larger tolerance.
#include "BvxPath/ContourPairCandidates.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace bvx {

namespace {

// Tolerances a box is widened by: well beyond the three within which the pair test can
// still report a meeting.
constexpr double candidateReach = 8;
// Ulps of the largest coordinate added to the reach, for contours so small against their
// distance from the origin that their tolerance is below the spacing of the numbers there.
constexpr double roundingReach = 8 * std::numeric_limits<double>::epsilon();

// The least and greatest coordinates of the contour's points, control points included.
BoxIndex::Box pointExtent(const Contour& contour) {
  BoxIndex::Box box{contour.start.x, contour.start.y, contour.start.x, contour.start.y};
  bool nan = contour.start.isNaN();
  const auto extend = [&box, &nan](const Point& point) {
    nan = nan || point.isNaN();
    box.minX = std::min(box.minX, point.x);
    box.minY = std::min(box.minY, point.y);
    box.maxX = std::max(box.maxX, point.x);
    box.maxY = std::max(box.maxY, point.y);
  };
  for (const Contour::Component& component : contour.components) {
    if (component.c0) extend(*component.c0);
    if (component.c1) extend(*component.c1);
    extend(component.p);
  }
  if (nan) box.minX = std::numeric_limits<double>::quiet_NaN();
  return box;
}

}  // namespace

ContourPairCandidates::ContourPairCandidates(const std::vector<Contour>& contours,
                                             std::optional<double> absoluteTolerance)
    : mCount(contours.size()) {
  // A negative or non-finite tolerance widens no box in a way the pair test is bound by.
  if (absoluteTolerance && !(*absoluteTolerance >= 0 && std::isfinite(*absoluteTolerance))) {
    mEveryPair = true;
    return;
  }
  mIsUnbounded.assign(mCount, 0);
  mBoxes.reserve(mCount);
  for (std::size_t i = 0; i < mCount; ++i) {
    const Contour& contour = contours[i];
    BoxIndex::Box box = pointExtent(contour);
    const double tolerance = absoluteTolerance ? *absoluteTolerance
                                               : Contour::intersectionToleranceScale *
                                                     contour.overEstimatedBounds().maxDimension();
    const double magnitude = std::max(
        {std::fabs(box.minX), std::fabs(box.minY), std::fabs(box.maxX), std::fabs(box.maxY)});
    const double reach = candidateReach * tolerance + roundingReach * magnitude;
    box = {box.minX - reach, box.minY - reach, box.maxX + reach, box.maxY + reach};
    if (!(std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) &&
          std::isfinite(box.maxY))) {
      mIsUnbounded[i] = 1;
      mUnbounded.push_back(static_cast<int>(i));
      box.minX = std::numeric_limits<double>::quiet_NaN();  // kept out of the index
    }
    mBoxes.push_back(box);
  }
  mIndex.emplace(mBoxes);
}

const std::vector<int>& ContourPairCandidates::after(int i) {
  mFound.clear();
  const auto from = static_cast<std::size_t>(i) + 1;
  if (mEveryPair || mIsUnbounded[static_cast<std::size_t>(i)]) {
    for (std::size_t j = from; j < mCount; ++j) mFound.push_back(static_cast<int>(j));
    return mFound;
  }
  mIndex->visitOverlapping(mBoxes[static_cast<std::size_t>(i)], [this, i](int j) {
    if (j > i) mFound.push_back(j);
  });
  for (const int j : mUnbounded) {
    if (j > i) mFound.push_back(j);
  }
  std::sort(mFound.begin(), mFound.end());
  return mFound;
}

}  // namespace bvx
