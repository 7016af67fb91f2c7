// The older names of operations on the value types, curves, contours and paths, kept for
// code written against the older interface. Each forwards to the current operation, most
// unchanged, some after applying a transform. Nothing in the engine calls them.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "BvxPath/BooleanOperations.h"
#include "BvxPath/Contour.h"
#include "BvxPath/Curve.h"
#include "BvxPath/Path.h"
#include "BvxPrimitive/Inset.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Transform.h"

namespace bvx::deprecated {

// --- Value types, curves, contours and paths: apply and applying -------------------------
// For Point, Vector, Size, Rectangle, Curve, Contour and Path.
template <class T>
[[deprecated("use transform(by)")]] void apply(T& value, const Transform& transform) {
  // Changes the caller's object through its own transform member, so T needs one that accepts a
  // Transform; this is checked only when the template is instantiated.
  value.transform(transform);
}
// The counterpart that leaves its argument alone: the value is taken by const reference and the
// transformed one is returned.
template <class T>
[[deprecated("use transformed(by)")]] T applying(const T& value, const Transform& transform) {
  return value.transformed(transform);
}

// --- Rectangles and insets ----------------------------------------------------------------
// The rectangle becomes the union of itself and the other.
[[deprecated("use Rectangle::unionWith")]] inline void formUnion(Rectangle& rectangle,
                                                                 const Rectangle& other) {
  // unionWith hands back its result, so the assignment is what updates the caller's rectangle.
  rectangle = rectangle.unionWith(other);
}
// Shares its name with the path unions at the end of this header; the argument types choose
// between them.
[[deprecated("use Rectangle::unionWith")]] inline Rectangle unionOf(const Rectangle& rectangle,
                                                                    const Rectangle& other) {
  return rectangle.unionWith(other);
}
// The overlap of the two, or, when they do not overlap, a rectangle of zero size at half
// their signed overlap extents, where the older interface put it.
[[deprecated("use Rectangle::intersection")]] Rectangle intersectionOf(const Rectangle& rectangle,
                                                                       const Rectangle& other);
// Overwrites the first rectangle in both cases and reports nothing, so a caller cannot learn from
// it whether the two overlapped. Rectangle::intersection tells them apart by returning an empty
// optional.
[[deprecated("use Rectangle::intersection")]] void formIntersection(Rectangle& rectangle,
                                                                    const Rectangle& other);

namespace edge {
// These constants need a namespace of their own: left, right, top and bottom are also functions on
// Inset below, and one scope cannot hold a variable and a function of the same name.
[[deprecated("use Rectangle::Edge::minX")]] inline constexpr Rectangle::Edge left =
    Rectangle::Edge::minX;
[[deprecated("use Rectangle::Edge::maxX")]] inline constexpr Rectangle::Edge right =
    Rectangle::Edge::maxX;
// Top is the smaller y because the y axis points down; code that works with y upwards would read
// these two the other way round.
[[deprecated("use Rectangle::Edge::minY")]] inline constexpr Rectangle::Edge top =
    Rectangle::Edge::minY;
[[deprecated("use Rectangle::Edge::maxY")]] inline constexpr Rectangle::Edge bottom =
    Rectangle::Edge::maxY;
}  // namespace edge

// The order is top, left, bottom, right, so y and x sides alternate. All four are doubles, and a
// swapped pair compiles without complaint.
[[deprecated("use Inset::fromEdges")]] inline constexpr Inset insetFromSides(double top,
                                                                             double left,
                                                                             double bottom,
                                                                             double right) {
  return Inset::fromEdges(top, left, bottom, right);
}
// This and the three readers below return a copy of the number, so they cannot be used to assign a
// side of the inset.
[[deprecated("use Inset::minX")]] inline constexpr double left(const Inset& inset) {
  return inset.minX;
}
[[deprecated("use Inset::maxX")]] inline constexpr double right(const Inset& inset) {
  return inset.maxX;
}
// As with the edge constants, top reads the minY side and bottom the maxY side.
[[deprecated("use Inset::minY")]] inline constexpr double top(const Inset& inset) {
  return inset.minY;
}
[[deprecated("use Inset::maxY")]] inline constexpr double bottom(const Inset& inset) {
  return inset.maxY;
}

// --- Contours built and then transformed --------------------------------------------------
[[deprecated("build the contour, then transform it")]] Contour contourFromComponents(
    const Point& start, std::vector<Contour::Component> components, const Transform& transform);
// The points are only viewed, so the caller's storage must last until the call returns. The start
// is transformed together with them, since the transform is applied to the finished contour.
[[deprecated("build the contour, then transform it")]] Contour contourFromPolyLinearPoints(
    const Point& start, std::span<const Point> points, const Transform& transform);
// How the points group into curves is left to Contour::fromPolyQuadraticPoints; the span is passed
// on whole, with no check of its length here. The cubic form below does the same.
[[deprecated("build the contour, then transform it")]] Contour contourFromPolyQuadraticPoints(
    const Point& start, std::span<const Point> points, const Transform& transform);
[[deprecated("build the contour, then transform it")]] Contour contourFromPolyCubicPoints(
    const Point& start, std::span<const Point> points, const Transform& transform);
[[deprecated("build the contour, then transform it")]] Contour contourFromCurve(
    const Curve& curve, const Transform& transform);
// The curves are joined before the transform is applied, so Contour::fromCurves sees them in their
// original coordinates.
[[deprecated("build the contour, then transform it")]] Contour contourFromCurves(
    std::span<const Curve> curves, const Transform& transform);

// --- Paths built and then transformed ------------------------------------------------------
[[deprecated("use Path::rectangle, then transform")]] Path pathFromRectangle(
    const Rectangle& rectangle, const Transform& transform);
// The ellipse is fitted to the bounds first and transformed afterwards, so a rotation tilts the
// ellipse itself and the bounds stay in untransformed coordinates.
[[deprecated("use Path::ellipse, then transform")]] Path pathFromEllipse(
    const Rectangle& bounds, const Transform& transform);
// A circle (or, with `circle` false, a square) of the radius about the point.
[[deprecated("use Path::ellipse or Path::rectangle, then transform")]] Path pathFromPoint(
    const Point& point, double radius, bool circle, const Transform& transform);
// The closed polygon of `sides` vertices on the circle, the first at angle 0, the angles
// decreasing (counter-clockwise on screen); empty for fewer than two sides.
[[deprecated("use Path::polygon")]] Path regularPolygon(const Point& center, double radius,
                                                        int sides);
// Takes the contours by value and moves them into the path; move the vector in when it is no
// longer needed, to save a copy. The single contour form below works alike.
[[deprecated("build the path, then transform it")]] Path pathFromContours(
    std::vector<Contour> contours, const Transform& transform);
[[deprecated("build the path, then transform it")]] Path pathFromContour(
    Contour contour, const Transform& transform);
// One transform applies to the combined path. Paths that need different transforms must be
// transformed before they are passed in.
[[deprecated("build the path, then transform it")]] Path pathFromPaths(std::span<const Path> paths,
                                                                       const Transform& transform);
// The given path is left unchanged; it goes through Path::fromPaths as a list of one, and the
// result of that is transformed.
[[deprecated("build the path, then transform it")]] Path pathFromPath(const Path& path,
                                                                      const Transform& transform);
[[deprecated("build the path, then transform it")]] Path pathFromCommands(
    std::span<const Path::Command> commands, const Transform& transform);

// --- Path builders with transformed points --------------------------------------------------
[[deprecated("transform the point, then use Path::move")]] void move(Path& path, const Point& to,
                                                                     const Transform& transform);
[[deprecated("transform the point, then use Path::addLine")]] void addLine(
    Path& path, const Point& to, const Transform& transform);
// The end point comes before the control. Both are Points, so exchanging them compiles and draws a
// different curve.
[[deprecated("transform the points, then use Path::addQuadraticCurve")]] void addQuadraticCurve(
    Path& path, const Point& to, const Point& control, const Transform& transform);
// The end point comes first here too, unlike the Curve constructor, which takes the start, the two
// controls and then the end.
[[deprecated("transform the points, then use Path::addCubicCurve")]] void addCubicCurve(
    Path& path, const Point& to, const Point& controlA, const Point& controlB,
    const Transform& transform);

// --- Boolean operations -------------------------------------------------------------------
[[deprecated("use unionWith")]] inline Path unionOf(
    const Path& self, const Path& other, std::optional<double> absoluteTolerance = std::nullopt) {
  // An omitted tolerance is passed on as nullopt, not replaced by a number here, so the choice of
  // a default stays with the current operation. The other boolean forms do the same.
  return unionWith(self, other, absoluteTolerance);
}
// Unlike the rectangle form of the same name, this has no fallback of its own: whatever
// intersection returns is the result.
[[deprecated("use intersection")]] inline Path intersectionOf(
    const Path& self, const Path& other, std::optional<double> absoluteTolerance = std::nullopt) {
  return intersection(self, other, absoluteTolerance);
}
// The order of the arguments matters. For boxes of equal height spanning x from 0 to 4 and from 2
// to 6, the first minus the second leaves 0 to 2, and exchanging them leaves 4 to 6.
[[deprecated("use difference")]] inline Path differenceOf(
    const Path& self, const Path& other, std::optional<double> absoluteTolerance = std::nullopt) {
  return difference(self, other, absoluteTolerance);
}
// Keeps what lies in exactly one of the two: the boxes of the example above leave 0 to 2 and 4 to
// 6, whichever comes first.
[[deprecated("use symmetricDifference")]] inline Path symmetricDifferenceOf(
    const Path& self, const Path& other, std::optional<double> absoluteTolerance = std::nullopt) {
  return symmetricDifference(self, other, absoluteTolerance);
}
// The range forms accept temporaries as well as named ranges. Inside, others is an lvalue and is
// passed on without std::forward, so the current operation does not receive it as something to
// move from.
template <PathRange R>
[[deprecated("use unionWith")]] Path unionOf(
    const Path& self, R&& others, std::optional<double> absoluteTolerance = std::nullopt) {
  return unionWith(self, others, absoluteTolerance);
}
template <PathRange R>
[[deprecated("use intersection")]] Path intersectionOf(
    const Path& self, R&& others, std::optional<double> absoluteTolerance = std::nullopt) {
  return intersection(self, others, absoluteTolerance);
}
// The single path to subtract from stays first, and the range holds the paths on the other side;
// the two roles cannot be exchanged as they can between two paths.
template <PathRange R>
[[deprecated("use difference")]] Path differenceOf(
    const Path& self, R&& others, std::optional<double> absoluteTolerance = std::nullopt) {
  return difference(self, others, absoluteTolerance);
}
template <PathRange R>
[[deprecated("use symmetricDifference")]] Path symmetricDifferenceOf(
    const Path& self, R&& others, std::optional<double> absoluteTolerance = std::nullopt) {
  return symmetricDifference(self, others, absoluteTolerance);
}

}  // namespace bvx::deprecated
