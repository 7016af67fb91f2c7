// The SVG texts of curves and contours.
#include "BvxSVGPath/SVGCurveContour.h"

#include <limits>
#include <vector>

#include "BvxPath/ContourHierarchy.h"
#include "BvxPath/Path.h"
#include "BvxPrimitive/NumberText.h"
#include "BvxPrimitive/ValueText.h"
#include "BvxSVGPath/SVGDocument.h"
#include "BvxSVGPath/SVGPathData.h"
#include "BvxSVGPath/SVGPathDebug.h"
#include "BvxSVGPath/SVGTextPieces.h"
#include "BvxSVGPath/SVGValueDrawings.h"

namespace bvx {

namespace {

// So many sides that the marker is a circle.
constexpr int circleSides = std::numeric_limits<int>::max();

// The invalid kind also covers a canonical type whose control points are absent. The functions
// below dereference c0 only for quadratic and cubic and c1 only for cubic, so a kind must come
// from drawnKind for the same curve.
enum class DrawnKind { point, linear, quadratic, cubic, invalid };

// What the debug texts can draw of a curve: its canonical type, where the control points
// that type needs are present.
DrawnKind drawnKind(const Curve& curve, const Curve::CanonicalType& type) {
  // Point and linear need no control points, so a curve of linear type that still carries c0 or c1
  // is framed and marked by its two ends alone.
  if (type.isPoint()) return DrawnKind::point;
  if (type.isLinear()) return DrawnKind::linear;
  if (type.isQuadratic() && curve.c0) return DrawnKind::quadratic;
  if (type.isCubic() && curve.c0 && curve.c1) return DrawnKind::cubic;
  return DrawnKind::invalid;
}

std::string circleMarker(const Point& point) {
  return svgPathData(Path::marker(point, 0.5, circleSides, 0));
}

// A 100 by 50 rectangle moves out by 10 and 5 on each side and becomes 120 by 60. A side of zero
// length gains no margin, so the frame of a horizontal line stays without height.
Rectangle tenPercentFrame(const Rectangle& r) {
  return r.outsetBy(r.width() * 0.1, 0.1 * r.height());
}

// The rectangle around the end points and the control points the kind uses, grown by a
// tenth of its extent on every side.
Rectangle controlFrame(const Curve& curve, DrawnKind kind) {
  std::vector<Point> points{curve.p0};
  if (kind == DrawnKind::quadratic || kind == DrawnKind::cubic) points.push_back(*curve.c0);
  if (kind == DrawnKind::cubic) points.push_back(*curve.c1);
  points.push_back(curve.p1);
  // Without a bounding rectangle the frame is NaN. Every comparison in svgCoordinateAxesPath then
  // fails, so no axis is drawn.
  return tenPercentFrame(Rectangle::bounding(points).value_or(Rectangle::nan));
}

// For a line from (0,0) to (100,50) the view is 120 by 60 from (-10,-5). The larger side takes
// three divisions by ten to drop to 1 or below, so ticks are 100 apart and 6 long, and those at x
// = 0 and x = 100 fall inside the view.
std::string axesData(const Rectangle& view) { return svgPathData(svgCoordinateAxesPath(view)); }

// The cx value of a circle element and the attributes after it.
std::string circleAttributes(const Point& p, std::string_view color) {
  // The text begins inside an open cx value and stops inside an open stroke-width value. The
  // caller writes the opening of the element before it, and the closing quote, the fill and the
  // end of the element after it.
  std::string text = svgString(p.x) + "\" cy=\"" + svgString(p.y) + "\" r=\"1\" stroke=\"";
  text += color;
  return text + "\" stroke-width=\"0.5";
}

// Writes a node and, by recursion, everything below it, four spaces deeper per level: 4 spaces at
// level 0, 12 at level 2. The text ends without a line feed, so the parent or the document has to
// add it.
std::string hierarchyNodeText(const Contour& contour, const Contour::Hierarchy& node, int level) {
  const std::string indent(static_cast<std::size_t>(4 * (level + 1)), ' ');
  if (const std::optional<int> index = node.content.index()) {
    // A curve takes the colour of the group that holds it; the lone curve at the root has
    // none and takes the colour before the first.
    return indent + "<!-- Curve at level " + std::to_string(level) + " with index " +
           std::to_string(*index) + " -->\n" + indent + "<path stroke=\"" +
           std::string(pathColor(level - 1)) + "\" fill=\"none\" d=\"" +
           svgPathData(contour.curve(*index)) + "\" />";
  }
  const Rectangle& b = node.bounds;
  std::string text = indent + "<!-- Group at level " + std::to_string(level) + " containing " +
                     std::to_string(node.curves().size()) + " curves -->\n" + indent + "<g>\n" +
                     indent + "    <rect stroke=\"" + std::string(pathColor(level)) +
                     "\" stroke-dasharray=\"1 4\" fill=\"none\" x=\"" + plainNumberText(b.minX()) +
                     "\" y=\"" + plainNumberText(b.minY()) + "\" width=\"" +
                     plainNumberText(b.width()) + "\" height=\"" + plainNumberText(b.height()) +
                     "\" />\n";
  // A node without a curve index is a group, and its children are written inside its element after
  // the dashed bounds.
  const std::span<const Contour::Hierarchy> children = node.content.hierarchies();
  for (std::size_t i = 0; i < children.size(); ++i) {
    // The line feed goes between siblings only; the one after the last child comes with the
    // closing tag.
    if (i > 0) text += "\n";
    text += hierarchyNodeText(contour, children[i], level + 1);
  }
  return text + "\n" + indent + "</g>";
}

}  // namespace

std::string svg(const Curve& curve) {
  return svg_text::shapeDocument(curve.bounds(), "lightgray", svgPathData(curve));
}

std::string svg(const Contour& contour) {
  return svg_text::shapeDocument(contour.bounds(), "lightgray", svgPathData(contour));
}

// The legs from the end points to their control points, followed by a marker on each control
// point. Other kinds give an empty text, which callers join with spaces all the same, so a linear
// curve leaves two spaces in a row.
std::string svgDebugControlFrame(const Curve& curve) {
  using Command = Path::Command;
  const DrawnKind kind = drawnKind(curve, curve.canonicalType());
  if (kind == DrawnKind::quadratic) {
    // Each leg starts with its own move, so both ends are joined to c0 without a line between the
    // ends.
    const Command commands[] = {Command::move(curve.p0), Command::addLine(*curve.c0),
                                Command::move(curve.p1), Command::addLine(*curve.c0)};
    return svgPathData(Path::fromCommands(commands)) + " " + circleMarker(*curve.c0);
  }
  if (kind == DrawnKind::cubic) {
    // Three separate segments: p0 to c0, p1 to c1, then c0 to c1. Together they form the open
    // control polygon.
    const Command commands[] = {Command::move(curve.p0),  Command::addLine(*curve.c0),
                                Command::move(curve.p1),  Command::addLine(*curve.c1),
                                Command::move(*curve.c0), Command::addLine(*curve.c1)};
    return svgPathData(Path::fromCommands(commands)) + " " + circleMarker(*curve.c0) + " " +
           circleMarker(*curve.c1);
  }
  return {};
}

std::string svgDebugAnchorPoints(const Curve& curve) {
  switch (drawnKind(curve, curve.canonicalType())) {
    case DrawnKind::point: return circleMarker(curve.p0);
    case DrawnKind::invalid: return {};
    // Linear, quadratic and cubic curves all get a marker on both ends; a point gets the single
    // one above.
    default: return circleMarker(curve.p0) + " " + circleMarker(curve.p1);
  }
}

std::string svgDebugPathData(const Curve& curve) {
  const DrawnKind kind = drawnKind(curve, curve.canonicalType());
  if (kind == DrawnKind::point) return svgDebugPathData(curve.p0);
  if (kind == DrawnKind::invalid) return {};
  // The axes are sized by the control frame and not by the curve's bounds, so they also span
  // control points lying off the curve.
  return axesData(controlFrame(curve, kind)) + " " + svgPathData(curve) + " " +
         svgDebugControlFrame(curve) + " " + svgDebugAnchorPoints(curve);
}

std::string svgDebug(const Curve& curve) {
  const Curve::CanonicalType type = curve.canonicalType();
  const DrawnKind kind = drawnKind(curve, type);
  const std::string typeText = svg_text::canonicalTypeText(type);
  // Leaves before a frame or a control point is needed; the result is still a complete document,
  // with only a comment inside.
  if (kind == DrawnKind::invalid) {
    return std::string(svgXMLVersionTag) + "\n<svg " + std::string(svgXMLNamespace) +
           " viewBox=\"" + svgString(Rectangle::zero) +
           "\">\n<!-- Invalid Curve of subtype: " + typeText + " -->\n</svg>\n";
  }
  // A point has no extent to grow, so it gets a 10 by 10 square around it, which the tenth on
  // every side widens to 12 by 12.
  const Rectangle view =
      kind == DrawnKind::point
          ? tenPercentFrame(Rectangle::fromMidpoint(curve.p0.x, curve.p0.y, 10, 10))
          : controlFrame(curve, kind);
  // The text stops inside the open d attribute of the axes. Each later piece first closes the
  // element before it, so the pieces work only in this order.
  std::string text =
      std::string(svgXMLVersionTag) + "\n    <svg " + std::string(svgXMLNamespace) + " viewBox=\"" +
      svgString(view) +
      "\">\n    <!-- Coordinate Axes -->\n    <path stroke=\"lightgrey\" d=\"\n        " +
      axesData(view);
  const char* comment = "";
  // Only cubic reaches the default, since invalid has already returned.
  switch (kind) {
    case DrawnKind::point: comment = "<!-- \"Point Curve of subtype: "; break;
    case DrawnKind::linear: comment = "<!-- \"Linear Curve of subtype: "; break;
    case DrawnKind::quadratic: comment = "<!-- Quadratic Curve of subtype: "; break;
    default: comment = "<!-- Cubic Curve of subtype: "; break;
  }
  text += std::string("\n    \"/>\n\n    ") + comment + typeText +
          " -->\n    <path stroke=\"green\" fill=\"none\" d=\"\n        " + svgPathData(curve);
  if (kind == DrawnKind::point) {
    text += "\n    \"/>\n\n    <!-- Anchor Point -->\n    <circle cx=\"" +
            circleAttributes(curve.p0, "darkblue");
  } else {
    text += "\n    \"/>\n\n    <!-- Anchor Points -->\n    <circle cx=\"" +
            circleAttributes(curve.p0, "darkblue") + "\" fill=\"none\" />\n    <circle cx=\"" +
            circleAttributes(curve.p1, "darkgreen");
  }
  if (kind == DrawnKind::quadratic || kind == DrawnKind::cubic) {
    // One open polyline through p0, the control points and p1: three points for a quadratic curve,
    // four for a cubic one.
    std::string polygon = svgString(curve.p0) + " L " + svgString(*curve.c0);
    if (kind == DrawnKind::cubic) polygon += " L " + svgString(*curve.c1);
    polygon += " L " + svgString(curve.p1);
    text +=
        "\" fill=\"none\" />\n\n    <!-- Control Points -->\n    <path stroke=\"grey\" "
        "stroke-width=\"0.5\" fill=\"none\" d=\"M " +
        polygon + "\"/>\n    <circle cx=\"" + circleAttributes(*curve.c0, "darkred");
    if (kind == DrawnKind::cubic) {
      text += "\" fill=\"none\" />\n    <circle cx=\"" + circleAttributes(*curve.c1, "darkorange");
    }
  }
  // Whichever circle came last is still open at its stroke-width value, so this one ending serves
  // all kinds.
  return text + "\" fill=\"none\" />\n</svg>\n";
}

std::string svgDebugPathData(const Contour& contour) {
  return axesData(tenPercentFrame(contour.bounds())) + "\n" + svgPathData(contour);
}

std::string svgDebug(const Contour& contour) {
  return svg("lightgray", 1.0, "green", "blue", std::nullopt, svgPathData(contour));
}

// The curves follow one another without axes and without a separator. A curve of invalid kind
// still contributes its own path data; only its control frame and markers are empty. A contour
// without curves gives an empty text.
std::string svgDebugCurvePathData(const Contour& contour) {
  std::string text;
  for (int k = 0; k < contour.curveCount(); ++k) {
    const Curve curve = contour.curve(k);
    text +=
        svgPathData(curve) + " " + svgDebugControlFrame(curve) + " " + svgDebugAnchorPoints(curve);
  }
  return text;
}

std::string svgDebugCurves(const Contour& contour) { return svgDebugCurves(Path(contour)); }

// The root node is written at level 0, and the line feed its text lacks is added before the
// closing tag.
std::string svgDebugBoundingHierarchy(const Contour& contour) {
  return svg_text::documentStart(svgString(svg_text::displayRectangle(contour.bounds()))) +
         hierarchyNodeText(contour, contour.boundingHierarchy(), 0) + "\n</svg>\n";
}

std::string description(const Curve& curve) { return svgPathData(curve); }

std::string description(const Contour& contour) { return svgPathData(contour); }

// Names the canonical type itself and not the drawn kind, so a type whose control points are
// absent is still reported under its own name.
std::string debugDescription(const Curve& curve) {
  return "canonicalType = " + svg_text::canonicalTypeText(curve.canonicalType()) +
         ", length = " + plainNumberText(curve.length()) +
         ", bounds = " + description(curve.bounds());
}

std::string debugDescription(const Contour& contour) {
  const Point end = contour.end();
  return "start = (" + plainNumberText(contour.start.x) + "," + plainNumberText(contour.start.y) +
         "), end = (" + plainNumberText(end.x) + "," + plainNumberText(end.y) +
         "), isClosed = " + (contour.isClosed() ? "true" : "false") +
         ", length = " + plainNumberText(contour.length()) +
         ", bounds = " + description(contour.bounds());
}

}  // namespace bvx
