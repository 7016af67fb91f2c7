// The exact predicates the sweep decides its orders with. Each first computes its value in
// doubles with a bound on the rounding error, and answers from that when the value is
// farther from zero than the bound (nearly always); only otherwise does it compute the
// value exactly, as an expansion. Signs are -1, 0 or +1.
//
// Edges given as (bottom, top) have bottom.y < top.y: the sweep runs upward.
#pragma once

#include "polygon/PolygonTypes.h"

namespace polygon {

// The unit roundoff of doubles, 2^-53.
inline constexpr double kRoundoff = 1.1102230246251565e-16;

// The bound for a two-by-two determinant of differences, (3 + 16 eps) eps times the sum of
// the terms' magnitudes (Shewchuk's first stage).
inline constexpr double kDeterminantBound = (3.0 + 16.0 * kRoundoff) * kRoundoff;

// The sign of (b - a) x (c - a): +1 when c lies left of the line from a to b. (The filter
// inline: every point of every output ring is tested so.)
int OrientExactly(const Point& a, const Point& b, const Point& c);
inline int Orient(const Point& a, const Point& b, const Point& c) {
  const double left = (b.x - a.x) * (c.y - a.y);
  const double right = (b.y - a.y) * (c.x - a.x);
  const double determinant = left - right;
  const double bound = kDeterminantBound * ((left >= 0 ? left : -left) + (right >= 0 ? right : -right));
  if (determinant > bound) return 1;
  if (-determinant > bound) return -1;
  return OrientExactly(a, b, c);
}

// The sign of x(y) of the line through (bottom, top) minus x: +1 when the point (x, y)
// lies left of the edge.
int CompareLineToX(const Point& bottom, const Point& top, double y, double x);

// The sign of x(y) of line a minus x(y) of line b, for a y within both edges' heights.
int CompareLinesAtY(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop, double y);

// The sign of dx/dy of a minus dx/dy of b: where two edges leave one point upward, the one
// with the smaller value lies left.
int CompareDirections(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop);

// The sign of x(y) of line c minus the x of the crossing of lines a and b, at that
// crossing's height: +1 when the crossing lies left of c. Lines a and b must not be
// parallel; 0 also when c passes through their crossing.
int CompareLineToCrossing(const Point& cBottom, const Point& cTop, const Point& aBottom, const Point& aTop,
                          const Point& bBottom, const Point& bTop);

// The exact stages alone, for the callers that filtered with bounds of their own.
int CompareLinesAtYExactly(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop, double y);

}  // namespace polygon
