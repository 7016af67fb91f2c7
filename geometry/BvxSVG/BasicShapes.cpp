// The basic shapes as path data, written directly as text: "M x,y", "L x,y", arcs
// "A rx,ry,0,0,1,x,y" and "Z", pieces joined by single blanks. Sums are formed left to
// right as written; sizes and radii are not checked, apart from the rectangle's radius
// limits, and missing or unreadable lengths count as 0.
#include <cmath>
#include <initializer_list>

#include "BvxPrimitive/NumberText.h"
#include "BvxSVG/ParserDelegate.h"

namespace bvx::svg {

namespace {

using Relative = Length::PercentRelative;

class PathDataText {
 public:
  void piece(char command, std::initializer_list<double> numbers) {
    if (!text_.empty()) text_ += ' ';
    text_ += command;
    text_ += ' ';
    bool first = true;
    for (const double number : numbers) {
      if (!first) text_ += ',';
      first = false;
      text_ += plainNumberText(number);
    }
  }
  // An arc of radii (rx, ry) to (x, y): no rotation, the small arc, positive sweep.
  void arc(double rx, double ry, double x, double y) {
    if (!text_.empty()) text_ += ' ';
    text_ += "A " + plainNumberText(rx) + "," + plainNumberText(ry) + ",0,0,1," +
             plainNumberText(x) + "," + plainNumberText(y);
  }
  void close() { text_ += " Z"; }
  std::string text() && { return std::move(text_); }

 private:
  std::string text_;
};

class ShapeLengths {
 public:
  ShapeLengths(AttributeTable attributes, const Element::Environment& environment)
      : attributes_(attributes), environment_(environment) {}

  bool has(std::string_view name) const { return attributeText(attributes_, name).has_value(); }

  // The attribute in user units; 0 when it is missing or no length.
  double operator()(std::string_view name, Relative relative) const {
    const auto text = attributeText(attributes_, name);
    if (!text) return 0;
    const auto length = Length::read(*text);
    if (!length) return 0;
    switch (relative) {
      case Relative::viewportHeight: return length->inUserUnits(environment_.yLengthConversion());
      case Relative::viewportSize: return length->inUserUnits(environment_.sizeConversion());
      default: return length->inUserUnits(environment_.xLengthConversion());
    }
  }

 private:
  AttributeTable attributes_;
  const Element::Environment& environment_;
};

std::string rectangle(const ShapeLengths& length) {
  const double x = length("x", Relative::viewportWidth);
  const double y = length("y", Relative::viewportHeight);
  const double width = length("width", Relative::viewportWidth);
  const double height = length("height", Relative::viewportHeight);
  double rx = 0;
  double ry = 0;
  bool rounded = false;
  const bool hasRX = length.has("rx");
  const bool hasRY = length.has("ry");
  if (hasRX || hasRY) {
    if (hasRX && hasRY) {
      rx = length("rx", Relative::viewportWidth);
      ry = length("ry", Relative::viewportHeight);
    } else if (hasRX) {
      rx = ry = length("rx", Relative::viewportWidth);
    } else {
      rx = ry = length("ry", Relative::viewportHeight);
    }
    // A radius above half its side, or not a number, becomes the half side.
    if (std::isnan(rx) || width / 2 < rx) rx = width / 2;
    if (std::isnan(ry) || height / 2 < ry) ry = height / 2;
    rounded = rx != 0 || ry != 0;
  }
  const bool horizontalEdges = rx < width / 2;
  const bool verticalEdges = ry < height / 2;

  PathDataText path;
  path.piece('M', {x + rx, y});
  if (horizontalEdges) path.piece('L', {(x + width) - rx, y});
  if (rounded) path.arc(rx, ry, x + width, y + ry);
  if (verticalEdges) path.piece('L', {x + width, (y + height) - ry});
  if (rounded) path.arc(rx, ry, (x + width) - rx, y + height);
  if (horizontalEdges) path.piece('L', {x + rx, y + height});
  if (rounded) path.arc(rx, ry, x, (y + height) - ry);
  if (verticalEdges) path.piece('L', {x, y + ry});
  if (rounded) path.arc(rx, ry, x + rx, y);
  path.close();
  return std::move(path).text();
}

// Two half-ellipse arcs from the rightmost point through the leftmost and back.
std::string ellipse(double cx, double cy, double rx, double ry) {
  PathDataText path;
  path.piece('M', {cx + rx, cy});
  path.arc(rx, ry, cx - rx, cy);
  path.arc(rx, ry, cx + rx, cy);
  path.close();
  return std::move(path).text();
}

// The points text is used as it stands, judged by whoever reads the path data.
std::string pointList(AttributeTable attributes, bool closed) {
  const auto points = attributeText(attributes, "points");
  std::string text = "M " + std::string(points ? *points : "0,0");
  if (closed) text += " Z";
  return text;
}

}  // namespace

std::string ParserDelegate::parseShape(Shape shape, AttributeTable attributes,
                                       const Element::Environment& environment) {
  const ShapeLengths length(attributes, environment);
  switch (shape) {
    case Shape::rect: return rectangle(length);
    case Shape::circle: {
      const double r = length("r", Relative::viewportSize);
      return ellipse(length("cx", Relative::viewportWidth), length("cy", Relative::viewportHeight),
                     r, r);
    }
    case Shape::ellipse:
      return ellipse(length("cx", Relative::viewportWidth), length("cy", Relative::viewportHeight),
                     length("rx", Relative::viewportWidth), length("ry", Relative::viewportHeight));
    case Shape::line: {
      PathDataText path;
      path.piece('M',
                 {length("x1", Relative::viewportWidth), length("y1", Relative::viewportHeight)});
      path.piece('L',
                 {length("x2", Relative::viewportWidth), length("y2", Relative::viewportHeight)});
      return std::move(path).text();
    }
    case Shape::polyline: return pointList(attributes, false);
    case Shape::polygon: break;
  }
  return pointList(attributes, true);
}

}  // namespace bvx::svg
