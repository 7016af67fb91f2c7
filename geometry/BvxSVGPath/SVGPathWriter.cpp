// Writing curves, contours and paths as SVG path data: absolute commands only, each
// coordinate pair in the value text form of a point, so that the reader reads the text
// back to the same geometry (values within 2^-26 of zero come back as 0).
#include <cstddef>
#include <optional>
#include <string>

#include "BvxPrimitive/NumberText.h"
#include "BvxPrimitive/ValueText.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx {

namespace {

// "x,y" with the SVG number writer, appended where the text is being built: a path's whole
// text grows in one string.
void appendPoint(std::string& text, const Point& point) {
  appendSVGString(text, point.x);
  text += ',';
  appendSVGString(text, point.y);
}

// " L p", " Q c0 p" or " C c0 c1 p"; nothing for a second control point without a first.
void appendSegment(std::string& text, const std::optional<Point>& c0,
                   const std::optional<Point>& c1, const Point& p) {
  if (!c0) {
    if (c1) return;
    text += " L ";
  } else if (!c1) {
    text += " Q ";
    appendPoint(text, *c0);
    text += ' ';
  } else {
    text += " C ";
    appendPoint(text, *c0);
    text += ' ';
    appendPoint(text, *c1);
    text += ' ';
  }
  appendPoint(text, p);
}

void appendContour(std::string& text, const Contour& contour) {
  text += "M ";
  appendPoint(text, contour.start);
  for (const Contour::Component& component : contour.components) {
    appendSegment(text, component.c0, component.c1, component.p);
  }
  // Closing is exact equality of end and start; the closing segment itself is an
  // ordinary component written above.
  if (contour.components.empty() || contour.isClosed()) text += " Z";
}

// Room for a point of short numbers, so that most texts need no second allocation.
constexpr std::size_t typicalPointTextLength = 16;

}  // namespace

std::string svgPathData(const Curve& curve) {
  if (curve.c1 && !curve.c0) return {};
  std::string text = "M ";
  appendPoint(text, curve.p0);
  appendSegment(text, curve.c0, curve.c1, curve.p1);
  return text;
}

std::string svgPathData(const Contour& contour) {
  std::string text;
  text.reserve((contour.components.size() + 1) * typicalPointTextLength);
  appendContour(text, contour);
  return text;
}

std::string svgPathData(const Path& path) {
  std::size_t points = 0;
  for (const Contour& contour : path.contours()) points += contour.components.size() + 1;
  std::string text;
  text.reserve(points * typicalPointTextLength);
  for (std::size_t i = 0; i < path.contours().size(); ++i) {
    if (i > 0) text += ' ';
    appendContour(text, path.contours()[i]);
  }
  return text;
}

std::string description(const Path& path) { return svgPathData(path); }

std::string debugDescription(const Path& path) {
  return "contours = " + std::to_string(path.contours().size()) +
         " values, bounds = " + description(path.bounds());
}

}  // namespace bvx
