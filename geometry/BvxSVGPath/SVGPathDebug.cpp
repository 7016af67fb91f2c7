// The debug SVG texts of paths and region collections.
#include "BvxSVGPath/SVGPathDebug.h"

#include <algorithm>
#include <functional>

#include "BvxGraphic/Color.h"
#include "BvxPath/Containment.h"
#include "BvxPrimitive/NumberText.h"
#include "BvxPrimitive/ValueText.h"
#include "BvxSVGPath/SVGColor.h"
#include "BvxSVGPath/SVGDocument.h"
#include "BvxSVGPath/SVGPathData.h"
#include "BvxSVGPath/SVGTextPieces.h"

namespace bvx {

namespace {

// Two thirds as the quadratic-to-cubic rule writes it.
constexpr double twoThirds = 0.6666666666666666;

// The texts joined by single spaces.
std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  // The position decides about the separator, not the content, so an empty piece still gets its
  // space.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text += ' ';
    text += pieces[i];
  }
  return text;
}

// Gives one cubic control point of a raised quadratic, two thirds of the way from an end point to
// the quadratic's control. For ends (0,0) and (6,0) with control (3,6), the two calls give about
// (2,4) and (4,4).
Point raised(const Point& control, const Point& end) {
  return {(control.x - end.x) * twoThirds + end.x, (control.y - end.y) * twoThirds + end.y};
}

// Walks the commands with the current point and the start of the subpath, both the origin
// at first, handing each command with the current point before it.
void walkCommands(const Path& path,
                  const std::function<void(const Path::Command&, const Point& current,
                                           const Point& subpathStart)>& visit) {
  Point current = Point::zero;
  Point subpathStart = Point::zero;
  for (const Path::Command& command : path.commands()) {
    // The visit comes before the update, so the visitor sees where the command starts, not where
    // it ends.
    visit(command, current, subpathStart);
    switch (command.kind()) {
      case Path::Command::Case::move: current = subpathStart = command.to(); break;
      // A close returns to the subpath's start and keeps that start, so a command that follows
      // without a move continues from there.
      case Path::Command::Case::close: current = subpathStart; break;
      default: current = command.to();
    }
  }
}

// One command's path data from the current point: "M", "L", "Q" (or, raised, "C"), "C"
// or "Z" and its points.
std::string commandText(const Path::Command& command, const Point& current, bool raiseQuadratics) {
  const Point& to = command.to();
  switch (command.kind()) {
    case Path::Command::Case::move: return "M " + svgString(to);
    case Path::Command::Case::addLine: return "L " + svgString(to);
    case Path::Command::Case::addQuadraticCurve:
      // Raising needs both ends of the curve, and the command stores only its end, which is why
      // the current point is passed in.
      if (raiseQuadratics) {
        return "C " + svgString(raised(command.control(), current)) + ' ' +
               svgString(raised(command.control(), to)) + ' ' + svgString(to);
      }
      return "Q " + svgString(command.control()) + ' ' + svgString(to);
    case Path::Command::Case::addCubicCurve:
      return "C " + svgString(command.controlA()) + ' ' + svgString(command.controlB()) + ' ' +
             svgString(to);
    case Path::Command::Case::close: return "Z";
  }
  // Reached only by a kind outside the five cases above, which then writes an empty text.
  return {};
}

// Every command's text, joined by single spaces.
std::string commandPathData(const Path& path, bool raiseQuadratics) {
  std::vector<std::string> pieces;
  walkCommands(path, [&](const Path::Command& command, const Point& current, const Point&) {
    pieces.push_back(commandText(command, current, raiseQuadratics));
  });
  return joined(pieces);
}

std::string contourComment(std::size_t index, std::size_t count, const Contour& contour) {
  // The index counts from 0, so the last of three contours reads "2 of 3".
  return "    <!-- Contour " + std::to_string(index) + " of " + std::to_string(count) +
         ": Closed (" + (contour.isClosed() ? "true" : "false") + ") Winding (" +
         windingName(contour.winding()) + ") Length (" + plainNumberText(contour.length()) +
         ") Bounds (" + description(contour.bounds()) + ") -->\n";
}

int depthOf(const RegionCollection& regions) {
  // An empty collection has depth 0 and a region without inner regions depth 1; a region with a
  // hole that holds an island gives 3.
  int depth = 0;
  for (const Region& region : regions) depth = std::max(depth, depthOf(region.innerBoundary) + 1);
  return depth;
}

