// A contour: one connected run of Bezier curves from a start point, each curve beginning
// where the previous one ended. Contours are the pieces paths are made of. A contour
// parameter runs from 0 at the start to 1 at the end, each of the N curves taking 1/N
// whatever its length. The operations are grouped by concern in the Contour*.cpp files.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "BvxPath/Curve.h"
#include "BvxPath/Intersection.h"
#include "BvxPath/ParameterRange.h"
#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Transform.h"
#include "BvxPrimitive/Vector.h"

namespace bvx {

// The offset's record of what it trimmed, dropped and joined (BvxPath/OffsetDebug.h). The
// join constructor below appends to it; the contour itself knows nothing of it.
struct OffsetDebug;

// A place on a contour named by one of its curves and a parameter on that curve.
struct CurvePosition {
  int curveIndex = 0;
  double curveParameter = 0;

  friend bool operator==(const CurvePosition&, const CurvePosition&) = default;
};

struct Contour {
  // One curve of the contour, without its start (the previous component's end point).
  // c0 absent: a line; c0 only: a quadratic; both: a cubic.
  struct Component {
    std::optional<Point> c0;
    std::optional<Point> c1;
    Point p;

    constexpr Component() = default;
    // c1 is kept only when c0 is present.
    constexpr Component(const std::optional<Point>& c0, const std::optional<Point>& c1,
                        const Point& p)
        : c0(c0), c1(c0 ? c1 : std::nullopt), p(p) {}
    // A quadratic with control point c.
    constexpr Component(const Point& c, const Point& p) : c0(c), p(p) {}
    // A line.
    constexpr explicit Component(const Point& p) : p(p) {}
    // The curve's control points and end point; its start is dropped.
    constexpr explicit Component(const Curve& curve)
        : c0(curve.c0), c1(curve.c0 ? curve.c1 : std::nullopt), p(curve.p1) {}
    // A control point is present when both of its numbers are given; c1 only with c0.
    Component(std::optional<double> c0x, std::optional<double> c0y, std::optional<double> c1x,
              std::optional<double> c1y, double px, double py);

    void transform(const Transform& transform);
    Component transformed(const Transform& transform) const;

    friend bool operator==(const Component&, const Component&) = default;
    // Per optional point a presence flag, then the point; then p.
    void hashInto(Hasher& hasher) const;
  };

  class Curves;
  struct Hierarchy;     // BvxPath/ContourHierarchy.h
  struct SplitResult;   // the two parts of a cut at one place
  struct SplitSegment;  // one piece of a cut at several parameters
  struct DirectedIntersection;
  struct JoinRecord;

  enum class Winding { clockwise, counterClockwise };
  // How the gap between two offset curves is bridged.
  enum class Join { bevel, miter, round };
  // The sweep of an arc; with the y axis down, clockwise turns towards increasing angles.
  enum class JoinDirection { shortest, longest, counterClockwise, clockwise };
  static constexpr std::array<Join, 3> allJoins{Join::bevel, Join::miter, Join::round};
  static constexpr std::array<JoinDirection, 4> allJoinDirections{
      JoinDirection::shortest, JoinDirection::longest, JoinDirection::counterClockwise,
      JoinDirection::clockwise};
  // The text names: "bevel", "miter", "round"; "shortest", "longest", "counterClockwise",
  // "clockwise". Matching is exact and case-sensitive.
  static std::string_view rawValue(Join join);
  static std::string_view rawValue(JoinDirection direction);
  static std::optional<Join> joinFromRawValue(std::string_view text);
  static std::optional<JoinDirection> joinDirectionFromRawValue(std::string_view text);

  Point start;
  std::vector<Component> components;

  static const Contour zero;
  static const Contour infinity;
  static const Contour nan;

  // --- Construction (Contour.cpp) ------------------------------------------------------
  Contour() = default;
  constexpr Contour(const Point& start, std::vector<Component> components)
      : start(start), components(std::move(components)) {}
  explicit Contour(const Curve& curve) : start(curve.p0), components{Component(curve)} {}
  // One component per curve; the p0 of every curve after the first is not used. An empty
  // list gives a NaN start.
  static Contour fromCurves(std::span<const Curve> curves);
  // A line to each point.
  static Contour fromPolyLinearPoints(const Point& start, std::span<const Point> points);
  // Points in pairs (control, end); a single point left over is a line.
  static Contour fromPolyQuadraticPoints(const Point& start, std::span<const Point> points);
  // Points in triples (control, control, end); a pair left over is a quadratic, a single
  // point a line.
  static Contour fromPolyCubicPoints(const Point& start, std::span<const Point> points);

