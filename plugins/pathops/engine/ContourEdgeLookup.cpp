#include "ContourEdgeLookup.h"

#include <algorithm>

namespace {
// The grid and the slices over a contour's edges cost about a tree query per this many
// edges, and save most of one per question: they are made once the contour has been
// asked that many times, and at least kFewestAskedBeforeListing.
constexpr size_t kEdgesPerQuestionListed = 8;
constexpr size_t kFewestAskedBeforeListing = 64;
}  // namespace

ContourEdgeLookup::ContourEdgeLookup(const PathEdgeIndex& index, uint32_t contour) : mIndex(index), mContour(contour) {
  const auto [first, last] = index.EdgesOf(contour);
  mTree.BuildInGivenOrder(&index.BoxOf(first), last - first);
  mAskedBeforeListing = std::max<size_t>(kFewestAskedBeforeListing, (last - first) / kEdgesPerQuestionListed);
}

void ContourEdgeLookup::List() {
  const auto [first, last] = mIndex.EdgesOf(mContour);
  mBoxes.assign(&mIndex.BoxOf(first), &mIndex.BoxOf(first) + (last - first));
  // (A grid is made only over finite boxes, whose spans the slices then read right.)
  if (!mGrid.Build(mBoxes)) {
    mBoxes.clear();
    return;
  }
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  mWithinExactRange = true;
  for (const BoxIndex::Box& b : mBoxes) {
    minX = std::min(minX, b.minX), minY = std::min(minY, b.minY);
    maxX = std::max(maxX, b.maxX), maxY = std::max(maxY, b.maxY);
    mWithinExactRange = mWithinExactRange && WithinExactOrientationRange(b);
  }
  mRows.Build(mBoxes, &BoxIndex::Box::minY, &BoxIndex::Box::maxY, minY, maxY);
  mColumns.Build(mBoxes, &BoxIndex::Box::minX, &BoxIndex::Box::maxX, minX, maxX);
  mGridded = true;
}
