// Rectangle: an axis-aligned rectangle, an origin corner and signed extents from it. A
// negative width extends from origin.x towards smaller x (height likewise); the edges
// are derived on every use. With the y axis down, the top of a rectangle is its minY.
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <string_view>

#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Inset.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Size.h"
#include "BvxPrimitive/Tolerance.h"
#include "BvxPrimitive/Transform.h"

namespace bvx {

struct Rectangle {
  enum class Edge { minX, maxX, minY, maxY };
  static constexpr std::array<Edge, 4> allEdges{Edge::minX, Edge::maxX, Edge::minY, Edge::maxY};
  // "minX", "maxX", "minY", "maxY".
  static std::string_view rawValue(Edge edge);
  static std::optional<Edge> edgeFromRawValue(std::string_view text);

  struct Division;
  struct NearestEdge {
    Edge edge;       // of this rectangle
    Edge otherEdge;  // of the other rectangle
    double offset;   // this edge's coordinate minus the other's
  };

  Point origin;
  Size size;

  static const Rectangle zero;
  static const Rectangle infinity;
  static const Rectangle nan;

  constexpr Rectangle() = default;
  constexpr Rectangle(const Point& origin, const Size& size) : origin(origin), size(size) {}
  constexpr Rectangle(double x, double y, double width, double height)
      : origin(x, y), size(width, height) {}

  // The factories below store absolute extents.
  static Rectangle fromMinimum(double minX, double minY, double width, double height) {
    return {minX, minY, std::fabs(width), std::fabs(height)};
  }
  static Rectangle fromMidpoint(double midX, double midY, double width, double height) {
    return {midX - std::fabs(width) * 0.5, midY - std::fabs(height) * 0.5, std::fabs(width),
            std::fabs(height)};
  }
  static Rectangle fromMaximum(double maxX, double maxY, double width, double height) {
    return {maxX - std::fabs(width), maxY - std::fabs(height), std::fabs(width), std::fabs(height)};
  }
  // Between two x edges and two y edges given in any order.
  static Rectangle fromEdges(double xEdgeA, double xEdgeB, double yEdgeA, double yEdgeB) {
    return {xEdgeB < xEdgeA ? xEdgeB : xEdgeA, yEdgeB < yEdgeA ? yEdgeB : yEdgeA,
            std::fabs(xEdgeA - xEdgeB), std::fabs(yEdgeA - yEdgeB)};
  }

  // Folds the rectangles with unionWith in order. The first is taken as stored (a single
  // rectangle comes back unchanged, not standardised); none for an empty sequence.
  template <std::ranges::input_range R>
  requires std::convertible_to<std::ranges::range_reference_t<R>, Rectangle>
  static std::optional<Rectangle> unionOf(R&& rectangles) { return foldUnion(rectangles); }
  static std::optional<Rectangle> unionOf(std::initializer_list<Rectangle> rectangles) {
    return foldUnion(rectangles);
  }

  // The smallest standardised rectangle holding the points. A NaN coordinate is skipped
  // on its own axis; none when an axis has no usable coordinate.
  template <std::ranges::input_range R>
  requires std::convertible_to<std::ranges::range_reference_t<R>, Point>
  static std::optional<Rectangle> bounding(R&& points) { return boundPoints(points); }
  static std::optional<Rectangle> bounding(std::initializer_list<Point> points) {
    return boundPoints(points);
  }

  constexpr double minX() const { return size.width > 0 ? origin.x : origin.x + size.width; }
  constexpr double maxX() const { return size.width > 0 ? origin.x + size.width : origin.x; }
  constexpr double minY() const { return size.height > 0 ? origin.y : origin.y + size.height; }
  constexpr double maxY() const { return size.height > 0 ? origin.y + size.height : origin.y; }
  double width() const { return std::fabs(size.width); }
  double height() const { return std::fabs(size.height); }
  // From the signed extents, so the centre is right for negative extents too.
  constexpr double midX() const { return origin.x + size.width * 0.5; }
  constexpr double midY() const { return origin.y + size.height * 0.5; }
  constexpr Point minPoint() const { return {minX(), minY()}; }
  constexpr Point maxPoint() const { return {maxX(), maxY()}; }
  constexpr Point midPoint() const { return {midX(), midY()}; }
  // (minX, minY), (maxX, minY), (maxX, maxY), (minX, maxY).
  constexpr std::array<Point, 4> cornerPoints() const {
    return {Point{minX(), minY()}, Point{maxX(), minY()}, Point{maxX(), maxY()},
            Point{minX(), maxY()}};
  }
  double minDimension() const { return width() < height() ? width() : height(); }
  double maxDimension() const { return width() < height() ? height() : width(); }
  double diagonal() const { return std::sqrt(size.width * size.width + size.height * size.height); }
  double area() const { return std::fabs(size.width * size.height); }

