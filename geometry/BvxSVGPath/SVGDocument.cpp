// The shared debug document: a view box, the coordinate axes and the styled paths, one
// element each, every element a comment line, a start tag that opens the path data, the
// data on its own line and the closing of the tag.
#include "BvxSVGPath/SVGDocument.h"

#include <vector>

#include "BvxPrimitive/NumberText.h"
#include "BvxSVGPath/SVGPathData.h"
#include "BvxSVGPath/SVGTextPieces.h"

namespace bvx {

namespace {

// The union of the bounds of the entries' path data; the zero rectangle for no entries.
Rectangle boundsOfPathData(std::span<const StyledPath> paths) {
  std::vector<Rectangle> bounds;
  bounds.reserve(paths.size());
  for (const StyledPath& entry : paths) bounds.push_back(pathFromSVGPathData(entry.d).bounds());
  return Rectangle::unionOf(bounds).value_or(Rectangle::zero);
}

}  // namespace

std::string svg(std::string_view coordinateAxisColor, const std::optional<Rectangle>& bounds,
                std::span<const StyledPath> paths) {
  Rectangle view = bounds ? *bounds : boundsOfPathData(paths);
  if (view.isEmpty()) {
    view = Rectangle(view.minX(), view.minY(), view.width() < 1 ? 1 : view.width(),
                     view.height() < 1 ? 1 : view.height());
  }

  std::string text = svg_text::documentStart(svg_text::viewBoxText(view));
  if (coordinateAxisColor != "none") {
    text += "    <!-- Coordinate Axes -->\n    <path stroke=\"";
    text += coordinateAxisColor;
    text += "\" d=\"\n        " + svgPathData(svgCoordinateAxesPath(view)) + "\n    \"/>\n\n";
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const StyledPath& entry = paths[i];
    text += "    <!-- Content Path " + std::to_string(i) + " -->\n    <path stroke=\"" +
            entry.stroke + "\" stroke-width=\"" + svgString(entry.strokeWidth) + "\" fill=\"" +
            entry.fill + "\" d=\"\n        " + entry.d + "\n    \"/>\n\n";
  }
  text += "</svg>\n";
  return text;
}

std::string svg(std::string_view coordinateAxisColor, double strokeWidth, std::string_view stroke,
                std::string_view fill, const std::optional<Rectangle>& bounds,
                std::string_view pathData) {
  const StyledPath entry{strokeWidth, std::string(stroke), std::string(fill),
                         std::string(pathData)};
  return svg(coordinateAxisColor, bounds, std::span<const StyledPath>(&entry, 1));
}

}  // namespace bvx
