// The basic shapes as path data, written directly as text: "M x,y", "L x,y", arcs
// "A rx,ry,0,0,1,x,y" and "Z", pieces joined by single blanks. Sums are formed left to
// right as written; sizes and radii are not checked, apart from the rectangle's radius
// limits, and missing or unreadable lengths count as 0.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "BvxPrimitive/NumberText.h"
#include "BvxSVG/ParserDelegate.h"

namespace bvx::svg {

namespace {

using Relative = Length::PercentRelative;
using Name = AttributeName;

// The longest shape text is a rounded rectangle's: a move, four lines and four arcs of
// numbers of at most 24 characters, under 700 characters. The buffer holds that and the
// room the number writer may use past a number's end.
constexpr std::size_t shapeTextCapacity = 1024;

// The text is written into a buffer of its own and becomes a string once.
class PathDataText {
 public:
  void piece(char command, std::initializer_list<double> numbers) {
    separate();
    *mEnd++ = command;
    *mEnd++ = ' ';
    bool first = true;
    for (const double number : numbers) {
      if (!first) *mEnd++ = ',';
      first = false;
      mEnd = writePlainNumberText(mEnd, number);
    }
  }
  // An arc of radii (rx, ry) to (x, y): no rotation, the small arc, positive sweep.
  void arc(double rx, double ry, double x, double y) {
    separate();
    literal("A ");
    mEnd = writePlainNumberText(mEnd, rx);
    *mEnd++ = ',';
    mEnd = writePlainNumberText(mEnd, ry);
    literal(",0,0,1,");
    mEnd = writePlainNumberText(mEnd, x);
    *mEnd++ = ',';
    mEnd = writePlainNumberText(mEnd, y);
  }
  void close() { literal(" Z"); }
  std::string text() const {
    return std::string(mBuffer, static_cast<std::size_t>(mEnd - mBuffer));
  }

 private:
  void separate() {
    if (mEnd != mBuffer) *mEnd++ = ' ';
  }
  void literal(std::string_view text) { mEnd = std::copy(text.begin(), text.end(), mEnd); }

  char mBuffer[shapeTextCapacity];
  char* mEnd = mBuffer;
};

class ShapeLengths {
 public:
  ShapeLengths(const KnownAttributes& attributes, const LengthFrame& frame)
      : mAttributes(attributes), mFrame(frame) {}

  bool has(AttributeName name) const { return mAttributes.has(name); }

  // The attribute in user units; 0 when it is missing or no length.
  double operator()(AttributeName name, Relative relative) const {
    const auto text = mAttributes[name];
    if (!text) return 0;
    const auto length = Length::read(*text);
    if (!length) return 0;
    return length->inUserUnits(mFrame.conversion(relative));
  }

 private:
  const KnownAttributes& mAttributes;
  const LengthFrame& mFrame;
};

std::string rectangle(const ShapeLengths& length) {
  const double x = length(Name::x, Relative::viewportWidth);
  const double y = length(Name::y, Relative::viewportHeight);
  const double width = length(Name::width, Relative::viewportWidth);
  const double height = length(Name::height, Relative::viewportHeight);
  double rx = 0;
  double ry = 0;
  bool rounded = false;
  const bool hasRX = length.has(Name::rx);
  const bool hasRY = length.has(Name::ry);
  if (hasRX || hasRY) {
    if (hasRX && hasRY) {
      rx = length(Name::rx, Relative::viewportWidth);
      ry = length(Name::ry, Relative::viewportHeight);
    } else if (hasRX) {
      rx = ry = length(Name::rx, Relative::viewportWidth);
    } else {
      rx = ry = length(Name::ry, Relative::viewportHeight);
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
  return path.text();
}

// Two half-ellipse arcs from the rightmost point through the leftmost and back.
std::string ellipse(double cx, double cy, double rx, double ry) {
  PathDataText path;
  path.piece('M', {cx + rx, cy});
  path.arc(rx, ry, cx - rx, cy);
  path.arc(rx, ry, cx + rx, cy);
  path.close();
  return path.text();
}

// The points text is used as it stands, judged by whoever reads the path data.
std::string pointList(const KnownAttributes& attributes, bool closed) {
  const auto points = attributes[Name::points];
  std::string text = "M " + std::string(points ? *points : "0,0");
  if (closed) text += " Z";
  return text;
}

}  // namespace

std::string ParserDelegate::parseShape(Shape shape, AttributeTable attributes,
                                       const Element::Environment& environment) {
  return shapePathData(shape, KnownAttributes(attributes), LengthFrame::of(environment));
}

std::string ParserDelegate::shapePathData(Shape shape, const KnownAttributes& attributes,
                                          const LengthFrame& frame) {
  const ShapeLengths length(attributes, frame);
  switch (shape) {
    case Shape::rect: return rectangle(length);
    case Shape::circle: {
      const double r = length(Name::r, Relative::viewportSize);
      return ellipse(length(Name::cx, Relative::viewportWidth),
                     length(Name::cy, Relative::viewportHeight), r, r);
    }
    case Shape::ellipse:
      return ellipse(
          length(Name::cx, Relative::viewportWidth), length(Name::cy, Relative::viewportHeight),
          length(Name::rx, Relative::viewportWidth), length(Name::ry, Relative::viewportHeight));
    case Shape::line: {
      PathDataText path;
      path.piece('M', {length(Name::x1, Relative::viewportWidth),
                       length(Name::y1, Relative::viewportHeight)});
      path.piece('L', {length(Name::x2, Relative::viewportWidth),
                       length(Name::y2, Relative::viewportHeight)});
      return path.text();
    }
    case Shape::polyline: return pointList(attributes, false);
    case Shape::polygon: break;
  }
  return pointList(attributes, true);
}

}  // namespace bvx::svg