  constexpr bool isZero() const { return origin.isZero() && size.isZero(); }
  // An extent of exactly 0 (either sign); negative extents are not empty.
  constexpr bool isEmpty() const { return size.isEmpty(); }
  bool isFinite() const { return origin.isFinite() && size.isFinite(); }
  bool isInfinite() const { return origin.isInfinite() || size.isInfinite(); }
  bool isNaN() const { return origin.isNaN() || size.isNaN(); }

  // The boundary counts as inside.
  constexpr bool contains(const Point& p) const {
    return minX() <= p.x && p.x <= maxX() && minY() <= p.y && p.y <= maxY();
  }
  constexpr bool contains(const Rectangle& r) const {
    return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
  }
  // True exactly when intersection() gives a rectangle: rectangles that touch overlap.
  // Finite rectangles, which every search tree holds, are compared edge by edge.
  bool overlaps(const Rectangle& other) const {
    if (isFinite() && other.isFinite()) {
      return minX() <= other.maxX() && other.minX() <= maxX() && minY() <= other.maxY() &&
             other.minY() <= maxY();
    }
    return intersection(other).has_value();
  }
  // The smallest rectangle holding both, standardised except on an axis whose lower
  // edge is -inf: that axis keeps the upper edge as origin with extent -inf. Every box of
  // a curve, contour or tree is folded with it: defined here, so that it costs no call.
  Rectangle unionWith(const Rectangle& other) const {
    return unionOfEdges(minX(), minY(), maxX(), maxY(), other.minX(), other.minY(), other.maxX(),
                        other.maxY());
  }
  // unionWith for two boxes given by their edges as minX() and the others read them: a
  // tree that keeps its nodes' edges folds them without reading them again.
  static Rectangle unionOfEdges(double minX, double minY, double maxX, double maxY,
                                double otherMinX, double otherMinY, double otherMaxX,
                                double otherMaxY) {
    const AxisSpan x = unionAxis(minX, maxX, otherMinX, otherMaxX);
    const AxisSpan y = unionAxis(minY, maxY, otherMinY, otherMaxY);
    return {x.origin, y.origin, x.extent, y.extent};
  }
  // None when the rectangles are apart; touching rectangles give a zero extent.
  // Rectangle::infinity acts as the whole plane for the other operand.
  std::optional<Rectangle> intersection(const Rectangle& other) const;

