// Path: the engine's main shape, an ordered list of contours with a cached bounding
// rectangle. Every path algorithm, the graphic tree and the geometry commands take and
// return paths. A path is a value; its operations are grouped by concern in the Path*.cpp
// files, the bounding hierarchy in PathHierarchy.h and the command stream in PathCommand.h.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <span>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/Curve.h"
#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Transform.h"

namespace bvx {

class Path {
 public:
  class Command;               // BvxPath/PathCommand.h
  struct Hierarchy;            // BvxPath/PathHierarchy.h
  enum class SetRelationship;  // BvxPath/MonteCarlo.h

  // Where a contour of this path meets a contour of another path (contour parameters).
  struct ContourIntersection {
    int contourIndex;
    double t;
    int otherContourIndex;
    double u;
    friend bool operator==(const ContourIntersection&, const ContourIntersection&) = default;
  };
  // Where two contours of one path meet, the lower contour index first.
  struct SelfIntersection {
    int tContourIndex;
    double t;
    int uContourIndex;
    double u;
    friend bool operator==(const SelfIntersection&, const SelfIntersection&) = default;
  };
  // Where a curve meets a contour of the path, with the sense of the crossing.
  struct DirectedIntersection {
    int contourIndex;
    double t;  // contour parameter
    double u;  // curve parameter
    Point p;
    double in;
    double out;
    int winding;
  };
  struct NearestContour {
    int contourIndex;
    double t;  // contour parameter of the nearest point
    friend bool operator==(const NearestContour&, const NearestContour&) = default;
  };

  // --- Construction (Path.cpp) -------------------------------------------------------------
  // No contours; bounds Rectangle::zero.
  Path() = default;
  // The contours as given (none dropped, collapsed ones included); bounds measured.
  explicit Path(Contour contour);
  explicit Path(std::vector<Contour> contours);
  // The contours of every path that has any, in order; the bounds are the union of those
  // paths' cached bounds, not measured again.
  static Path fromPaths(std::span<const Path> paths);
  // The same, taking the contours over from the paths instead of copying them.
  static Path fromPaths(std::vector<Path>&& paths);
  // The contours as given, with bounds the caller has already measured as Path(contours)
  // would measure them; nothing is checked. For algorithms that hold those bounds.
  static Path withMeasuredBounds(std::vector<Contour> contours, const Rectangle& bounds);
  // The path the commands draw, applied in order to an empty path (PathCommand.cpp).
  static Path fromCommands(std::span<const Command> commands);

  const std::vector<Contour>& contours() const { return mContours; }
  // The cached bounds. addCurve keeps them by a union that never shrinks, so they can be
  // larger than the measured bounds until an operation measures them again.
  const Rectangle& bounds() const { return mBounds; }

  // True when there are no contours; a path of collapsed contours is not empty.
  bool isEmpty() const { return mContours.empty(); }
  // The end point of the last contour; the origin for a path without contours.
  Point currentPoint() const;
  std::optional<Contour> currentContour() const;
  std::vector<Contour> openContours() const;
  std::vector<Contour> closedContours() const;
  Path openContourPath() const;
  Path closedContourPath() const;

  // --- Editing (Path.cpp) ------------------------------------------------------------------
  // Extends the last contour when the curve starts exactly at its end, else starts a new
  // contour. A collapsed last contour (a lone move) is replaced, and a zero-length last
  // curve is replaced by the curve that follows it.
  void addCurve(const Curve& curve);
  // The last curve of the last contour, removed; a contour left collapsed goes with it.
  // None for a path without contours. Throws PreconditionError when the last contour has
  // no curve to remove.
  std::optional<Curve> removeCurve();
  // The measured bounds the path would have after the transform.
  Rectangle bounds(const Transform& transform) const;
  // The identity changes nothing, not even the cached bounds; any other transform
  // measures them again.
  void transform(const Transform& transform);
  Path transformed(const Transform& transform) const;
  // Every contour walked the other way; the cached bounds are kept.
  void reverse();
  Path reversed() const;

  // --- Distance (Path.cpp) -----------------------------------------------------------------
  // The contour nearest to the point and the parameter of its nearest point; ties keep the
  // earlier contour. None for a path without contours.
  std::optional<NearestContour> nearestContour(const Point& point) const;
  double distance(const Point& point) const;

  // --- Comparison (Path.cpp) ---------------------------------------------------------------
  // Contour by contour under the tolerance; the cached bounds are not compared.
  bool isApproximatelyEqual(const Path& other, double absoluteTolerance) const;
  // The contours and the cached bounds, exactly: equal contours kept under different
  // bounds rules can compare unequal.
  friend bool operator==(const Path&, const Path&) = default;
  // The contour count, every contour, then the bounds.
  void hashInto(Hasher& hasher) const;

