// Intersection of two lines or segments given by point pairs.
#include "BvxPrimitive/Point.h"

namespace bvx {

std::optional<Point> Point::intersectionOf(const Point& a0, const Point& a1, const Point& b0,
                                           const Point& b1, bool asSegments) {
  const double den = (a0.x - a1.x) * (b0.y - b1.y) - (a0.y - a1.y) * (b0.x - b1.x);
  // Exactly zero only: parallel lines, coincident lines or a degenerate pair. A NaN
  // denominator goes on and yields NaN coordinates (or none for segments).
  if (den == 0) return std::nullopt;
  const double t = ((a0.x - b0.x) * (b0.y - b1.y) - (a0.y - b0.y) * (b0.x - b1.x)) / den;
  const Point candidate{a0.x + t * (a1.x - a0.x), a0.y + t * (a1.y - a0.y)};
  if (!asSegments) return candidate;
  const double u = -((a0.x - a1.x) * (a0.y - b0.y) - (a0.y - a1.y) * (a0.x - b0.x)) / den;
  // Written so that a NaN t or u fails the test.
  if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return candidate;
  return std::nullopt;
}

}  // namespace bvx
