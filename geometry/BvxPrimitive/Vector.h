// Vector: a displacement or direction in the plane, two doubles. Angles are radians of
// atan2(y, x), so with the y axis down increasing angles turn clockwise on screen.
#pragma once

#include <cmath>
#include <functional>

#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Tolerance.h"
#include "BvxPrimitive/Transform.h"

namespace bvx {

struct Vector {
  double x = 0.0;
  double y = 0.0;

  static const Vector zero;
  static const Vector infinity;
  static const Vector nan;

  constexpr Vector() = default;
  constexpr Vector(double x, double y) : x(x), y(y) {}
  constexpr explicit Vector(const Point& point) : x(point.x), y(point.y) {}
  // The displacement to - from.
  constexpr Vector(const Point& from, const Point& to) : x(to.x - from.x), y(to.y - from.y) {}

  // (magnitude·cos direction, magnitude·sin direction); a negative magnitude points the
  // other way.
  static Vector fromPolar(double magnitude, double direction) {
    const double cosine = std::cos(direction);
    const double sine = std::sin(direction);
    return {magnitude * cosine, magnitude * sine};
  }

  constexpr bool isZero() const { return x == 0 && y == 0; }
  bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
  bool isInfinite() const { return std::isinf(x) || std::isinf(y); }
  bool isNaN() const { return std::isnan(x) || std::isnan(y); }

  double magnitude() const { return std::sqrt(x * x + y * y); }
  // No guard: the zero vector gives (NaN, NaN), an infinite component NaN components.
  Vector normalized() const {
    const double reciprocal = 1 / std::sqrt(x * x + y * y);
    return {x * reciprocal, y * reciprocal};
  }
  void normalize() { *this = normalized(); }
  // atan2(y, x): (1, 0) gives 0, (0, 1) gives π/2, (−1, 0) gives π, (−1, −0) gives −π.
  double direction() const { return std::atan2(y, x); }

  constexpr Vector scaled(double factor) const { return {x * factor, y * factor}; }
  constexpr void scale(double factor) { *this = scaled(factor); }
  constexpr Vector adding(double dx, double dy) const { return {x + dx, y + dy}; }
  constexpr void add(double dx, double dy) { *this = adding(dx, dy); }
  constexpr Vector adding(const Vector& other) const { return {x + other.x, y + other.y}; }
  constexpr void add(const Vector& other) { *this = adding(other); }
  constexpr Vector subtracting(double dx, double dy) const { return {x - dx, y - dy}; }
  constexpr void subtract(double dx, double dy) { *this = subtracting(dx, dy); }
  constexpr Vector subtracting(const Vector& other) const { return {x - other.x, y - other.y}; }
  constexpr void subtract(const Vector& other) { *this = subtracting(other); }
  constexpr double dot(const Vector& other) const { return x * other.x + y * other.y; }
  // t·other + (1 − t)·self per component.
  constexpr Vector interpolated(const Vector& other, double t) const {
    return {t * other.x + (1 - t) * x, t * other.y + (1 - t) * y};
  }
  constexpr void interpolate(const Vector& other, double t) { *this = interpolated(other, t); }

  // The tolerance is required: vectors have no natural default scale.
  bool isApproximatelyEqual(const Vector& other, double absoluteTolerance) const {
    return bvx::isApproximatelyEqual(x, other.x, absoluteTolerance) &&
           bvx::isApproximatelyEqual(y, other.y, absoluteTolerance);
  }

  // The point formula, translation included.
  constexpr Vector transformed(const Transform& t) const {
    return {t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
  }
  constexpr void transform(const Transform& t) { *this = transformed(t); }

  constexpr bool operator==(const Vector&) const = default;

  void hashInto(Hasher& hasher) const {
    hasher.combine(x);
    hasher.combine(y);
  }
};

inline constexpr Vector Vector::zero{0, 0};
inline constexpr Vector Vector::infinity{plusInfinity, plusInfinity};
inline constexpr Vector Vector::nan{quietNaN, quietNaN};

constexpr Point::Point(const Vector& vector) : x(vector.x), y(vector.y) {}
constexpr Point Point::offsetBy(const Vector& vector) const { return {x + vector.x, y + vector.y}; }
constexpr void Point::offsetWith(const Vector& vector) { *this = offsetBy(vector); }

}  // namespace bvx

template <>
struct std::hash<bvx::Vector> : bvx::Hash {};