  // --- Curves and parameters (Contour.cpp) ---------------------------------------------
  Curves curves() const;
  int curveCount() const { return static_cast<int>(components.size()); }
  // Curve i, built from the components; i must lie in 0 ..< curveCount(). Every walk over
  // a contour's curves builds them through this: defined here, so that it costs no call.
  Curve curve(int index) const {
    if (index < 0 || index >= curveCount()) throwCurveIndexOutside(index);
    const std::size_t i = static_cast<std::size_t>(index);
    const Component& component = components[i];
    return Curve(i == 0 ? start : components[i - 1].p, component.c0, component.c1, component.p);
  }
  // (curveIndex + curveParameter) / N; a contour without curves divides by zero.
  double contourParameterization(const CurvePosition& position) const;
  // Throws PreconditionError when N × t is not finite or outside the 64-bit range.
  CurvePosition curveParameterization(double t) const;
  Point value(double t) const;
  // The same place seen from the curve across the nearer end of the curve named.
  std::optional<CurvePosition> curveNeighbor(const CurvePosition& position,
                                             std::optional<double> closedTolerance) const;

  bool isClosed() const { return start == end(); }
  bool isApproximatelyClosed(double absoluteTolerance) const {
    return end().isApproximatelyEqual(start, absoluteTolerance);
  }
  Point end() const { return components.empty() ? start : components.back().p; }
  void setEnd(const Point& point);
  // Adds a straight line back to the start unless the end is already exactly there.
  void close();
  Contour closed() const;

  bool isPoint() const;
  bool isLinear() const;
  bool isQuadratic() const;
  bool isCubic() const;
  bool isZero() const;
  bool isFinite() const;
  bool isInfinite() const;
  bool isNaN() const;
  bool isApproximatelyEqual(const Contour& other, double absoluteTolerance) const;

  Rectangle underEstimatedBounds() const;
  Rectangle overEstimatedBounds() const;
  Rectangle bounds() const;
  // Contour parameters of every curve's extrema, curve by curve, unsorted.
  std::vector<double> extrema() const;
  // From the sign of the integral of y dx along the curves (no closing line added).
  Winding winding() const;

  // --- Bounding hierarchy (ContourHierarchy.cpp) -----------------------------------------
  Hierarchy boundingHierarchy() const;

  // --- Lengths and areas (ContourMeasure.cpp) ----------------------------------------------
  double underEstimatedLength() const;
  double overEstimatedLength() const;
  double length() const;
  // Throws PreconditionError when N × a bound is not finite or outside the 64-bit range.
  double length(const ParameterRange& range) const;
  // The contour parameter a signed arc length away from `from`; not clamped to [0, 1].
  double pointAlongContour(double distance, double from, double absoluteTolerance) const;
  std::vector<Point> controlPolygon() const;
  std::vector<Point> connectionPolygon() const;
  double controlPolygonSignedArea() const;
  double connectionPolygonSignedArea() const;
  double underEstimatedSignedArea() const;
  double overEstimatedSignedArea() const;
  double underEstimatedArea() const;
  double overEstimatedArea() const;
  // Negative for a contour running clockwise on screen (y axis down).
  double signedArea() const;
  // signedArea() < 0, measured more cheaply where the sign is beyond doubt.
  bool hasNegativeSignedArea() const;
  double area() const;

