// The two decisions the judge's topology rests on, exact for every pair of finite doubles:
// on which side of a line a point lies, and where two segments that cross properly cross
// (its x, a rational). A long double filter answers when its error bound allows; GMP's
// rationals answer the rest.
#pragma once

#include <gmpxx.h>

#include "region_judge/PathText.h"

namespace region_judge {

// The sign of (b - a) x (c - a): +1 when c lies left of the line from a to b (counter-
// clockwise in axes with y up), -1 right of it, 0 on it.
int Orientation(const Point& a, const Point& b, const Point& c);

// The exact value of (b - a) x (c - a).
mpq_class ExactOrientationValue(const Point& a, const Point& b, const Point& c);

// The x where segment p1 p2 crosses segment p3 p4, which must cross properly (each
// strictly straddles the other's line): an estimate with a bound on its error, infinite
// when the estimate cannot be trusted, and the exact value on request.
struct CrossingAbscissa {
  long double estimate = 0;
  long double error = 0;
};
CrossingAbscissa EstimateCrossingX(const Point& p1, const Point& p2, const Point& p3, const Point& p4);
mpq_class ExactCrossingX(const Point& p1, const Point& p2, const Point& p3, const Point& p4);

// The estimate held within the x range that both segments span, where the crossing lies:
// its bound is always finite, and never wider than that range. Where the estimate cannot
// place the crossing within that range, the exact value rounded to a double stands for
// it. The slabs are measured at these values, not at the exact ones: an error of d in a
// crossing's x moves the areas by some d squared times the difference of the slopes.
CrossingAbscissa BoundedCrossingX(const Point& p1, const Point& p2, const Point& p3, const Point& p4);

}  // namespace region_judge
