// Point: a position in the plane, two doubles without a unit. The y axis points down.
#pragma once

#include <cmath>
#include <functional>
#include <optional>

#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Tolerance.h"
#include "BvxPrimitive/Transform.h"

namespace bvx {

struct Vector;

struct Point {
  double x = 0.0;
  double y = 0.0;

  static const Point zero;
  static const Point infinity;
  static const Point nan;

  constexpr Point() = default;
  constexpr Point(double x, double y) : x(x), y(y) {}
  constexpr explicit Point(const Vector& vector);

  // Where the line through a0 and a1 meets the line through b0 and b1; with asSegments,
  // only a meeting within both segments, end points included. None when the lines are
  // parallel (an exactly zero denominator: there is no tolerance).
  static std::optional<Point> intersectionOf(const Point& a0, const Point& a1, const Point& b0,
                                             const Point& b1, bool asSegments);

  constexpr bool isZero() const { return x == 0 && y == 0; }
  bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
  bool isInfinite() const { return std::isinf(x) || std::isinf(y); }
  bool isNaN() const { return std::isnan(x) || std::isnan(y); }

  constexpr Point offsetBy(double dx, double dy) const { return {x + dx, y + dy}; }
  constexpr Point offsetBy(const Point& other) const { return {x + other.x, y + other.y}; }
  constexpr Point offsetBy(const Vector& vector) const;
  constexpr void offsetWith(double dx, double dy) { *this = offsetBy(dx, dy); }
  constexpr void offsetWith(const Point& other) { *this = offsetBy(other); }
  constexpr void offsetWith(const Vector& vector);

  constexpr Point scaled(double factor) const { return {x * factor, y * factor}; }
  constexpr void scale(double factor) { *this = scaled(factor); }

  // Plain square root of the sum of squares (no hypot), so results match the
  // arithmetic written out.
  double distance(const Point& other) const {
    const double dy = other.y - y;
    const double dx = other.x - x;
    return std::sqrt(dy * dy + dx * dx);
  }

  // t·other + (1 − t)·self per coordinate, in exactly that form: t = 0 gives self and
  // t = 1 gives other exactly. Returns a new point; self is unchanged.
  [[nodiscard]] constexpr Point interpolate(const Point& other, double t) const {
    return {t * other.x + (1 - t) * x, t * other.y + (1 - t) * y};
  }

  // Each coordinate tested alone (not a Euclidean distance).
  bool isApproximatelyEqual(const Point& other,
                            double absoluteTolerance = defaultAbsoluteTolerance) const {
    return bvx::isApproximatelyEqual(x, other.x, absoluteTolerance) &&
           bvx::isApproximatelyEqual(y, other.y, absoluteTolerance);
  }

  constexpr Point transformed(const Transform& t) const {
    return {t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
  }
  constexpr void transform(const Transform& t) { *this = transformed(t); }

  // Exact IEEE comparison: NaN is unequal to itself, 0 equals -0.
  constexpr bool operator==(const Point&) const = default;

  void hashInto(Hasher& hasher) const {
    hasher.combine(x);
    hasher.combine(y);
  }
};

inline constexpr Point Point::zero{0, 0};
inline constexpr Point Point::infinity{plusInfinity, plusInfinity};
inline constexpr Point Point::nan{quietNaN, quietNaN};

}  // namespace bvx

template <>
struct std::hash<bvx::Point> : bvx::Hash {};

// The members that take a Vector are defined with Vector.
#include "BvxPrimitive/Vector.h"
