// Text forms of the value types: the compact SVG forms written inside SVG texts and
// read back leniently, and the descriptions used wherever a value becomes text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "BvxPrimitive/Inset.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Size.h"
#include "BvxPrimitive/Transform.h"
#include "BvxPrimitive/Vector.h"

namespace bvx {

// Numbers through the number writer svgString(double), joined by single commas:
// "x,y"; "width,height"; "minX,minY,width,height" (the standardised edges of a
// rectangle); "minX,maxX,minY,maxY" (an inset's stored order);
// "matrix(a,b,c,d,tx,ty)".
std::string svgString(const Point& point);
std::string svgString(const Vector& vector);
std::string svgString(const Size& size);
std::string svgString(const Rectangle& rectangle);
std::string svgString(const Inset& inset);
std::string svgString(const Transform& transform);

// Lenient readers: whitespace anywhere is removed, the rest split at commas, empty
// pieces and pieces that are not numbers skipped; exactly 2 (point, vector, size) or
// 4 (rectangle, inset) numbers must remain. A rectangle is built with
// Rectangle::fromMinimum, so negative extents become positive.
std::optional<Point> pointFromSVGString(std::string_view text);
std::optional<Vector> vectorFromSVGString(std::string_view text);
std::optional<Size> sizeFromSVGString(std::string_view text);
std::optional<Rectangle> rectangleFromSVGString(std::string_view text);
std::optional<Inset> insetFromSVGString(std::string_view text);
// One SVG transform function: matrix, translate, scale, rotate (degrees, optionally
// about a centre), skewX or skewY.
std::optional<Transform> transformFromSVGString(std::string_view text);

// Descriptions, with plainNumberText numbers (no zero tolerance):
// "(x,y)", "((x,y),(width,height))" from the stored fields, "(a,b,c,d,tx,ty)",
// "(|-(minX)-(maxX)-|,|-(minY)-(maxY)-|)".
std::string description(const Point& point);
std::string description(const Vector& vector);
std::string description(const Size& size);
std::string description(const Rectangle& rectangle);
std::string description(const Inset& inset);
std::string description(const Transform& transform);

// "x = 1.5, y = -2.0"; a rectangle shows its standardised edges "(x: minX-maxX, y: minY-maxY)".
std::string debugDescription(const Point& point);
std::string debugDescription(const Vector& vector);
std::string debugDescription(const Size& size);
std::string debugDescription(const Rectangle& rectangle);
std::string debugDescription(const Inset& inset);
std::string debugDescription(const Transform& transform);

}  // namespace bvx
