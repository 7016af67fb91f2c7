// SVG documents of the engine: the four kinds of SVG text a value can give, and the shared
// builder that wraps path data into a standalone document with coordinate axes. The debug
// drawings of curves, paths, graphics and value types end in this builder, and the
// multi-path SVG conversion of the command line prints it.
#pragma once

#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BvxPath/Path.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

inline constexpr std::string_view svgXMLVersionTag = "<?xml version=\"1.0\"?>";
inline constexpr std::string_view svgXMLNamespace = "xmlns=\"http://www.w3.org/2000/svg\"";

// The SVG texts a value can give, each a free function found by argument-dependent
// look-up: svgDebug, a document that draws the value for inspection; svgDebugPathData, the
// path data of that drawing; svg, a document of the value itself; svgPathData, the path
// data of the value itself (the text of a "d" attribute).
template <class T>
concept SVGDebugConvertible = requires(const T& value) {
  { svgDebug(value) } -> std::convertible_to<std::string>;
};
template <class T>
concept SVGDebugPathDataConvertible = requires(const T& value) {
  { svgDebugPathData(value) } -> std::convertible_to<std::string>;
};
template <class T>
concept SVGConvertible = SVGDebugConvertible<T> && requires(const T& value) {
  { svg(value) } -> std::convertible_to<std::string>;
};
template <class T>
concept SVGPathDataConvertible = SVGDebugPathDataConvertible<T> && requires(const T& value) {
  { svgPathData(value) } -> std::convertible_to<std::string>;
};

// One drawn path of a document. The texts are copied into their attributes unchanged.
struct StyledPath {
  double strokeWidth = 1.0;
  std::string stroke;
  std::string fill;
  std::string d;
};

// The coordinate axes that cross the rectangle (absent: the 100 × 100 square centred on the
// origin) and tick marks along them, one decade of the rectangle's larger side apart,
// as straight segments: the axes first, then the ticks by increasing coordinate. A
// rectangle that is not finite, or so small or so large that its tick step is no
// positive finite number, gets its axes without ticks.
Path svgCoordinateAxesPath(const std::optional<Rectangle>& viewingRectangle = std::nullopt);

// A document whose view box is the bounds (absent: the union of the entries' path bounds),
// a zero extent raised to 1; then the axes in the axis colour, unless it is exactly "none";
// then one path element per entry. Ends with one line feed.
std::string svg(std::string_view coordinateAxisColor, const std::optional<Rectangle>& bounds,
                std::span<const StyledPath> paths);
// The same with one entry.
std::string svg(std::string_view coordinateAxisColor, double strokeWidth, std::string_view stroke,
                std::string_view fill, const std::optional<Rectangle>& bounds,
                std::string_view pathData);

}  // namespace bvx
