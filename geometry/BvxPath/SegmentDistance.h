// Euclidean distances between points and straight segments, in plain floating point: for
// searches that only need to know whether two things lie within a generous reach of each
// other, where an error of a few ulps of the coordinates does not matter.
#pragma once

#include <algorithm>
#include <cmath>

#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Vector.h"

namespace bvx {

// The distance from p to the segment from a to b (a point when a equals b).
inline double pointSegmentDistance(const Point& p, const Point& a, const Point& b) {
  const Vector along(a, b);
  const double lengthSquared = along.dot(along);
  const Vector toPoint(a, p);
  if (!(lengthSquared > 0)) return toPoint.magnitude();
  const double t = std::clamp(toPoint.dot(along) / lengthSquared, 0.0, 1.0);
  return Vector(Point(a.x + t * along.x, a.y + t * along.y), p).magnitude();
}

// The distance between the segments a0-a1 and b0-b1: 0 where they cross, else the least
// distance from an end of one to the other.
inline double segmentDistance(const Point& a0, const Point& a1, const Point& b0, const Point& b1) {
  const auto side = [](const Point& from, const Point& to, const Point& p) {
    const Vector along(from, to);
    const Vector toPoint(from, p);
    return along.x * toPoint.y - along.y * toPoint.x;
  };
  const double b0Side = side(a0, a1, b0);
  const double b1Side = side(a0, a1, b1);
  const double a0Side = side(b0, b1, a0);
  const double a1Side = side(b0, b1, a1);
  if (((b0Side < 0 && b1Side > 0) || (b0Side > 0 && b1Side < 0)) &&
      ((a0Side < 0 && a1Side > 0) || (a0Side > 0 && a1Side < 0))) {
    return 0;
  }
  return std::min({pointSegmentDistance(a0, b0, b1), pointSegmentDistance(a1, b0, b1),
                   pointSegmentDistance(b0, a0, a1), pointSegmentDistance(b1, a0, a1)});
}

}  // namespace bvx
