// A sorted list of points behind a filter by their heights.
#include "RepeatedPoints.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace polygon {

namespace {

constexpr auto kLowerPoint = [](const Point& a, const Point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };

size_t FilterBitOf(double y, size_t bits) {
  // (+ 0.0 makes -0 and 0, equal as coordinates, one key.)
  const std::uint64_t mixed = std::bit_cast<std::uint64_t>(y + 0.0) * 0x9e3779b97f4a7c15ULL;
  return static_cast<size_t>(mixed >> 52) % bits;
}

}  // namespace

void RepeatedPoints::Seal() {
  std::sort(mPoints.begin(), mPoints.end(), kLowerPoint);
  mPoints.erase(std::unique(mPoints.begin(), mPoints.end()), mPoints.end());
  for (const Point& p : mPoints) mFilter.set(FilterBitOf(p.y, kFilterBits));
}

bool RepeatedPoints::Contains(const Point& p) const {
  if (!mFilter.test(FilterBitOf(p.y, kFilterBits))) return false;
  return std::binary_search(mPoints.begin(), mPoints.end(), p, kLowerPoint);
}

}  // namespace polygon
