// A number that orders directions as their angles atan2(y, x) do, made without a call into
// the maths library: a node's entries are sorted by direction, and the angle itself is never
// read. The key runs over [-2, 2] as the angle runs over [-π, π]: the direction's x over
// |x| + |y| measures it within each half plane, the sign of y (negative zero included, as
// atan2 reads it) picks the half.
#pragma once

#include <cmath>

#include "BvxPrimitive/Vector.h"

namespace bvx {

inline double directionKey(const Vector& v) {
  const double size = std::fabs(v.x) + std::fabs(v.y);
  // No direction at all: the key of the angle atan2 gives it, 0 or, for x = -0, ±π.
  if (size == 0) return std::signbit(v.x) ? std::copysign(2.0, v.y) : 0.0;
  // 1 - x/size is never negative: y's sign goes onto it without a branch.
  return std::copysign(1 - v.x / size, v.y);
}

// A direction of the key, scaled so that |x| + |y| = 1. A NaN key gives NaN.
inline Vector directionOfKey(double key) {
  const double x = 1 - std::fabs(key);
  return Vector(x, std::copysign(1 - std::fabs(x), key));
}

// Whether the directions of two keys lie closer than an angle whose squared tangent is
// given (below a right angle): no NaN key is close to any.
inline bool keysWithinAngle(double a, double b, double squaredTangent) {
  const Vector u = directionOfKey(a);
  const Vector v = directionOfKey(b);
  const double dot = u.x * v.x + u.y * v.y;
  const double cross = u.x * v.y - u.y * v.x;
  // Both tests are made: which one fails follows the drawing, not a pattern a branch learns.
  return (dot > 0) & (cross * cross < squaredTangent * (dot * dot));
}

}  // namespace bvx