  Rectangle standardized() const;
  void standardize() { *this = standardized(); }
  // Each stored field to the nearest integer, halves away from zero.
  Rectangle rounded() const {
    return {std::round(origin.x), std::round(origin.y), std::round(size.width),
            std::round(size.height)};
  }
  void round() { *this = rounded(); }
  constexpr Rectangle offsetBy(double dx, double dy) const {
    return {origin.offsetBy(dx, dy), size};
  }
  constexpr void offsetWith(double dx, double dy) { *this = offsetBy(dx, dy); }
  // Standardised and not clamped: a large inset gives a negative size.
  constexpr Rectangle insetBy(double dx, double dy) const {
    return {minX() + dx, minY() + dy, (maxX() - minX()) - dx - dx, (maxY() - minY()) - dy - dy};
  }
  constexpr void insetWith(double dx, double dy) { *this = insetBy(dx, dy); }
  constexpr Rectangle outsetBy(double dx, double dy) const {
    return {minX() - dx, minY() - dy, (maxX() - minX()) + dx + dx, (maxY() - minY()) + dy + dy};
  }
  constexpr void outsetWith(double dx, double dy) { *this = outsetBy(dx, dy); }
  constexpr Rectangle extendedToContain(const Point& p) const {
    const double newMinX = p.x < minX() ? p.x : minX();
    const double newMaxX = p.x >= maxX() ? p.x : maxX();
    const double newMinY = p.y < minY() ? p.y : minY();
    const double newMaxY = p.y >= maxY() ? p.y : maxY();
    return {newMinX, newMinY, newMaxX - newMinX, newMaxY - newMinY};
  }
  constexpr void extendToContain(const Point& p) { *this = extendedToContain(p); }
  // On the stored fields, neither standardised nor clamped.
  constexpr Rectangle insetBy(const Inset& inset) const {
    return {origin.x + inset.minX, origin.y + inset.minY, size.width - (inset.maxX + inset.minX),
            size.height - (inset.maxY + inset.minY)};
  }
  // A strip of thickness distance (clamped to the extent) along the edge, and the rest;
  // both standardised. A NaN distance gives two Rectangle::nan.
  Division divided(double distance, Edge from) const;
  void divide(double distance, Edge from);
  // The closest pair of parallel edges; x wins a tie with y.
  NearestEdge nearestEdge(const Rectangle& other) const;

  // The standardised box around the four transformed corners.
  Rectangle transformed(const Transform& t) const;
  void transform(const Transform& t) { *this = transformed(t); }

  // The four stored fields, not the edges: a rectangle and its standardised form differ
  // unless both extents are already non-negative.
  bool isApproximatelyEqual(const Rectangle& other,
                            double absoluteTolerance = defaultAbsoluteTolerance) const {
    return origin.isApproximatelyEqual(other.origin, absoluteTolerance) &&
           size.isApproximatelyEqual(other.size, absoluteTolerance);
  }

  constexpr bool operator==(const Rectangle&) const = default;

  void hashInto(Hasher& hasher) const {
    origin.hashInto(hasher);
    size.hashInto(hasher);
  }

 private:
  // One axis of a rectangle as an origin coordinate and a signed extent.
  struct AxisSpan {
    double origin;
    double extent;
  };

  static AxisSpan unionAxis(double selfMin, double selfMax, double otherMin, double otherMax) {
    const double lo = otherMin < selfMin ? otherMin : selfMin;
    const double hi = selfMax <= otherMax ? otherMax : selfMax;
    // hi - (-inf) would be +inf with origin -inf, losing the upper edge; a negative
    // infinite extent from hi keeps maxX at hi and minX at -inf.
    if (lo == -plusInfinity) return {hi, -plusInfinity};
    return {lo, hi - lo};
  }

  template <class R>
  static std::optional<Rectangle> foldUnion(R&& rectangles) {
    std::optional<Rectangle> result;
    for (const Rectangle& rectangle : rectangles) {
      result = result ? result->unionWith(rectangle) : rectangle;
    }
    return result;
  }

  template <class R>
  static std::optional<Rectangle> boundPoints(R&& points) {
    BoundsAccumulator accumulator;
    for (const Point& point : points) accumulator.add(point);
    return accumulator.result();
  }

  struct BoundsAccumulator {
    double minX = 1.7976931348623157e308;
    double maxX = -1.7976931348623157e308;
    double minY = 1.7976931348623157e308;
    double maxY = -1.7976931348623157e308;
    void add(const Point& point);
    std::optional<Rectangle> result() const;
  };
};

// The result of Rectangle::divided: the strip along the edge, and the rest.
struct Rectangle::Division {
  Rectangle slice;
  Rectangle remainder;
};

inline constexpr Rectangle Rectangle::zero{0, 0, 0, 0};
inline constexpr Rectangle Rectangle::infinity{plusInfinity, plusInfinity, plusInfinity,
                                               plusInfinity};
inline constexpr Rectangle Rectangle::nan{quietNaN, quietNaN, quietNaN, quietNaN};

}  // namespace bvx

template <>
struct std::hash<bvx::Rectangle> : bvx::Hash {};
