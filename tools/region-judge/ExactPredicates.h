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
// it, with a bound of a unit in its last place.
CrossingAbscissa BoundedCrossingX(const Point& p1, const Point& p2, const Point& p3, const Point& p4);

// Where the slabs are measured at the crossing: `bounded` (BoundedCrossingX's answer)
// held between the two doubles nearest the exact crossing on either side, which the bound
// decides where no double lies within it and the rationals otherwise. So the stand-in
// keeps its order with every double, and a crossing's never passes an edge's end however
// wide its bound (an estimate that passed an end would measure the slab before it with
// the ended edge held at its end, the heights of a sliver made a wedge as wide as the
// slab); and it lies no further from the crossing than the estimate does.
long double CrossingStandIn(const Point& p1, const Point& p2, const Point& p3, const Point& p4,
                            const CrossingAbscissa& bounded);

}  // namespace region_judge
