// A sorted list of points behind a filter by their heights.
#include "RepeatedPoints.h"

#include <algorithm>

namespace polygon {

namespace {

constexpr auto kLowerPoint = [](const Point& a, const Point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };

}  // namespace

void RepeatedPoints::Seal() {
  std::sort(mPoints.begin(), mPoints.end(), kLowerPoint);
  mPoints.erase(std::unique(mPoints.begin(), mPoints.end()), mPoints.end());
  for (const Point& p : mPoints) mFilter.set(FilterBitOf(p.y));
}

bool RepeatedPoints::Listed(const Point& p) const {
  return std::binary_search(mPoints.begin(), mPoints.end(), p, kLowerPoint);
}

}  // namespace polygon