// Depth counts from 0 and stays below maxDepth, which is at least 1 as soon as there is a region
// to draw, so the hue division below is defined.
void appendRegion(std::string& text, const Region& region, int depth, int maxDepth) {
  const Contour::Winding winding = region.outerBoundary.winding();
  text += "<g>\n  <path\n    stroke=\"";
  text += winding == Contour::Winding::counterClockwise ? "green" : "red";
  // With maxDepth 3 the hues are 0, 1/3 and 2/3. The quotient never reaches 1, where the hue
  // circle would come back to the colour of the outermost level.
  text += "\"\n    fill=\"" +
          svgColorData(Color(static_cast<double>(depth) / static_cast<double>(maxDepth), 1, 1, 1)) +
          "\"\n    fill-opacity=\"0.5\"\n    d=\"" + svgPathData(region.outerBoundary);
  // A hole runs against its region, so that the non-zero rule shows it as a hole.
  for (const Region& inner : region.innerBoundary) {
    const Contour& hole = inner.outerBoundary;
    // Only the copy in this path data is reversed. The inner region keeps its own winding, which
    // picks its stroke when the recursion draws it.
    text += "  " + svgPathData(hole.winding() == winding ? hole.reversed() : hole);
  }
  text += "  \"/>\n";
  // Inner regions are drawn inside this group and after its path, so they paint over it. Only
  // direct children are cut out above; deeper ones are handled by their own parent.
  for (const Region& inner : region.innerBoundary) appendRegion(text, inner, depth + 1, maxDepth);
  text += "</g>";
}

}  // namespace

std::string_view pathColor(long long index) {
  // The size is made signed first, since a negative index would otherwise be converted to a huge
  // unsigned number in the remainder.
  const auto count = static_cast<long long>(pathColors.size());
  // The remainder of a negative index is negative or zero, so the count is added and the remainder
  // taken again: -1 gives -1, then 18, the last colour; 19 gives 0, the first.
  return pathColors[static_cast<std::size_t>(((index % count) + count) % count)];
}

std::string svg(const Path& path) {
  return svg_text::shapeDocument(path.bounds(), "lightgray", svgPathData(path));
}

std::string svgPolylines(const Path& path) {
  // The view box comes from the path itself, not from its flattened form, so this document and the
  // filled one share the same frame.
  return svg_text::shapeDocument(path.bounds(), "none", svgPolylinePathData(path));
}

std::string svgLineCubic(const Path& path) {
  return svg_text::shapeDocument(path.bounds(), "lightgray", svgLineCubicPathData(path));
}

std::string svgPolylinePathData(const Path& path) {
  std::vector<std::string> pieces;
  for (const std::vector<Point>& polyline : path.polylines()) {
    // An empty polyline has no first point to move to.
    if (polyline.empty()) continue;
    std::string piece = "M " + svgString(polyline.front());
    // One "L" serves all further points, because SVG repeats a command for the coordinate pairs
    // that follow it: three points give "M a L b c". A single point gets no "L" at all.
    if (polyline.size() > 1) piece += " L";
    for (std::size_t i = 1; i < polyline.size(); ++i) piece += ' ' + svgString(polyline[i]);
    pieces.push_back(piece);
  }
  return joined(pieces);
}

std::string svgLineCubicPathData(const Path& path) { return commandPathData(path, true); }

std::string svgDebugCommandPathData(const Path& path) { return commandPathData(path, false); }

std::string svgDebugContainmentPathData(const Path& path) {
  const std::vector<std::optional<int>> enclosing = enclosingContours(path);
  std::vector<std::string> pieces;
  // The search starts from "no encloser", which matches the outermost contours, and then goes down
  // one level per round.
  std::vector<std::optional<int>> level{std::nullopt};
  while (!level.empty()) {
    std::vector<std::optional<int>> next;
    for (const std::optional<int>& parent : level) {
      // If contour 0 holds 1, 1 holds 2, and 3 stands alone, the rounds write 0 and 3, then 1,
      // then 2. Each contour has one encloser and is therefore written at most once, and the loop
      // ends when a round finds no children.
      for (std::size_t i = 0; i < enclosing.size(); ++i) {
        if (enclosing[i] != parent) continue;
        pieces.push_back(svgPathData(path.contours()[i]));
        next.push_back(static_cast<int>(i));
      }
    }
    level = std::move(next);
  }
  return joined(pieces);
}

std::string svgDebugPathData(const Path& path) {
  const Rectangle bounds = path.bounds();
  const Path paths[] = {
      path, svgCoordinateAxesPath(bounds.outsetBy(0.1 * bounds.width(), 0.1 * bounds.height()))};
  return svgPathData(Path::fromPaths(paths));
}

