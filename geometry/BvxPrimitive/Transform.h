// Transform: a 2-D affine map of the plane. A point (x, y) maps to
// (a·x + c·y + tx, b·x + d·y + ty): the row vector [x y 1] times the matrix with rows
// [a b 0], [c d 0], [tx ty 1]. Positive angles turn the x axis towards the y axis,
// which on the engine's y-down plane is clockwise on screen.
#pragma once

#include <cmath>
#include <functional>

#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

struct Point;

struct Transform {
  double a = 1.0;
  double b = 0.0;
  double c = 0.0;
  double d = 1.0;
  double tx = 0.0;
  double ty = 0.0;

  static const Transform identity;
  static const Transform nan;

  // The identity.
  constexpr Transform() = default;
  constexpr Transform(double a, double b, double c, double d, double tx, double ty)
      : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

  static constexpr Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static constexpr Transform scaling(double x, double y) { return {x, 0, 0, y, 0, 0}; }
  static Transform rotation(double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    return {cosine, sine, -sine, cosine, 0, 0};
  }
  // Translate by -center, rotate by angle, translate by +center.
  static Transform rotationAbout(const Point& center, double angle);
  static Transform rotationAbout(double centerX, double centerY, double angle);
  // Scale by (x, y) with center fixed.
  static Transform scalingAbout(const Point& center, double x, double y);
  static constexpr Transform scalingAbout(double centerX, double centerY, double x, double y) {
    return {x, 0, 0, y, centerX - x * centerX, centerY - y * centerY};
  }

  // Exact comparisons, -0 counting as 0; a NaN field makes it false.
  constexpr bool isIdentity() const {
    return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0;
  }
  bool isNaN() const {
    return std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d) || std::isnan(tx) ||
           std::isnan(ty);
  }
  bool isFinite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(tx) && std::isfinite(ty);
  }
  bool isInfinite() const {
    return std::isinf(a) || std::isinf(b) || std::isinf(c) || std::isinf(d) || std::isinf(tx) ||
           std::isinf(ty);
  }
  bool isApproximatelyEqual(const Transform& other,
                            double absoluteTolerance = defaultAbsoluteTolerance) const {
    return bvx::isApproximatelyEqual(a, other.a, absoluteTolerance) &&
           bvx::isApproximatelyEqual(b, other.b, absoluteTolerance) &&
           bvx::isApproximatelyEqual(c, other.c, absoluteTolerance) &&
           bvx::isApproximatelyEqual(d, other.d, absoluteTolerance) &&
           bvx::isApproximatelyEqual(tx, other.tx, absoluteTolerance) &&
           bvx::isApproximatelyEqual(ty, other.ty, absoluteTolerance);
  }

  // This transform followed by other: applying the result equals applying this, then other.
  // Every product is evaluated, so a NaN or infinite field can turn a zero term into NaN.
  constexpr Transform concatenating(const Transform& other) const {
    return {a * other.a + b * other.c,
            a * other.b + b * other.d,
            c * other.a + d * other.c,
            c * other.b + d * other.d,
            tx * other.a + ty * other.c + other.tx,
            tx * other.b + ty * other.d + other.ty};
  }
  constexpr void concatenate(const Transform& other) { *this = concatenating(other); }

  // Each builder appends its step after this transform, acting on its output.
  constexpr Transform translatedBy(double x, double y) const {
    return concatenating(translation(x, y));
  }
  constexpr void translateBy(double x, double y) { *this = translatedBy(x, y); }
  Transform rotated(double angle) const { return concatenating(rotation(angle)); }
  void rotate(double angle) { *this = rotated(angle); }
  Transform rotated(const Point& center, double angle) const {
    return concatenating(rotationAbout(center, angle));
  }
  void rotate(const Point& center, double angle) { *this = rotated(center, angle); }
  constexpr Transform scaledBy(double x, double y) const { return concatenating(scaling(x, y)); }
  constexpr void scaleBy(double x, double y) { *this = scaledBy(x, y); }
  Transform scaled(const Point& center, double x, double y) const {
    return concatenating(scalingAbout(center, x, y));
  }
  void scale(const Point& center, double x, double y) { *this = scaled(center, x, y); }

  // The determinant is not tested: a singular transform inverts to infinite or NaN
  // fields, which callers detect with isNaN() or isFinite().
  constexpr Transform inverted() const {
    const double det = a * d - b * c;
    return {
        d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, -(a * ty - b * tx) / det};
  }
  constexpr void invert() { *this = inverted(); }

  // Exact IEEE comparison of the six fields: NaN is unequal to itself, 0 equals -0.
  constexpr bool operator==(const Transform&) const = default;

  void hashInto(Hasher& hasher) const {
    hasher.combine(a);
    hasher.combine(b);
    hasher.combine(c);
    hasher.combine(d);
    hasher.combine(tx);
    hasher.combine(ty);
  }
};

inline constexpr Transform Transform::identity{1, 0, 0, 1, 0, 0};
inline constexpr Transform Transform::nan{quietNaN, quietNaN, quietNaN,
                                          quietNaN, quietNaN, quietNaN};

}  // namespace bvx

template <>
struct std::hash<bvx::Transform> : bvx::Hash {};
