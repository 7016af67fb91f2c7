// SVG path data (the text of an SVG "d" attribute), the one text form of curves,
// contours and paths: every curve, contour and path argument of a command is read here
// and every such result written here.
#pragma once

#include <string>
#include <string_view>

#include "BvxPath/Contour.h"
#include "BvxPath/Curve.h"
#include "BvxPath/Path.h"
#include "BvxPrimitive/Point.h"

namespace bvx {

// Reads path data of any kind: all twenty command letters, relative forms, implicit
// repetition and elliptical arcs. Never fails: reading stops at the first fault and the
// geometry read up to it, the contour under construction included, is the result. One
// pass over the text.
Path pathFromSVGPathData(std::string_view text);

// Appends an elliptical arc from the contour's end to `end` as cubic pieces of at most a
// quarter turn each, the last ending exactly at `end`. A zero radius gives a straight
// segment; an arc that ends where it starts, with both radii nonzero, adds nothing.
// Radii too small to reach `end` are scaled up until they do. The rotation is in radians.
void appendCubicCurvesApproximatingEllipseArc(const Point& end, double xRadius, double yRadius,
                                              double rotation, bool largeArc, bool positiveSweep,
                                              Contour& contour);

// Absolute, upper-case commands only ("M", "L", "Q", "C", "Z"); coordinates as
// "x,y" with the number writer of svgString(double). A curve or component with a second
// control point and no first writes nothing.
std::string svgPathData(const Curve& curve);
// Ends in " Z" when the contour is closed; a contour without components always is.
std::string svgPathData(const Contour& contour);
// The contours' texts joined by single spaces; empty for a path without contours.
std::string svgPathData(const Path& path);

// The text description of a path: its path data.
std::string description(const Path& path);
// "contours = <count> values, bounds = <bounds description>".
std::string debugDescription(const Path& path);

}  // namespace bvx