  // --- Tangents, curvature and distance (ContourTangent.cpp) -------------------------------
  // Derivatives are taken with respect to the contour parameter: N times the curve's own.
  Curve tangent(double t) const;
  Curve normal(double t) const;
  Vector tangentVector(double t) const;
  Vector normalVector(double t) const;
  Curve::Delta tangentValue(double t) const;
  Curve::Delta normalValue(double t) const;
  std::optional<Vector> tangentUnitVector(double t) const;
  std::optional<Vector> normalUnitVector(double t) const;
  std::optional<Curve::Delta> tangentUnitValue(double t) const;
  std::optional<Curve::Delta> normalUnitValue(double t) const;
  std::optional<Curve> tangentUnit(double t) const;
  std::optional<Curve> normalUnit(double t) const;
  // Directions of the first and last control-polygon legs that leave the tolerance.
  Vector tangentUnitVectorAtStart(double absoluteTolerance) const;
  Vector tangentUnitVectorAtEnd(double absoluteTolerance) const;
  // NaN for a contour without curves.
  double curvature(double t) const;
  double totalCurvature() const;
  double nearestParameter(const Point& point,
                          std::optional<double> absoluteTolerance = std::nullopt) const;
  double distance(const Point& point, std::optional<double> absoluteTolerance = std::nullopt) const;

  // --- Editing (ContourEdit.cpp) -----------------------------------------------------------
  void transform(const Transform& transform);
  Contour transformed(const Transform& transform) const;
  void reverse();
  Contour reversed() const;
  // Throws PreconditionError unless the index names a curve.
  SplitResult split(const CurvePosition& position) const;
  // The parameter is clamped into [5e-324, 1 − 2^-53], so neither part is ever empty.
  // Throws PreconditionError for a contour without curves.
  SplitResult split(double t) const;
  // Throws PreconditionError unless the index names a curve.
  void splitCurve(const CurvePosition& position);
  void combineCurves(const CurvePosition& position);
  Contour combiningCurves(const CurvePosition& position) const;

  // --- Split at several parameters (ContourSplit.cpp) --------------------------------------
  // Pieces in contour order, each labelled with the positions in `parameters` of the cuts
  // that bound it. Only parameters strictly between 0 and 1 cut.
  std::vector<SplitSegment> split(std::span<const double> parameters) const;

  // --- Intersections (ContourIntersection.cpp) ---------------------------------------------
  // Pairs (t on this contour, u on other). `otherHierarchy` is the other contour's tree;
  // an absent tolerance is intersectionToleranceScale times the larger control-point box
  // of the two contours.
  static constexpr double intersectionToleranceScale = 1e-5;
  std::vector<Intersection> intersections(
      const Contour& other, const Hierarchy* otherHierarchy = nullptr,
      std::optional<double> absoluteTolerance = std::nullopt) const;
  bool intersects(const Contour& other, const Hierarchy* otherHierarchy = nullptr,
                  std::optional<double> absoluteTolerance = std::nullopt) const;
  // Pairs with t <= u; meetings of neighbouring curves at their shared vertex are left out.
  std::vector<Intersection> selfIntersections(
      const Hierarchy* hierarchy = nullptr,
      std::optional<double> absoluteTolerance = std::nullopt) const;
  bool selfIntersects(const Hierarchy* hierarchy = nullptr,
                      std::optional<double> absoluteTolerance = std::nullopt) const;
  // The raw pairs without repeats of one meeting, also across the seam of closed contours;
  // the first of each group is kept. Passing one contour object as both (the meetings of a
  // contour with itself) also merges (t, u) with (u, t) across its seam; two contours, even
  // equal ones, keep those apart. The path model de-duplicates its results with this.
  static std::vector<Intersection> uniqueIntersections(const std::vector<Intersection>& raw,
                                                       const Contour& first, const Contour& second,
                                                       double absoluteTolerance);

  // --- Directed intersections (ContourDirectedIntersection.cpp) ----------------------------
  std::vector<DirectedIntersection> directedIntersections(
      const Curve& curve, const Hierarchy* hierarchy = nullptr,
      std::optional<double> absoluteTolerance = std::nullopt) const;

  // --- Offset joins (ContourJoin.cpp) ------------------------------------------------------
  // One contour from a run of offset curves: ends within the fuse tolerance of the next
  // start are snapped onto it, other gaps are bridged by the join. `debug` may be null.
  Contour(const std::vector<JoinRecord>& curves, Join joinedBy, bool close, JoinDirection direction,
          double fuseTolerance, OffsetDebug* debug);
  // The same over curves without connection ends; an absent fuse tolerance is 2^-26.
  Contour(const std::vector<Curve>& curves, Join joinedBy, bool close, JoinDirection direction,
          std::optional<double> fuseTolerance, OffsetDebug* debug);
  // Cubic arcs of at most a quarter turn each around the centre from p0 to p1.
  static Contour arc(const Point& center, const Point& p0, const Point& p1,
                     JoinDirection direction);

