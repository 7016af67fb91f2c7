// Combining two crossing contours into one: this contour up to its first crossing with
// the other, the other up to the next crossing, and so on. The pieces are spliced by
// position, so the result is continuous only when the crossings come in the same order
// along both contours.
#include <algorithm>

#include "BvxPath/Contour.h"

namespace bvx {

Contour Contour::combined(const Contour& other, const Hierarchy* otherHierarchy,
                          double absoluteTolerance) const {
  const std::vector<Intersection> crossings =
      intersections(other, otherHierarchy, absoluteTolerance);
  std::vector<double> ownParameters;
  std::vector<double> otherParameters;
  ownParameters.reserve(crossings.size());
  otherParameters.reserve(crossings.size());
  // Reversing maps the other contour's parameter u to 1 − u.
  const bool reverseOther = winding() != other.winding();
  for (const Intersection& crossing : crossings) {
    ownParameters.push_back(crossing.t);
    otherParameters.push_back(reverseOther ? 1 - crossing.u : crossing.u);
  }
  const Contour oriented = reverseOther ? other.reversed() : other;
  const std::vector<SplitSegment> ownPieces = split(ownParameters);
  const std::vector<SplitSegment> otherPieces = oriented.split(otherParameters);

  Contour result(start, {});
  const std::size_t count = std::min(ownPieces.size(), otherPieces.size());
  for (std::size_t k = 0; k < count; ++k) {
    const Contour& piece = (k % 2 == 0 ? ownPieces : otherPieces)[k].segment;
    result.components.insert(result.components.end(), piece.components.begin(),
                             piece.components.end());
  }
  return result;
}

}  // namespace bvx
