// Debug drawings of the value types: path data that shows a point, vector, size,
// rectangle, transform or inset, and a debug document around it.
#pragma once

#include <string>

#include "BvxPrimitive/Inset.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Size.h"
#include "BvxPrimitive/Transform.h"
#include "BvxPrimitive/Vector.h"

namespace bvx {

// Axes of a square around the origin, 1.1 times the larger coordinate on each side, and a
// small circle on the point.
std::string svgDebugPathData(const Point& point);
std::string svgDebug(const Point& point);
// Axes of the same square, and the segment from the origin to the vector's point.
std::string svgDebugPathData(const Vector& vector);
std::string svgDebug(const Vector& vector);
// Dimension lines across the middle and down the middle, with cross ticks inside the ends.
std::string svgDebugPathData(const Size& size);
std::string svgDebug(const Size& size);
// The outline from the stored origin with the signed size, one command a line.
std::string svgDebugPathData(const Rectangle& rectangle);
std::string svgDebug(const Rectangle& rectangle);
// A reference grid of 100 × 100 and the same grid transformed.
std::string svgDebugPathData(const Transform& transform);
std::string svgDebug(const Transform& transform);
// A square four times the largest inset, its four insets as dimension lines, and the square
// before and after the inset.
std::string svgDebugPathData(const Inset& inset);
std::string svgDebug(const Inset& inset);

}  // namespace bvx
