// Size: an extent in the plane, two signed doubles. Negative extents are kept as given;
// a rectangle gives them their meaning (it extends from its origin the other way).
#pragma once

#include <cmath>
#include <functional>

#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Tolerance.h"
#include "BvxPrimitive/Transform.h"

namespace bvx {

struct Size {
  double width = 0.0;
  double height = 0.0;

  static const Size zero;
  static const Size infinity;
  static const Size nan;

  constexpr Size() = default;
  constexpr Size(double width, double height) : width(width), height(height) {}

  constexpr bool isZero() const { return width == 0 && height == 0; }
  // An extent of exactly 0 (either sign); a negative extent is not empty.
  constexpr bool isEmpty() const { return width == 0 || height == 0; }
  bool isFinite() const { return std::isfinite(width) && std::isfinite(height); }
  bool isInfinite() const { return std::isinf(width) || std::isinf(height); }
  bool isNaN() const { return std::isnan(width) || std::isnan(height); }

  constexpr Size increasedBy(double dx, double dy) const { return {width + dx, height + dy}; }
  constexpr void increaseBy(double dx, double dy) { *this = increasedBy(dx, dy); }
  constexpr Size decreasedBy(double dx, double dy) const { return {width - dx, height - dy}; }
  constexpr void decreaseBy(double dx, double dy) { *this = decreasedBy(dx, dy); }
  constexpr Size increased(const Size& other) const {
    return {width + other.width, height + other.height};
  }
  constexpr void increase(const Size& other) { *this = increased(other); }
  constexpr Size decreased(const Size& other) const {
    return {width - other.width, height - other.height};
  }
  constexpr void decrease(const Size& other) { *this = decreased(other); }
  constexpr Size scaled(double factor) const { return {width * factor, height * factor}; }
  constexpr void scale(double factor) { *this = scaled(factor); }

  bool isApproximatelyEqual(const Size& other,
                            double absoluteTolerance = defaultAbsoluteTolerance) const {
    return bvx::isApproximatelyEqual(width, other.width, absoluteTolerance) &&
           bvx::isApproximatelyEqual(height, other.height, absoluteTolerance);
  }

  // The linear part only: a size has no position to translate.
  constexpr Size transformed(const Transform& t) const {
    return {t.a * width + t.c * height, t.b * width + t.d * height};
  }
  constexpr void transform(const Transform& t) { *this = transformed(t); }

  constexpr bool operator==(const Size&) const = default;

  void hashInto(Hasher& hasher) const {
    hasher.combine(width);
    hasher.combine(height);
  }
};

inline constexpr Size Size::zero{0, 0};
inline constexpr Size Size::infinity{plusInfinity, plusInfinity};
inline constexpr Size Size::nan{quietNaN, quietNaN};

}  // namespace bvx

template <>
struct std::hash<bvx::Size> : bvx::Hash {};
