// The pairs of a path's contours that may meet, found from their boxes, so that a search
// over all pairs runs the exact pair test on these alone and not on the square of the
// contour count. No pair the test could find meeting is left out: each contour's box is
// widened by several times the tolerance its pairs are tested with.
#pragma once

#include <optional>
#include <vector>

#include "BvxPath/BoxIndex.h"
#include "BvxPath/Contour.h"

namespace bvx {

class ContourPairCandidates {
 public:
  // `absoluteTolerance` is the one the pairs are tested with; absent, each pair's own default
  // (Contour::intersections). The contours must outlive this.
  ContourPairCandidates(const std::vector<Contour>& contours,
                        std::optional<double> absoluteTolerance);

  // The contours after contour i that may meet it, ascending. The vector is reused by the
  // next call.
  const std::vector<int>& after(int i);

 private:
  std::size_t mCount;
  // Every pair is a candidate: a tolerance that widens no box soundly.
  bool mEveryPair = false;
  // Contours whose widened box is not finite: candidates of every other contour.
  std::vector<int> mUnbounded;
  std::vector<char> mIsUnbounded;
  std::vector<BoxIndex::Box> mBoxes;
  std::optional<BoxIndex> mIndex;
  std::vector<int> mFound;
};

}  // namespace bvx
