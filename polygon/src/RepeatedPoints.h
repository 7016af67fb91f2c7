// The points that two places of the sweep gave the answer. Rings can be left along one
// edge in opposite directions only where rounding put two crossings (or a crossing and a
// point of a scanline) on one point, at one end of that edge at least: two lines through
// both ends would be one line. That is rare, and the search for such edges looks at those
// points alone.
#pragma once

#include <bit>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "polygon/PolygonTypes.h"

namespace polygon {

class RepeatedPoints {
 public:
  void Add(const Point& p) { mPoints.push_back(p); }
  bool Any() const { return !mPoints.empty(); }
  // Once all are added: sorts them for Contains.
  void Seal();
  bool Contains(const Point& p) const { return mFilter[FilterBitOf(p.y)] && Listed(p); }

 private:
  static constexpr size_t kFilterBits = 4096;
  static size_t FilterBitOf(double y) {
    // (+ 0.0 makes -0 and 0, equal as coordinates, one key.)
    return static_cast<size_t>((std::bit_cast<std::uint64_t>(y + 0.0) * 0x9e3779b97f4a7c15ULL) >> 52);
  }
  bool Listed(const Point& p) const;

  std::vector<Point> mPoints;
  // By the points' heights: most points of the rings are told apart by one bit.
  std::bitset<kFilterBits> mFilter;
};

}  // namespace polygon
