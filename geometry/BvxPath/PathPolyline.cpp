// Flattening a path into polylines, one per contour, for outputs that take straight
// segments only.
#include "BvxPath/Path.h"

namespace bvx {

std::vector<std::vector<Point>> Path::polylines(std::optional<double> flatness) const {
  std::vector<std::vector<Point>> result;
  result.reserve(mContours.size());
  for (const Contour& contour : mContours) result.push_back(contour.polyline(flatness));
  return result;
}

}  // namespace bvx
