// SVG texts for looking at paths while developing and diagnosing: the filled shape, its
// polylines, its curves raised to cubics, its contours and curves with their measures, its
// command list, its containment tree, and the region tree of the boolean operations. Each
// document shows the path in the rectangle of its bounds, every extent raised to at least 1.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "BvxPath/Path.h"
#include "BvxPath/RegionCollection.h"

namespace bvx {

// The colours the multi-element documents use in turn.
inline constexpr std::array<std::string_view, 19> pathColors{
    "darkblue",      "darkcyan",      "darkgoldenrod", "darkgray",       "darkgreen",
    "darkgrey",      "darkkhaki",     "darkmagenta",   "darkolivegreen", "darkorange",
    "darkorchid",    "darkred",       "darksalmon",    "darkseagreen",   "darkslateblue",
    "darkslategray", "darkslategrey", "darkturquoise", "darkviolet"};

// The colour of the entry at `index` of a run: the list read round and round, so that any
// integer, negative ones included, names a colour.
std::string_view pathColor(long long index);

// Documents of the path filled, of its polylines, and of its lines and cubics.
std::string svg(const Path& path);
std::string svgPolylines(const Path& path);
std::string svgLineCubic(const Path& path);

// "M p L p L p" per polyline of the default flatness.
std::string svgPolylinePathData(const Path& path);
// The commands in M, L, C and Z only: quadratics raised to cubics.
std::string svgLineCubicPathData(const Path& path);
// The commands as they are: M, L, Q, C and Z.
std::string svgDebugCommandPathData(const Path& path);
// The contours level by level of their containment tree, outermost first.
std::string svgDebugContainmentPathData(const Path& path);
// The path followed by the coordinate axes of its bounds grown by a tenth on every side.
std::string svgDebugPathData(const Path& path);
std::vector<std::string> svgDebugContourPathData(const Path& path);
std::vector<std::vector<std::string>> svgDebugCurvePathData(const Path& path);

// The shared debug document of the path.
std::string svgDebug(const Path& path);
// One element per contour, with its closedness, winding, length and bounds.
std::string svgDebugContours(const Path& path);
// One element per curve, with its length and share, bounds and canonical type.
std::string svgDebugCurves(const Path& path);
// One element per command, drawn from the current point.
std::string svgDebugCommands(const Path& path);
// One element per contour, coloured by the contour that encloses it.
std::string svgDebugContainment(const Path& path);

// Nested groups of the region tree: counter-clockwise boundaries stroked green, clockwise
// red, filled with a hue that grows with the depth, holes cut out of their region.
std::string svgDebug(const RegionCollection& regions);

}  // namespace bvx
