// The tables' shapes. Each is built as a PathShape and written by WritePathText.
#include "region_judge/ShapeTexts.h"

#include <cmath>
#include <numbers>

#include "region_judge/Flattening.h"
#include "region_judge/PathText.h"

namespace region_judge {

namespace {

// With this arm a quarter-turn cubic also meets the circle at its middle: from (1, 0) to (0, 1), x
// at t = 1/2 is (1 + 3 + 3 * 0.5523) / 8 = 0.7071, the cosine of 45 degrees.
constexpr double kCircleArm = 0.5522847498307936;  // 4 (sqrt(2) - 1) / 3

Segment CubicTo(Point c1, Point c2, Point end) { return Segment{SegmentKind::kCubic, c1, c2, end}; }
Segment LineTo(Point end) { return Segment{SegmentKind::kLine, {}, {}, end}; }

// The edge back to the start comes from the closed flag, so a polygon of n corners passes only n -
// 1 lines.
std::string ClosedText(Point start, std::vector<Segment> segments) {
  return WritePathText(PathShape{Subpath{start, std::move(segments), true}});
}

}  // namespace

// Dividing by 2^32 maps a 32-bit draw into [0, 1). Each call takes one draw, so adding a call
// shifts all that the same dice yields later.
double ShapeDice::Uniform(double low, double high) {
  return low + (high - low) * (static_cast<double>(mRandom()) / 4294967296.0);
}

// Both ends are included: Integer(4, 9) takes a remainder by 6 and gives 4 to 9. It needs high >=
// low, as high = low - 1 would divide by zero.
int ShapeDice::Integer(int low, int high) {
  return low + static_cast<int>(mRandom() % static_cast<uint32_t>(high - low + 1));
}

std::string TangledPolygon(ShapeDice& dice, int vertices) {
  const Point start{dice.Uniform(0, 1), dice.Uniform(0, 1)};
  std::vector<Segment> segments;
  for (int i = 1; i < vertices; ++i) segments.push_back(LineTo(Point{dice.Uniform(0, 1), dice.Uniform(0, 1)}));
  return ClosedText(start, segments);
}

// The first control point lies above both ends and the second below both, so the curve leaves
// above its chord and arrives from below it. The closing edge is that chord, which it must
// therefore cross.
std::string CubicCrossedByItsChord(ShapeDice& dice) {
  const Point start{0, dice.Uniform(0.3, 0.7)};
  const Point end{1, dice.Uniform(0.3, 0.7)};
  const Point up{dice.Uniform(0.05, 0.45), dice.Uniform(1.0, 1.6)};
  const Point down{dice.Uniform(0.55, 0.95), dice.Uniform(-0.6, 0.0)};
  return ClosedText(start, {CubicTo(up, down, end)});
}

// The control points overshoot sideways, c1 right of the end and c2 left of the start, so the
// curve runs back leftwards in its middle and folds into a loop.
std::string LoopedCubic(ShapeDice& dice) {
  const Point start{dice.Uniform(0, 0.2), dice.Uniform(0, 0.2)};
  const Point end{dice.Uniform(0.5, 0.7), dice.Uniform(0, 0.2)};
  const Point c1{dice.Uniform(0.9, 1.1), dice.Uniform(0.8, 1.1)};
  const Point c2{dice.Uniform(-0.5, -0.2), dice.Uniform(0.8, 1.1)};
  return ClosedText(start, {CubicTo(c1, c2, end)});
}

std::string FigureEight(ShapeDice& dice) {
  // Through the waist (0.5, 0.5) going up-right, round the right lobe, through the waist
  // again going up-left, round the left lobe.
  const double lean = dice.Uniform(-0.1, 0.1), bulge = dice.Uniform(0.3, 0.5);
  // The lean moves only the waist; the lobes' outer points stay at y = 0.5.
  const Point waist{0.5, 0.5 + lean};
  return ClosedText(waist, {CubicTo({0.5 + bulge, 0.5 + 2 * bulge}, {1, 0.5 + bulge}, {1, 0.5}),
                            CubicTo({1, 0.5 - bulge}, {0.5 + bulge, 0.5 - 2 * bulge}, waist),
                            CubicTo({0.5 - bulge, 0.5 + 2 * bulge}, {0, 0.5 + bulge}, {0, 0.5}),
                            CubicTo({0, 0.5 - bulge}, {0.5 - bulge, 0.5 - 2 * bulge}, waist)});
}

std::string StarPolygon(int points, int step, double rotation) {
  const auto corner = [&](int i) {
    // For {7/3} the corners come in the order 0, 3, 6, 2, 5, 1, 4. A step sharing a factor with
    // points would revisit some corners and miss others.
    const double angle = rotation + 2 * std::numbers::pi * static_cast<double>(i * step % points) / points;
    return Point{0.5 + 0.5 * std::cos(angle), 0.5 + 0.5 * std::sin(angle)};
  };
  std::vector<Segment> segments;
  for (int i = 1; i < points; ++i) segments.push_back(LineTo(corner(i)));
  return ClosedText(corner(0), segments);
}

std::string RegularPolygon(int sides, double cx, double cy, double radius, double turn) {
  std::string text;
  for (int k = 0; k < sides; ++k) {
    const double angle = turn + 2 * std::numbers::pi * k / sides;
    // std::to_string rounds to six decimals, so corners that two polygons share come out as
    // identical text despite tiny differences in the trigonometry.
    text += (k == 0 ? "M " : " L ") + std::to_string(cx + radius * std::cos(angle)) + " " +
            std::to_string(cy + radius * std::sin(angle));
  }
  return text + " Z";
}

std::string FourCubicCircle(double centerX, double centerY, double radius) {
  const auto at = [&](int quarter, double along, double across) {
    // Turns a point given relative to quarter 0 by whole quarters: at(1, 1, -kCircleArm) lies
    // kCircleArm radii right of the centre and one radius up in y.
    const double angle = quarter * std::numbers::pi / 2;
    const double c = std::cos(angle), s = std::sin(angle);
    return Point{centerX + radius * (c * along - s * across), centerY + radius * (s * along + c * across)};
  };
  std::vector<Segment> segments;
  for (int q = 0; q < 4; ++q)
    segments.push_back(CubicTo(at(q, 1, kCircleArm), at(q + 1, 1, -kCircleArm), at(q + 1, 1, 0)));
  return ClosedText(at(0, 1, 0), segments);
}

std::string SquareText(double x, double y, double side, bool clockwise) {
  const Point a{x, y}, b{x + side, y}, c{x + side, y + side}, d{x, y + side};
  return clockwise ? ClosedText(a, {LineTo(d), LineTo(c), LineTo(b)})
                   : ClosedText(a, {LineTo(b), LineTo(c), LineTo(d)});
}

std::string PlacedPathText(const std::string& text, double scale, double dx, double dy) {
  PathShape shape = ReadPathText(text);
  // Scaling is about the origin and comes before the move, so dx and dy are in the units of the
  // result.
  const auto place = [&](Point& p) { p = Point{p.x * scale + dx, p.y * scale + dy}; };
  for (Subpath& subpath : shape) {
    place(subpath.start);
    for (Segment& s : subpath.segments) {
      // A line has no control points to move, and only a cubic has a second one.
      if (s.kind != SegmentKind::kLine) place(s.c1);
      if (s.kind == SegmentKind::kCubic) place(s.c2);
      place(s.end);
    }
  }
  return WritePathText(shape);
}

double TextExtent(const std::string& text) {
  const std::optional<Box> box = ShapeBox(ReadPathText(text));
  // A text without a box counts as size 0.
  return box ? Extent(*box) : 0;
}

}  // namespace region_judge
