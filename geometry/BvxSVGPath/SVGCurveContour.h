// The SVG texts of curves and contours: a plain document of the shape, debug path data and
// documents that add coordinate axes, anchor points and control points, a drawing of a
// contour's bounding hierarchy, and the text descriptions.
#pragma once

#include <string>

#include "BvxPath/Contour.h"
#include "BvxPath/Curve.h"

namespace bvx {

// The shape in the rectangle of its bounds, every extent raised to at least 1.
std::string svg(const Curve& curve);
std::string svg(const Contour& contour);

// The control polygon of a quadratic or cubic with a circle on each control point; empty
// for other curves.
std::string svgDebugControlFrame(const Curve& curve);
// A circle on each end point (one for a point curve); empty for an invalid curve.
std::string svgDebugAnchorPoints(const Curve& curve);
// Axes around the control points, the curve, its control frame and its anchors.
std::string svgDebugPathData(const Curve& curve);
// A document of the curve with its axes, type, anchors and control points; an invalid
// curve gets an empty drawing that names its type.
std::string svgDebug(const Curve& curve);

// Axes around the bounds grown by a tenth on every side, then the contour.
std::string svgDebugPathData(const Contour& contour);
std::string svgDebug(const Contour& contour);
// For each curve its data, control frame and anchors.
std::string svgDebugCurvePathData(const Contour& contour);
// The curve elements of the contour alone as a path.
std::string svgDebugCurves(const Contour& contour);
// The boxes of the bounding hierarchy as nested groups, a colour per level, and each curve
// in the colour of the group that holds it.
std::string svgDebugBoundingHierarchy(const Contour& contour);

// The path data.
std::string description(const Curve& curve);
std::string description(const Contour& contour);
// "canonicalType = …, length = …, bounds = …".
std::string debugDescription(const Curve& curve);
// "start = (…), end = (…), isClosed = …, length = …, bounds = …".
std::string debugDescription(const Contour& contour);

}  // namespace bvx