std::vector<std::string> svgDebugContourPathData(const Path& path) {
  std::vector<std::string> texts;
  for (const Contour& contour : path.contours()) texts.push_back(svgPathData(contour));
  return texts;
}

std::vector<std::vector<std::string>> svgDebugCurvePathData(const Path& path) {
  std::vector<std::vector<std::string>> texts;
  for (const Contour& contour : path.contours()) {
    // The list is added even for a contour without curves, so the outer index stays the contour's
    // index in the path.
    std::vector<std::string>& curves = texts.emplace_back();
    for (int k = 0; k < contour.curveCount(); ++k) curves.push_back(svgPathData(contour.curve(k)));
  }
  return texts;
}

std::string svgDebug(const Path& path) {
  return svg("lightgray", 1.0, "green", "blue", std::nullopt, svgPathData(path));
}

std::string svgDebugContours(const Path& path) {
  const std::vector<Contour>& contours = path.contours();
  std::string elements;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    elements += contourComment(i, contours.size(), contours[i]) +
                svg_text::pathElement(pathColor(static_cast<long long>(i)), "none",
                                      svgPathData(contours[i]));
  }
  return svg_text::framedElements(path.bounds(), elements);
}

std::string svgDebugCurves(const Path& path) {
  const std::vector<Contour>& contours = path.contours();
  std::string elements;
  // Counts across all contours, so the colours go on from one contour to the next instead of
  // restarting.
  long long drawn = 0;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    const Contour& contour = contours[i];
    elements += contourComment(i, contours.size(), contour);
    const double contourLength = contour.length();
    for (int j = 0; j < contour.curveCount(); ++j) {
      const Curve curve = contour.curve(j);
      const double length = curve.length();
      // The percentage is the curve's share of its contour, not of the path: length 5 in a contour
      // of length 20 reads 25%.
      elements += "    <!-- Curve " + std::to_string(j) + " of " +
                  std::to_string(contour.curveCount()) + ": Length (" + plainNumberText(length) +
                  " " + plainNumberText(length / contourLength * 100) + "%) Bounds (" +
                  description(curve.bounds()) + ") Canonical Type (" +
                  svg_text::canonicalTypeText(curve.canonicalType()) + ") -->\n" +
                  svg_text::pathElement(pathColor(drawn++), "none", svgPathData(curve));
    }
  }
  return svg_text::framedElements(path.bounds(), elements);
}

std::string svgDebugCommands(const Path& path) {
  std::string elements;
  long long k = 0;
  walkCommands(path,
               [&](const Path::Command& command, const Point& current, const Point& subpathStart) {
                 // Each command drawn from the current point: a move alone, a close as its line.
                 std::string data;
                 // Each command becomes a path element of its own, so all but a move need a
                 // leading "M" to the current point; SVG path data has to begin with one.
                 switch (command.kind()) {
                   case Path::Command::Case::move:
                     data = commandText(command, current, false);
                     break;
                   case Path::Command::Case::close:
                     // A bare "Z" would have nothing to close in a separate element, so the
                     // closing edge is written out from the current point to the subpath's start.
                     data = "M " + svgString(current) + " L " + svgString(subpathStart);
                     break;
                   default:
                     data = "M " + svgString(current) + " " + commandText(command, current, false);
                 }
                 elements += svg_text::pathElement(pathColor(k++), "none", data);
               });
  return svg_text::framedElements(path.bounds(), elements);
}

std::string svgDebugContainment(const Path& path) {
  const std::vector<std::optional<int>> enclosing = enclosingContours(path);
  std::string elements;
  for (std::size_t i = 0; i < path.contours().size(); ++i) {
    // Outermost contours take -1, so that adding 1 gives them colour 0; contours inside contour 0
    // get colour 1. Contours with the same encloser therefore share a colour.
    const long long encloser = enclosing[i] ? *enclosing[i] : -1;
    elements +=
        svg_text::pathElement(pathColor(encloser + 1), "none", svgPathData(path.contours()[i]));
  }
  return svg_text::framedElements(path.bounds(), elements);
}

std::string svgDebug(const RegionCollection& regions) {
  // Measured over the whole tree before drawing, because every region's hue is a fraction of this
  // one depth.
  const int maxDepth = depthOf(regions);
  std::string elements;
  for (const Region& region : regions) appendRegion(elements, region, 0, maxDepth);
  return svg_text::framedElements(regions.path().bounds(), elements);
}

}  // namespace bvx
