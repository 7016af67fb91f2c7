// Pieces of text that several SVG documents of the engine share: the start of a document,
// view boxes, transform matrices, rectangle extents and the rectangle a shape is shown in.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "BvxPath/Curve.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Transform.h"

namespace bvx::svg_text {

// The XML declaration, a line feed and the svg start tag with the namespace and the view
// box text, followed by a line feed.
std::string documentStart(std::string_view viewBox);

// "minX minY width height" of the rectangle's edges, plain number texts (no snapping of
// tiny values to zero).
std::string viewBoxText(const Rectangle& rectangle);

// "a b c d tx ty", plain number texts separated by spaces.
std::string matrixText(const Transform& transform);

// "(minX: …, minY: …, maxX: …, maxY: …)" of the rectangle's edges, plain number texts.
std::string extentText(const Rectangle& rectangle);

// The rectangle a shape of these bounds is shown in: the same minimum corner, each extent
// raised to at least 1 (a NaN extent becomes 1).
Rectangle displayRectangle(const Rectangle& bounds);

// The case name of a canonical type, with its parameters where it has any:
// "cubicLoop(t: 0.25, u: 0.75)", "cubicCusp(t: 0.5)", "linear".
std::string canonicalTypeText(const Curve::CanonicalType& type);

// Four spaces per level.
std::string indent(std::size_t levels);

// Nested groups, one per transform (outermost first, the first at one level of indent),
// around one path element of the given path data, each closed again, innermost first.
std::string nestedGroups(std::span<const Transform> transforms, const std::string& pathData);

}  // namespace bvx::svg_text
