// Curves replaced by chords with a stated bound, and the measures of the polygons that
// result. Every chord of a flattened curve lies within `bound` of the curve and the curve
// within `bound` of its chords: the bound is the control polygon's, max |second
// difference| times n(n - 1) / 8 for degree n, which holds for the whole parameter range
// (the curve and the chord's linear parameterization never part by more), halved
// adaptively until it is met. Only where the bound falls below the rounding of the
// curve's own coordinates (some 2^-48 of their magnitude) is it met to that rounding.
#pragma once

#include <optional>
#include <vector>

#include "region_judge/PathText.h"

namespace region_judge {

// A closed polygon: the last point joins the first.
struct Ring {
  std::vector<Point> points;
};

using Rings = std::vector<Ring>;

struct Box {
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;
};

// Every subpath as one closed ring (an open one is closed by a chord, as a fill closes
// it); repeated points are dropped.
Rings FlattenShape(const PathShape& shape, double bound);

// The distance within which a cubic (quadratic) stays of the chord from its first to its
// last point, from its control points.
double CubicChordDeviationBound(const Point& p0, const Point& p1, const Point& p2, const Point& p3);
double QuadraticChordDeviationBound(const Point& p0, const Point& p1, const Point& p2);

// Total length of the rings' edges, their closing edges included.
double Perimeter(const Rings& rings);
// The box of the shape's points, control points included; none for an empty shape.
std::optional<Box> ShapeBox(const PathShape& shape);
// The larger side of a box.
double Extent(const Box& box);
// The largest coordinate magnitude of a box.
double Magnitude(const Box& box);
Box Join(const Box& a, const Box& b);

}  // namespace region_judge
