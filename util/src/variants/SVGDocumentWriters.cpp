// SVG markup written as text: document, group, path and pattern elements, and two
// debug documents that draw path text as thin coloured outlines.
#include "util/SVGPathUtil.h"

#include <array>
#include <cfloat>
#include <initializer_list>

#include "util/StringUtil.h"

namespace {

constexpr char kXmlDeclarationLine[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
constexpr char kSvgNamespace[] = "http://www.w3.org/2000/svg";
constexpr char kXlinkNamespace[] = "http://www.w3.org/1999/xlink";

// Stroke colours of the contours debug document, taken in turn.
constexpr std::array<const char*, 12> kContourColours = {"red",  "maroon", "yellow", "olive", "lime",    "green",
                                                         "aqua", "teal",   "blue",   "navy",  "fuchsia", "purple"};

// The writers copy caller texts (colours, ids, path data) into attribute values;
// these characters would end the value or the tag, or start an entity, and so let the
// text change the document's structure.
std::string EscapedAttributeValue(const std::string& value) {
  std::string escaped;
  escaped.reserve(value.size());
  for (char c : value) {
    // Each character is looked at once, so the "&" of an entity just written is not escaped again:
    // a<"b gives a&lt;&quot;b. An apostrophe can stay, as Attribute encloses values in double
    // quotes.
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

// name="value"
std::string Attribute(const char* name, const std::string& value) {
  // Values are escaped here, so callers must pass raw text: an "&amp;" handed in would come out as
  // "&amp;amp;". The name is written as given and has to be a valid attribute name already.
  return std::string(name) + "=\"" + EscapedAttributeValue(value) + "\"";
}

// A space and name="value", appended in place (g++ 12 at -O3 takes `" " + Attribute(...)`
// for an overlapping copy and warns).
void AppendAttribute(std::string& text, const char* name, const std::string& value) {
  text += ' ';
  text += Attribute(name, value);
}

std::string Number(double value) { return StringUtil::DoubleToString(value); }

// Values joined by the separator, each in the "%g" form.
std::string NumberList(std::initializer_list<double> values, const char* separator) {
  // The empty test puts separators only between values: {0, 0, 10, 20} with a space gives "0 0 10
  // 20".
  std::string text;
  for (double value : values) {
    if (!text.empty()) text += separator;
    text += Number(value);
  }
  return text;
}

// The start of the debug documents' svg tag, up to the view box.
std::string DebugSvgStartTag(const std::string& x, const std::string& y, const std::string& viewBox) {
  // The position comes as text so that a caller can give it a unit, as "0px", or a bare number.
  return std::string("<svg ") + Attribute("version", "1.1") + " " + Attribute("xmlns", kSvgNamespace) + " " +
         Attribute("xmlns:xlink", kXlinkNamespace) + " " + Attribute("x", x) + " " + Attribute("y", y) + " " +
         Attribute("viewbox", viewBox) + " " + Attribute("xml:space", "preserve") + ">\n";
}

}  // namespace

// Gives the two halves of a document; the caller puts the elements between them. Both output
// strings are replaced, not appended to.
void SVGPathUtil::WriteSVGDocumentTags(const _SIZE_INT& size, const _POINTDOUBLE& viewBoxOrigin,
                                       const _SIZEDOUBLE& viewBoxSize, const std::string& aspectRatio,
                                       std::string& openingText, std::string& closingText) {
  openingText = kXmlDeclarationLine;
  openingText += "<svg ";
  openingText += Attribute("version", "1.1");
  AppendAttribute(openingText, "xmlns", kSvgNamespace);
  AppendAttribute(openingText, "xmlns:xlink", kXlinkNamespace);
  AppendAttribute(openingText, "xml:space", "preserve");
  // Left out when empty, so the viewer's default fitting applies.
  if (!aspectRatio.empty()) AppendAttribute(openingText, "preserveAspectRatio", aspectRatio);
  // The order is fixed by SVG: left, top, width, height. Together with the width and height below,
  // it sets the scale from drawing units to the output size.
  AppendAttribute(openingText, "viewBox",
                  NumberList({viewBoxOrigin.x, viewBoxOrigin.y, viewBoxSize.width, viewBoxSize.height}, " "));
  // Sizes are written as the signed numbers they are.
  AppendAttribute(openingText, "width", std::to_string(size.width));
  AppendAttribute(openingText, "height", std::to_string(size.height));
  openingText += ">\n";
  closingText = "</svg>";
}

// Elements placed between the two texts are drawn through the matrix, on top of whatever transform
// they carry themselves.
void SVGPathUtil::WriteSVGGroup(const _MATRIXDOUBLE& transform, std::string& openingText, std::string& closingText) {
  openingText = "<g " + Attribute("transform", transform.ToSVGString()) + " >";
  closingText = "</g>";
}

void SVGPathUtil::WriteSVGPath(const std::string& pathData, const _MATRIXDOUBLE& transform,
                               const std::string& fillColor, const std::string& fillPatternId, double strokeWidth,
                               const std::string& strokeColor, const std::vector<double>& dashLengths,
                               std::string& element) {
  element = "<path ";
  // With this rule a contour inside another cuts a hole whichever way either one runs: a point
  // inside both is crossed twice, an even count, and stays unfilled.
  element += Attribute("fill-rule", "evenodd");
  AppendAttribute(element, "transform", transform.ToSVGString());
  // A pattern id wins over a fill colour. It must match the id given to WriteSVGPattern in the
  // same document: "p1" is referred to as url(#p1).
  if (!fillPatternId.empty()) {
    AppendAttribute(element, "fill", "url(#" + fillPatternId + ")");
  } else {
    // "none" has to be written out, because SVG fills a path that has no fill attribute with
    // black.
    AppendAttribute(element, "fill", fillColor.empty() ? std::string("none") : fillColor);
  }
  if (!strokeColor.empty()) AppendAttribute(element, "stroke", strokeColor);
  // Zero and negative widths write no attribute. If a stroke colour is set, SVG's default width of
  // 1 then applies, so a zero width does not hide the line.
  if (strokeWidth > 0) AppendAttribute(element, "stroke-width", Number(strokeWidth));
  // Lengths are joined with commas, {3, 1.5} as "3,1.5"; an empty list writes no attribute and the
  // line stays solid.
  if (!dashLengths.empty()) {
    std::string dashes;
    for (double length : dashLengths) {
      if (!dashes.empty()) dashes += ",";
      dashes += Number(length);
    }
    AppendAttribute(element, "stroke-dasharray", dashes);
  }
  // The path text is escaped but not parsed, so its commands and numbers reach the document as the
  // caller wrote them.
  AppendAttribute(element, "d", pathData);
  element += " />";
}

// The image data must already be the base64 text of a PNG, since it is placed straight into a data
// URI. Tile and image share one width and height, so one image fills one tile, stretched if its
// own proportions differ.
void SVGPathUtil::WriteSVGPattern(const std::string& imageData, double width, double height,
                                  const _MATRIXDOUBLE& patternTransform, const std::string& id, std::string& element) {
  // The indents equal the lengths of "<pattern " and "<image ", which lines the attributes up
  // under the first one.
  const std::string patternIndent(9, ' ');
  const std::string imageIndent(7, ' ');
  // userSpaceOnUse makes the tile's size count in drawing units and not as a fraction of the shape
  // being filled.
  element = "<pattern " + Attribute("patternUnits", "userSpaceOnUse") + "\n";
  element += patternIndent + Attribute("width", Number(width)) + "\n";
  element += patternIndent + Attribute("height", Number(height)) + "\n";
  element += patternIndent + Attribute("patternTransform", patternTransform.ToSVGString()) + "\n";
  element += patternIndent + Attribute("id", id) + ">\n";
  element += "<image " + Attribute("preserveAspectRatio", "none") + "\n";
  element += imageIndent + Attribute("width", Number(width)) + "\n";
  element += imageIndent + Attribute("height", Number(height)) + "\n";
  element += imageIndent + Attribute("xlink:href", "data:image/png;base64," + imageData) + "\n";
  element += imageIndent + Attribute("x", "0") + "\n";
  element += imageIndent + Attribute("y", "0") + " />\n";
  element += "</pattern>\n";
}

std::string SVGPathUtil::WriteOutlineSVG(const std::string& pathData) {
  std::vector<_POINTDOUBLE> points;
  // The points include those along flattened curves, so a curve bulging past its end points still
  // counts towards the extent.
  GetPathPoints(pathData, points);
  double largestX = -DBL_MAX;
  double largestY = -DBL_MAX;
  for (const _POINTDOUBLE& point : points) {
    // A point with both coordinates at -DBL_MAX has no position yet. With only one there it still
    // counts: a path that starts with "H 5" gives x = 5 and leaves y alone.
    if (point.x <= -DBL_MAX && point.y <= -DBL_MAX) continue;
    if (point.x > largestX) largestX = point.x;
    if (point.y > largestY) largestY = point.y;
  }

  std::string document = kXmlDeclarationLine;
  // The extent starts at 0,0 and takes only the largest x and y, so negative coordinates do not
  // widen it.
  document += DebugSvgStartTag("0px", "0px", NumberList({0.0, 0.0, largestX, largestY}, " "));
  document += "\t<path " + Attribute("fill", "none") + " " + Attribute("stroke-width", "0.4") + " " +
              Attribute("stroke", "red") + " " + Attribute("d", pathData) + " /> \n";
  document += "</svg> \n";
  return document;
}

std::string SVGPathUtil::WriteContoursSVG(const std::vector<std::string>& contourPaths) {
  _RECTDOUBLE frame;
  // A separate first pass, because the start tag carries the frame and has to be written before
  // any contour.
  for (const std::string& contour : contourPaths) {
    _RECTDOUBLE contourRect;
    GetPathBoundingRect(contour, contourRect);
    frame.Expand(contourRect);
  }

  std::string document = kXmlDeclarationLine;
  document += DebugSvgStartTag(Number(frame.origin.x), Number(frame.origin.y),
                               NumberList({frame.origin.x, frame.origin.y, frame.size.width, frame.size.height}, " "));
  for (size_t i = 0; i < contourPaths.size(); ++i) {
    // Colours repeat after twelve contours: index 12 gives 12 % 12 = 0, red again. Later contours
    // are drawn over earlier ones, and round caps let a contour of zero length show as a dot.
    document += "\t<path " + Attribute("fill", "none") + " " + Attribute("stroke-width", "0.4") + " " +
                Attribute("stroke-linecap", "round") + " " +
                Attribute("stroke", kContourColours[i % kContourColours.size()]) + " " +
                Attribute("d", contourPaths[i]) + " /> \n";
  }
  document += "</svg> \n";
  return document;
}
