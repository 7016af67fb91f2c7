// Inset: four margins by which a rectangle shrinks (negative margins grow it). With the
// y axis down, minY is the top margin and maxY the bottom one.
#pragma once

#include <cmath>
#include <functional>

#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

struct Inset {
  double minX = 0.0;  // left
  double maxX = 0.0;  // right
  double minY = 0.0;  // top
  double maxY = 0.0;  // bottom

  static const Inset zero;
  static const Inset infinity;
  static const Inset nan;

  constexpr Inset() = default;
  constexpr Inset(double minX, double maxX, double minY, double maxY)
      : minX(minX), maxX(maxX), minY(minY), maxY(maxY) {}
  // The margins named by the sides of a page: top is minY, left minX.
  static constexpr Inset fromEdges(double top, double left, double bottom, double right) {
    return {left, right, top, bottom};
  }

  constexpr bool isZero() const { return minX == 0 && maxX == 0 && minY == 0 && maxY == 0; }
  bool isFinite() const {
    return std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY);
  }
  bool isInfinite() const {
    return std::isinf(minX) || std::isinf(maxX) || std::isinf(minY) || std::isinf(maxY);
  }
  bool isNaN() const {
    return std::isnan(minX) || std::isnan(maxX) || std::isnan(minY) || std::isnan(maxY);
  }

  bool isApproximatelyEqual(const Inset& other,
                            double absoluteTolerance = defaultAbsoluteTolerance) const {
    return bvx::isApproximatelyEqual(minX, other.minX, absoluteTolerance) &&
           bvx::isApproximatelyEqual(maxX, other.maxX, absoluteTolerance) &&
           bvx::isApproximatelyEqual(minY, other.minY, absoluteTolerance) &&
           bvx::isApproximatelyEqual(maxY, other.maxY, absoluteTolerance);
  }

  constexpr bool operator==(const Inset&) const = default;

  void hashInto(Hasher& hasher) const {
    hasher.combine(minX);
    hasher.combine(maxX);
    hasher.combine(minY);
    hasher.combine(maxY);
  }
};

inline constexpr Inset Inset::zero{0, 0, 0, 0};
inline constexpr Inset Inset::infinity{plusInfinity, plusInfinity, plusInfinity, plusInfinity};
inline constexpr Inset Inset::nan{quietNaN, quietNaN, quietNaN, quietNaN};

}  // namespace bvx

template <>
struct std::hash<bvx::Inset> : bvx::Hash {};
