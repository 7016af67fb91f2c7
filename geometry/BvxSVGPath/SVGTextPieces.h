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

// A document of elements in the rectangle of the bounds, every extent raised to at least
// 1, written "minX,minY,width,height"; it ends with "</svg>" and a line feed.
std::string framedElements(const Rectangle& bounds, const std::string& elements);
// One path element: the start tag opening the data, the data on its own line (eight spaces
// in), and the closing of the tag.
std::string pathElement(std::string_view stroke, std::string_view fill, const std::string& data);

// A document of one shape in the rectangle of its bounds: one path element stroked
// "darkgray" with the fill.
std::string shapeDocument(const Rectangle& bounds, std::string_view fill,
                          const std::string& pathData);

// Four spaces per level.
std::string indent(std::size_t levels);

// Nested groups, one per transform (outermost first, the first at one level of indent),
// around one path element of the given path data, each closed again, innermost first.
std::string nestedGroups(std::span<const Transform> transforms, const std::string& pathData);

}  // namespace bvx::svg_text