  // --- Command-style builders (PathCommand.cpp) --------------------------------------------
  // Each appends through addCurve, drawing from currentPoint().
  void move(const Point& to);
  void addLine(const Point& to);
  void addQuadraticCurve(const Point& to, const Point& control);
  void addCubicCurve(const Point& to, const Point& controlA, const Point& controlB);
  // A straight segment back to the last contour's start unless it ends there already.
  void close();
  std::vector<Command> commands() const;

  // --- Flattening (PathPolyline.cpp) -------------------------------------------------------
  // One polyline per contour (flatness 1.0001 when absent).
  std::vector<std::vector<Point>> polylines(std::optional<double> flatness = std::nullopt) const;

  // --- Shapes (PathShapes.cpp) -------------------------------------------------------------
  // Rectangles, rounded rectangles, ellipses and circles start on the minY edge and run
  // towards larger x first (clockwise on screen); regular polygons and polygonal markers
  // start at angle 0 and run towards smaller angles (counter-clockwise on screen).
  static Path rectangle(const Rectangle& rectangle);
  static Path rectangle(const Rectangle& rectangle, double xRadius, double yRadius);
  static Path ellipse(const Rectangle& bounds);
  static Path ellipse(const Point& center, double xRadius, double yRadius);
  static Path circle(const Point& center, double radius);
  static Path line(const Point& start, const Point& end);
  static Path polyline(std::span<const Point> points);
  static Path polygon(std::span<const Point> points);
  static Path polygon(const Point& center, double radius, int sides);
  // A regular polygon turned by the rotation, or a circle from 100 sides on.
  static Path marker(const Point& center, double radius, int sides, double rotation);

  // --- Bounding hierarchy and intersections (PathHierarchy.cpp, PathIntersection.cpp) ------
  // Built anew on every call: callers that run several queries build it once and pass it.
  Hierarchy boundingHierarchy() const;
  // `otherHierarchy` must be the other path's; `hierarchy` this path's. Without one every
  // pair of contours is compared. An absent tolerance widens boxes by
  // intersectionDefaultTolerance and leaves each contour pair to its own default.
  std::vector<ContourIntersection> intersections(
      const Path& other, const Hierarchy* otherHierarchy = nullptr,
      std::optional<double> absoluteTolerance = std::nullopt) const;
  bool intersects(const Path& other, const Hierarchy* otherHierarchy = nullptr,
                  std::optional<double> absoluteTolerance = std::nullopt) const;
  // Every unordered pair of contours once, a contour with itself included. Without a
  // hierarchy the results come in the order of a test of every pair (i ascending, i with
  // itself first, then each j > i ascending), though pairs whose boxes lie apart are not
  // tested.
  std::vector<SelfIntersection> selfIntersections(
      const Hierarchy* hierarchy = nullptr,
      std::optional<double> absoluteTolerance = std::nullopt) const;
  bool selfIntersects(const Hierarchy* hierarchy = nullptr,
                      std::optional<double> absoluteTolerance = std::nullopt) const;
  std::vector<DirectedIntersection> directedIntersections(
      const Curve& curve, const Hierarchy* hierarchy = nullptr,
      std::optional<double> absoluteTolerance = std::nullopt) const;
  // 1e-5 times the largest maxDimension of the paths' bounds, that largest raised to at
  // least 1 (1e-5 for no paths).
  template <std::ranges::input_range R>
  requires std::convertible_to < std::ranges::range_reference_t<R>,
  const Path& > static double intersectionDefaultTolerance(R&& paths) {
    double largest = 1;
    for (const Path& path : paths) largest = largerDimension(largest, path);
    return intersectionToleranceScale * largest;
  }
  static double intersectionDefaultTolerance(
      std::initializer_list<std::reference_wrapper<const Path>> paths) {
    double largest = 1;
    for (const Path& path : paths) largest = largerDimension(largest, path);
    return intersectionToleranceScale * largest;
  }

  // --- Point containment (PathPointContainment.cpp) ----------------------------------------
  // The winding number around the point along a ray through the widest angular gap
  // between the path's vertices; open contours never contain anything. ignoreWinding
  // selects the even-odd rule, else the non-zero rule.
  bool contains(const Point& point, bool ignoreWinding, const Hierarchy* hierarchy = nullptr) const;

 private:
  // Small against the drawing whatever its scale: five significant digits.
  static constexpr double intersectionToleranceScale = 1e-5;
  static double largerDimension(double largest, const Path& path) {
    const double dimension = path.mBounds.maxDimension();
    return dimension > largest ? dimension : largest;
  }
  void measureBounds() { mBounds = bounds(Transform::identity); }

  std::vector<Contour> mContours;
  Rectangle mBounds = Rectangle::zero;
};

// No components, or every control point and end point exactly at the start: a lone move.
bool isCollapsed(const Contour& contour);

}  // namespace bvx

template <>
struct std::hash<bvx::Path> : bvx::Hash {};

#include "BvxPath/PathCommand.h"
#include "BvxPath/PathHierarchy.h"
