// Rounded points the sweep puts into its output: where an edge meets a scanline, and where
// two edges cross inside a scanbeam. Both are computed in double-double arithmetic from the
// edges' exact end points, so that the doubles returned are, but for rare ties, the ones
// nearest the exact point: crossings that coincide exactly (three edges through one point)
// give one point.
#pragma once

#include "polygon/PolygonTypes.h"

namespace polygon {

// The x of the line through (bottom, top) at y (bottom.y <= y <= top.y), within the
// edge's x range.
double LineXAtY(const Point& bottom, const Point& top, double y);

// The crossing of the lines through two edges, which must not be parallel; it is then
// moved into the box [xLow, xHigh] x [yLow, yHigh] where the sweep found it, when it
// rounded out of it.
struct CrossingBox {
  double xLow, xHigh, yLow, yHigh;
};
Point CrossingOf(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop,
                 const CrossingBox& box);

// The same without the processor's fused multiply-add, which CrossingOf uses where there is
// one: the same bits either way (each exact product is exact both ways).
Point CrossingOfBySplitting(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop,
                            const CrossingBox& box);

// The parameter of p along the edge from `from` to `to` (0 at `from`, 1 at `to`), measured
// along the axis the edge spans more of, within [0, 1]; exactly 0 or 1 at the ends.
double ParameterAlong(const Point& from, const Point& to, const Point& p);

}  // namespace polygon