  // --- Combination (ContourCombination.cpp) ------------------------------------------------
  // This contour up to its first crossing with other, other up to the next crossing, and so
  // on, the pieces spliced by position.
  Contour combined(const Contour& other, const Hierarchy* otherHierarchy,
                   double absoluteTolerance) const;

  // --- Flattening (ContourPolyline.cpp) ----------------------------------------------------
  // The start, then every curve's flattening without its first point (flatness 1.0001 when
  // absent).
  std::vector<Point> polyline(std::optional<double> flatness = std::nullopt) const;

  friend bool operator==(const Contour&, const Contour&) = default;
  // The start, the component count, then every component.
  void hashInto(Hasher& hasher) const;

 private:
  // Throws PreconditionError for a curve index outside 0 ..< curveCount().
  [[noreturn]] void throwCurveIndexOutside(int index) const;
};

// A read-only random-access view of a contour's curves, each built on access. A view: the
// contour must outlive it.
class Contour::Curves {
 public:
  class Iterator {
   public:
    // Curves are built on access and returned by value; the classic algorithms (std::prev,
    // std::advance, std::distance) still need to know that they can jump.
    using iterator_concept = std::random_access_iterator_tag;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Curve;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    Iterator(const Contour* contour, difference_type index) : mContour(contour), mIndex(index) {}

    Curve operator*() const { return mContour->curve(static_cast<int>(mIndex)); }
    Curve operator[](difference_type n) const { return *(*this + n); }
    Iterator& operator++() {
      ++mIndex;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++mIndex;
      return old;
    }
    Iterator& operator--() {
      --mIndex;
      return *this;
    }
    Iterator operator--(int) {
      Iterator old = *this;
      --mIndex;
      return old;
    }
    Iterator& operator+=(difference_type n) {
      mIndex += n;
      return *this;
    }
    Iterator& operator-=(difference_type n) {
      mIndex -= n;
      return *this;
    }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) {
      return a.mIndex - b.mIndex;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.mIndex == b.mIndex; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.mIndex <=> b.mIndex; }

   private:
    const Contour* mContour = nullptr;
    difference_type mIndex = 0;
  };

  explicit Curves(const Contour& contour) : mContour(&contour) {}

  const Contour& contour() const { return *mContour; }
  int startIndex() const { return 0; }
  int endIndex() const { return mContour->curveCount(); }
  std::size_t size() const { return mContour->components.size(); }
  bool empty() const { return mContour->components.empty(); }
  Curve operator[](int index) const { return mContour->curve(index); }
  Iterator begin() const { return {mContour, 0}; }
  Iterator end() const { return {mContour, static_cast<std::ptrdiff_t>(size())}; }

 private:
  const Contour* mContour;
};

inline Contour::Curves Contour::curves() const { return Curves(*this); }

struct Contour::SplitResult {
  Contour a;  // from the start to the cut
  Contour b;  // from the cut to the end
  double t;   // contour parameter of the cut
};

struct Contour::SplitSegment {
  Contour segment;
  // Positions in the parameter list of the cuts at the piece's ends; none at the
  // contour's own start and end.
  std::optional<int> startIndex;
  std::optional<int> endIndex;
};

// Where a curve meets a contour, and the sense in which the contour passes it there.
struct Contour::DirectedIntersection {
  double t;     // contour parameter
  double u;     // curve parameter
  Point p;      // the curve's point at u
  double in;    // sine from the leaving contour tangent to the curve tangent
  double out;   // sine from the arriving contour tangent to the curve tangent
  int winding;  // +1, −1, or 0 for a touching or a grazing
};

// An offset curve and, optionally, the point its gap to the next curve turns around.
struct Contour::JoinRecord {
  Curve curve;
  std::optional<Point> connectionEnd;
};

}  // namespace bvx

template <>
struct std::hash<bvx::Contour> : bvx::Hash {};
template <>
struct std::hash<bvx::Contour::Component> : bvx::Hash {};

#include "BvxPath/ContourHierarchy.h"
