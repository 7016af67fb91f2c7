// The SVG texts of group and path graphics.
#include "BvxSVGPath/SVGGraphic.h"

#include <vector>

#include "BvxPrimitive/ValueText.h"
#include "BvxSVGPath/SVGDocument.h"
#include "BvxSVGPath/SVGPathData.h"
#include "BvxSVGPath/SVGTextPieces.h"

namespace bvx {

namespace {

// " transform=\"matrix(…)\"" for a transform other than the identity, else nothing.
std::string transformAttribute(const Transform& transform) {
  // The identity gives an empty text, so callers can append the result to a tag name
  // unconditionally.
  if (transform.isIdentity()) return {};
  // The leading space separates the attribute from the tag name before it.
  return " transform=\"matrix(" + svg_text::matrixText(transform) + ")\"";
}

// The content read back from its text, then the axes of the bounds as they are.
std::string withAxes(const std::string& content, const Rectangle& bounds) {
  // The text is parsed again because the axes exist only as a path; joining both as paths lets one
  // writer produce the whole. Empty content leaves just the axes.
  const Path paths[] = {pathFromSVGPathData(content), svgCoordinateAxesPath(bounds)};
  return svgPathData(Path::fromPaths(paths));
}

std::string debugDocument(const std::string& pathData) {
  // With no bounds passed, the document builder measures the path data itself, so the view box
  // fits the text that is drawn.
  return svg("lightgray", 1.0, "green", "blue", std::nullopt, pathData);
}

}  // namespace

std::string svgPathData(const GroupGraphic& group) {
  std::string text;
  for (const auto& [indexPath, path] : group.paths()) {
    // The separator depends on the text gathered so far, so leading paths without data leave no
    // space at the front.
    if (!text.empty()) text += ' ';
    text += svgPathData(path);
  }
  return text;
}

std::string svg(const GroupGraphic& group) {
  using svg_text::indent;
  std::string text = svg_text::documentStart(svgString(svg_text::displayRectangle(group.bounds())));
  // Depths of the group elements still open, innermost last. They rise strictly, because every
  // group of the same or a greater depth is closed before a new one is pushed.
  std::vector<std::size_t> openGroups;
  const auto closeGroupsFrom = [&](std::size_t depth) {
    // Closes innermost first: with groups open at depths 1 and 2, a node at depth 1 closes 2 and
    // then 1, while a node at depth 2 closes only 2.
    while (!openGroups.empty() && openGroups.back() >= depth) {
      text += indent(openGroups.back()) + "</g>\n";
      openGroups.pop_back();
    }
  };
  group.traverse(false, [&](const IndexPath& indexPath, const Graphic& graphic) {
    const std::size_t depth = indexPath.size();
    // Must run before the node is written, for leaves as well as groups, or the node would land
    // inside a preceding sibling's group. The nesting relies on parents being visited before their
    // children.
    closeGroupsFrom(depth);
    if (const GroupGraphic* inner = graphic.group()) {
      text += indent(depth) + "<g" + transformAttribute(inner->transform) + ">\n";
      openGroups.push_back(depth);
    } else if (const PathGraphic* leaf = graphic.pathGraphic()) {
      std::string attribute = transformAttribute(leaf->transform);
      // Moves the space from the front to the back, since the tag text below already ends in one
      // and the stroke attribute follows directly.
      if (!attribute.empty()) attribute = attribute.substr(1) + ' ';
      text += indent(depth) + "<path " + attribute +
              "stroke=\"darkgray\" fill=\"lightgray\" d=\"\n" + indent(depth + 1) +
              svgPathData(*leaf) + "\n" + indent(depth) + "\"/>\n";
    }
  });
  // Every depth is at least 0, so this closes whatever the walk left open.
  closeGroupsFrom(0);
  return text + "</svg>\n";
}

std::string svgDebugPathData(const GroupGraphic& group) {
  return withAxes(svgPathData(group), group.bounds());
}

std::string svgDebug(const GroupGraphic& group) { return debugDocument(svgPathData(group)); }

std::string svgPathData(const PathGraphic& graphic) { return svgPathData(graphic.path()); }

std::string svg(const PathGraphic& graphic) {
  std::string text =
      svg_text::shapeDocument(graphic.path().bounds(), "lightgray", svgPathData(graphic));
  text.pop_back();  // this document alone ends at its end tag
  return text;
}

std::string svgDebugPathData(const PathGraphic& graphic) {
  return withAxes(svgPathData(graphic), graphic.bounds());
}

std::string svgDebug(const PathGraphic& graphic) { return debugDocument(svgPathData(graphic)); }

}  // namespace bvx
