// Rectangle operations that combine, divide and compare rectangles.
#include "BvxPrimitive/Rectangle.h"

#include "BvxPrimitive/Error.h"

namespace bvx {

// The views point at string literals, so they stay valid for the life of the program. A value cast
// to Edge that matches no enumerator falls out of the switch to the throw.
std::string_view Rectangle::rawValue(Edge edge) {
  switch (edge) {
    case Edge::minX: return "minX";
    case Edge::maxX: return "maxX";
    case Edge::minY: return "minY";
    case Edge::maxY: return "maxY";
  }
  throw PreconditionError("not a rectangle edge");
}

// Inverts rawValue by trying each entry of allEdges, so the two stay in step. The match is exact,
// case included.
std::optional<Rectangle::Edge> Rectangle::edgeFromRawValue(std::string_view text) {
  for (Edge edge : allEdges) {
    if (rawValue(edge) == text) return edge;
  }
  return std::nullopt;
}

// The overlap runs from the larger lower edge to the smaller upper one: {0, 0, 10, 10} and {4, 4,
// 10, 10} give {4, 4, 6, 6}.
std::optional<Rectangle> Rectangle::intersection(const Rectangle& other) const {
  const double loX = minX() <= other.minX() ? other.minX() : minX();
  const double loY = minY() <= other.minY() ? other.minY() : minY();
  const double hiX = other.maxX() < maxX() ? other.maxX() : maxX();
  const double hiY = other.maxY() < maxY() ? other.maxY() : maxY();
  Rectangle candidate;
  // Without this branch a finite operand would get extents of -inf here and be rejected below as
  // lying apart.
  if (loX == plusInfinity && loY == plusInfinity) {
    // One operand lies at +inf: Rectangle::infinity stands for the whole plane, so the
    // other operand is the answer.
    candidate = std::isinf(minX()) ? other : *this;
  } else {
    candidate = {loX, loY, hiX - loX, hiY - loY};
  }
  // A gap shows up as a negative extent: x spans 0..10 and 12..20 give 10 - 12 = -2.
  if (candidate.size.width < 0 || candidate.size.height < 0) return std::nullopt;
  return candidate;
}

Rectangle Rectangle::standardized() const {
  Rectangle result = *this;
  if (result.size.width < 0) {
    // The origin moves while the width is still negative: x 10 with width -4 becomes x 6 with
    // width 4.
    result.origin.x += result.size.width;
    result.size.width = -result.size.width;
  }
  if (result.size.height < 0) {
    result.origin.y += result.size.height;
    result.size.height = -result.size.height;
  }
  return result;
}

Rectangle::Division Rectangle::divided(double distance, Edge from) const {
  // A NaN fails both comparisons of the clamp, which would then select the full extent.
  if (std::isnan(distance)) return {nan, nan};
  const bool alongX = from == Edge::minX || from == Edge::maxX;
  const double extent = alongX ? width() : height();
  double clamped = distance < extent ? distance : extent;
  // A negative distance gives an empty slice and leaves the whole rectangle as remainder.
  clamped = clamped < 0 ? 0 : clamped;
  const double x0 = minX(), x1 = maxX(), y0 = minY(), y1 = maxY();
  auto span = [](double loX, double hiX, double loY, double hiY) {
    return Rectangle{loX, loY, hiX - loX, hiY - loY};
  };
  // Slice and remainder share the cut coordinate. For x from 0 to 10, distance 3 from maxX gives
  // 7..10 and 0..7.
  switch (from) {
    case Edge::minX: return {span(x0, x0 + clamped, y0, y1), span(x0 + clamped, x1, y0, y1)};
    case Edge::maxX: return {span(x1 - clamped, x1, y0, y1), span(x0, x1 - clamped, y0, y1)};
    case Edge::minY: return {span(x0, x1, y0, y0 + clamped), span(x0, x1, y0 + clamped, y1)};
    case Edge::maxY: return {span(x0, x1, y1 - clamped, y1), span(x0, x1, y0, y1 - clamped)};
  }
  throw PreconditionError("not a rectangle edge");
}

void Rectangle::divide(double distance, Edge from) { *this = divided(distance, from).slice; }

Rectangle::NearestEdge Rectangle::nearestEdge(const Rectangle& other) const {
  // The closest of the four pairs (this edge, other edge) on one axis; an earlier pair
  // keeps its place on a tie.
  auto closestPair = [](double selfMin, double selfMax, double otherMin, double otherMax,
                        Edge minEdge, Edge maxEdge) {
    const NearestEdge pairs[] = {{minEdge, minEdge, selfMin - otherMin},
                                 {maxEdge, minEdge, selfMax - otherMin},
                                 {minEdge, maxEdge, selfMin - otherMax},
                                 {maxEdge, maxEdge, selfMax - otherMax}};
    NearestEdge best = pairs[0];
    for (const NearestEdge& pair : pairs) {
      // Magnitudes are compared but the signed offset is kept. Spans 0..10 and 12..20 give maxX
      // against minX with -2; subtracting it from this edge lands on the other.
      if (std::fabs(pair.offset) < std::fabs(best.offset)) best = pair;
    }
    return best;
  };
  const NearestEdge x =
      closestPair(minX(), maxX(), other.minX(), other.maxX(), Edge::minX, Edge::maxX);
  const NearestEdge y =
      closestPair(minY(), maxY(), other.minY(), other.maxY(), Edge::minY, Edge::maxY);
  return std::fabs(y.offset) < std::fabs(x.offset) ? y : x;
}

// Rotation, skew or mirroring can make any corner the extreme one, so all four are tried. A
// quarter turn (x, y) to (-y, x) takes {0, 0, 4, 2} to {-2, 0, 2, 4}.
Rectangle Rectangle::transformed(const Transform& t) const {
  const std::array<Point, 4> corners = cornerPoints();
  Point first = corners[0].transformed(t);
  double loX = first.x, hiX = first.x, loY = first.y, hiY = first.y;
  for (std::size_t i = 1; i < corners.size(); ++i) {
    const Point p = corners[i].transformed(t);
    loX = p.x < loX ? p.x : loX;
    hiX = p.x > hiX ? p.x : hiX;
    loY = p.y < loY ? p.y : loY;
    hiY = p.y > hiY ? p.y : hiY;
  }
  return {loX, loY, hiX - loX, hiY - loY};
}

void Rectangle::BoundsAccumulator::add(const Point& point) {
  if (!std::isnan(point.x)) {
    // Both bounds are tested independently because the first usable coordinate has to replace both
    // starting values.
    minX = point.x < minX ? point.x : minX;
    maxX = point.x > maxX ? point.x : maxX;
  }
  if (!std::isnan(point.y)) {
    minY = point.y < minY ? point.y : minY;
    maxY = point.y > maxY ? point.y : maxY;
  }
}

std::optional<Rectangle> Rectangle::BoundsAccumulator::result() const {
  // An axis that received no coordinate still has its minimum above its maximum and fails here. A
  // single point passes with zero extents.
  if (minX <= maxX && minY <= maxY) return Rectangle{minX, minY, maxX - minX, maxY - minY};
  return std::nullopt;
}

}  // namespace bvx
