// The Bezier segment of the geometry kernel: a function from the parameter interval [0, 1]
// to the plane, which is a line, a quadratic or a cubic by the control points it carries.
// Parameters outside [0, 1] evaluate the same polynomial beyond the ends.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/Intersection.h"
#include "BvxPath/ParameterRange.h"
#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Transform.h"
#include "BvxPrimitive/Vector.h"

namespace bvx {

struct Curve {
  // What the present control points make of a curve. A second control point without a
  // first one can only arise from direct assignment and is answered with NaN markers.
  enum class Kind { linear, quadratic, cubic, invalid };

  // How near two quadratics or two cubics must lie for an intersection search to take them
  // for one curve and report nothing between them: each control point within the tolerance
  // of its counterpart in each coordinate, as the intersection queries ask, or within half
  // of it, as the crossing graph of the area operations asks (CurveCurveIntersection.cpp).
  enum class Coincidence { withinTolerance, withinHalfTolerance };

  class CanonicalType;
  class Roots;              // BvxPath/Roots.h
  class IntersectionDebug;  // BvxPath/CurveIntersection.h
  struct SearchingCurve;    // BvxPath/CurveIntersection.h
  struct SharedEnd;         // BvxPath/CurveIntersection.h
  struct Context;           // BvxPath/CurveIntersection.h
  struct StartMeasures;     // BvxPath/CurveIntersection.h

  // A derivative value as a pair of components.
  struct Delta {
    double dx = 0;
    double dy = 0;
    friend bool operator==(const Delta&, const Delta&) = default;
  };

  Point p0;
  std::optional<Point> c0;
  std::optional<Point> c1;
  Point p1;

  constexpr Curve(const Point& p0, const Point& p1) : p0(p0), p1(p1) {}
  constexpr Curve(const Point& p0, const Point& c, const Point& p1) : p0(p0), c0(c), p1(p1) {}
  constexpr Curve(const Point& p0, const Point& c0, const Point& c1, const Point& p1)
      : p0(p0), c0(c0), c1(c1), p1(p1) {}
  // c1 is kept only when c0 is present, so this never builds the invalid state.
  constexpr Curve(const Point& p0, const std::optional<Point>& c0, const std::optional<Point>& c1,
                  const Point& p1)
      : p0(p0), c0(c0), c1(c0 ? c1 : std::nullopt), p1(p1) {}
  // A control point is present when both of its numbers are given; c1 only with c0.
  Curve(double x0, double y0, std::optional<double> c0x, std::optional<double> c0y,
        std::optional<double> c1x, std::optional<double> c1y, double x1, double y1);

  // Constant-initialised; all three are cubic in form.
  static const Curve zero;
  static const Curve infinity;
  static const Curve nan;

  // Asked by nearly every measurement of a curve: defined here, so that it costs no call.
  Kind kind() const {
    if (c0) return c1 ? Kind::cubic : Kind::quadratic;
    return c1 ? Kind::invalid : Kind::linear;
  }

  // --- Evaluation, derivatives, frames -------------------------------------------------
  // Evaluated many times in every search: defined below, so that it costs no call.
  Point value(double t) const;
  Curve derivative() const;
  Vector tangentVector(double t) const;
  Vector normalVector(double t) const;
  std::optional<Vector> tangentUnitVector(double t) const;
  // tangentUnitVector at t of the curve whose derivative is given: asked at several places,
  // the derivative is made once.
  static std::optional<Vector> tangentUnitVectorFromDerivative(const Curve& derivative, double t);
  std::optional<Vector> normalUnitVector(double t) const;
  Delta tangentValue(double t) const;
  Delta normalValue(double t) const;
  std::optional<Delta> tangentUnitValue(double t) const;
  std::optional<Delta> normalUnitValue(double t) const;
  Curve tangent(double t) const;
  Curve normal(double t) const;
  std::optional<Curve> tangentUnit(double t) const;
  std::optional<Curve> normalUnit(double t) const;
  double curvature(double t) const;

  // --- Placement -----------------------------------------------------------------------
  void transform(const Transform& transform);
  Curve transformed(const Transform& transform) const;
  void reverse();
  Curve reversed() const;
  // Moves and turns the curve so that p0 is the origin and p1 lies on the positive x axis.
  void xAlign();
  Curve xAligned() const;
  // xAlign, then a quarter turn that puts p1 on the positive y axis.
  void yAlign();
  Curve yAligned() const;

  // --- Tests -----------------------------------------------------------------------------
  bool isZero() const;
  bool isFinite() const;
  bool isInfinite() const;
  bool isNaN() const;
  bool isApproximatelyEqual(const Curve& other, double absoluteTolerance) const;
  CanonicalType canonicalType() const;
  // Throws PreconditionError for a NaN tolerance.
  CanonicalType canonicalType(double absoluteTolerance) const;

  // --- Measures --------------------------------------------------------------------------
  // Parameters strictly inside the curve where a derivative coordinate (and, for a cubic,
  // a second-derivative coordinate) vanishes; in no particular order.
  std::vector<double> extrema() const;
  // At most this many: two turning points and one inflection of each coordinate.
  static constexpr std::size_t maximumExtrema = 12;
  // The same parameters in the same order, written to `out` without taking memory; answers
  // their count. For searches that measure a curve once and split it many times.
  std::size_t extremaInto(std::span<double, maximumExtrema> out) const;
  Rectangle bounds() const;
  Rectangle underEstimatedBounds() const;
  Rectangle overEstimatedBounds() const;
  // Arc lengths are sums of 100 chords; the step count is part of the result.
  double length() const;
  double length(const ParameterRange& range) const;
  double underEstimatedLength() const;
  double overEstimatedLength() const;
  // The integral of y dx along the curve.
  double definiteIntegral() const;
  double totalCurvature() const;
  double nearestParameter(const Point& point,
                          std::optional<double> absoluteTolerance = std::nullopt) const;
  double distance(const Point& point, std::optional<double> absoluteTolerance = std::nullopt) const;
  // The parameter reached by walking the signed arc length `distance` from parameter
  // `from`; a curve without length answers `from`. A NaN `from` or `distance` makes the
  // walk's parameter range meaningless and throws PreconditionError.
  double pointAlongCurve(double distance, double from, double absoluteTolerance) const;

  // --- Splitting and combining -------------------------------------------------------------
  std::pair<Curve, Curve> split(double t) const;
  // One curve from this one and another that adjoins it (either way round), of the higher
  // degree of the two; the larger piece dominates the blended control points.
  Curve combined(const Curve& other) const;
  void combine(const Curve& other);

  // --- Polynomial roots (BvxPath/Roots.h) ------------------------------------------------
  // Real roots of cubic·x³ + quadratic·x² + linear·x + constant, in closed form.
  static Roots polynomialRoots(double constantTerm, double linearTerm, double quadraticTerm,
                               double cubicTerm, double absoluteTolerance);

  // --- Intersections (BvxPath/CurveIntersection.h) ----------------------------------------
  // The closed-form solvers append pairs with both members clamped into [0, 1]. With
  // `reversed` false a pair is (segment parameter, curve parameter), else the other way.
  static void intersectionLinearLinear(const Point& p0, const Point& p1, const Point& q0,
                                       const Point& q1, double absoluteTolerance,
                                       std::vector<Intersection>& intersections);
  static void intersectionLinearQuadratic(const Point& p0, const Point& p1, const Point& q0,
                                          const Point& qc, const Point& q1,
                                          double absoluteTolerance, bool reversed,
                                          std::vector<Intersection>& intersections);
  static void intersectionLinearCubic(const Point& p0, const Point& p1, const Point& q0,
                                      const Point& qc0, const Point& qc1, const Point& q1,
                                      double absoluteTolerance, bool reversed,
                                      std::vector<Intersection>& intersections);

  // Pairs are (parameter on this curve, parameter on other). An absent tolerance is 0.0001
  // times the larger maxDimension of the two control-point boxes.
  std::vector<Intersection> intersections(
      const Curve& other, std::optional<double> absoluteTolerance = std::nullopt) const;
  void intersections(const Curve& other, std::optional<double> absoluteTolerance,
                     std::vector<Intersection>& intersections) const;
  // The same with a tolerance, taking curves for one by the given rule.
  void intersections(const Curve& other, double absoluteTolerance, Coincidence coincidence,
                     std::vector<Intersection>& intersections) const;
  // As intersections() with a tolerance, for a curve paired with many: what the search
  // measures of each whole curve before it splits it is measured into `measures` (and
  // `otherMeasures`) where they are not yet measured and read from them where they are, so
  // they must be of these very curves.
  void intersections(const Curve& other, double absoluteTolerance, Coincidence coincidence,
                     std::vector<Intersection>& intersections, StartMeasures& measures,
                     StartMeasures& otherMeasures) const;
  // As intersections(), for neighbouring curves of one contour that share an end point
  // exactly: this curve's end (else its start) is the other's start (else its end). The
  // search leaves out pairs of pieces that hold the shared end and can meet nowhere else,
  // instead of narrowing down on a meeting every caller drops as the neighbours' joint;
  // meetings away from it are found as intersections() finds them.
  void intersectionsBesideSharedEnd(const Curve& other, bool sharedEndIsThisEnd,
                                    bool sharedEndIsOtherEnd, double absoluteTolerance,
                                    Coincidence coincidence,
                                    std::vector<Intersection>& intersections) const;
  // Whether this curve and the next, which starts within `reach` of where this one ends,
  // can meet nowhere but beside that joint: seen each from its own end there, their control
  // points lie in cones a line separates, so that a crossing lies within a hundred reaches
  // of the joint. False whenever that cannot be shown cheaply.
  [[nodiscard]] bool meetsNextOnlyBesideJoint(const Curve& next, double reach) const;
  // Whether the first test intersectionsBesideSharedEnd puts to two curves of a contour
  // sharing `vertex`, the cones of their control points seen from it, shows that they meet
  // nowhere else: they are then searched no further and yield no meeting.
  [[nodiscard]] bool conesApartAtSharedEnd(const Curve& other, const Point& vertex) const;
  // The subdivision search for two curves of any kind; `debug` may be null.
  static void intersectionCurves(const Curve& curveA, const Curve& curveB, double absoluteTolerance,
                                 std::vector<Intersection>& intersections,
                                 IntersectionDebug* debug = nullptr);
  static void intersectionCubicCubic(const Point& p0, const Point& pc0, const Point& pc1,
                                     const Point& p1, const Point& q0, const Point& qc0,
                                     const Point& qc1, const Point& q1, double absoluteTolerance,
                                     std::vector<Intersection>& intersections);
  static void intersectionRecursive(const SearchingCurve& curveA, const SearchingCurve& curveB,
                                    Context& context);
  // The two parameters of a cubic's loop, when it has one.
  std::optional<Intersection> selfIntersection(double absoluteTolerance) const;

  // --- Flattening ------------------------------------------------------------------------
  // Halves pieces while control polygon / chord exceeds the flatness (default 1.0001).
  // A flatness that is not above 1 would never end and throws PreconditionError.
  std::vector<Point> polyline(std::optional<double> flatness = std::nullopt) const;
  static std::vector<Point> quadraticCurvePolyline(const Point& p0, const Point& c, const Point& p1,
                                                   double flatness);
  static std::vector<Point> cubicCurvePolyline(const Point& p0, const Point& c0, const Point& c1,
                                               const Point& p1, double flatness);

  // Memberwise and exact: a NaN coordinate never compares equal.
  friend bool operator==(const Curve&, const Curve&) = default;
  // p0, then each control point as a presence marker followed by the point, then p1.
  void hashInto(Hasher& hasher) const;

 private:
  // The subdivision search with its hits grouped, optionally beside a shared end.
  // `measuresA` and `measuresB`, where given, keep the whole curves' measures (see
  // StartMeasures).
  static void searchCurves(const Curve& curveA, const Curve& curveB, double absoluteTolerance,
                           std::vector<Intersection>& intersections, IntersectionDebug* debug,
                           const std::optional<SharedEnd>& sharedEnd,
                           StartMeasures* measuresA = nullptr, StartMeasures* measuresB = nullptr);
};

// The classification of a curve; the four cubic cases with features carry the curve
// parameters where they happen.
class Curve::CanonicalType {
 public:
  enum class Case {
    invalid,
    point,
    linear,
    quadratic,
    cubicSimple,
    cubicSingleInflection,
    cubicDoubleInflection,
    cubicLoop,
    cubicCusp,
  };

  static CanonicalType invalid() { return CanonicalType(Case::invalid); }
  static CanonicalType point() { return CanonicalType(Case::point); }
  static CanonicalType linear() { return CanonicalType(Case::linear); }
  static CanonicalType quadratic() { return CanonicalType(Case::quadratic); }
  static CanonicalType cubicSimple() { return CanonicalType(Case::cubicSimple); }
  static CanonicalType cubicSingleInflection(double t) {
    return CanonicalType(Case::cubicSingleInflection, t);
  }
  static CanonicalType cubicDoubleInflection(double t, double u) {
    return CanonicalType(Case::cubicDoubleInflection, t, u);
  }
  static CanonicalType cubicLoop(double t, double u) {
    return CanonicalType(Case::cubicLoop, t, u);
  }
  static CanonicalType cubicCusp(double t) { return CanonicalType(Case::cubicCusp, t); }

  Case kind() const { return mCase; }
  // The payload: t for the four cubic cases with features, u for the two-parameter ones;
  // 0 where the case carries none.
  double t() const { return mT; }
  double u() const { return mU; }
  // How many payload values the case carries (0, 1 or 2).
  int payloadCount() const;

  bool isInvalid() const { return mCase == Case::invalid; }
  bool isPoint() const { return mCase == Case::point; }
  bool isLinear() const { return mCase == Case::linear; }
  bool isQuadratic() const { return mCase == Case::quadratic; }
  bool isCubic() const;
  bool isSimple() const;
  // [t] for a single inflection and also for a cusp, [t, u] for a double inflection.
  std::vector<double> inflections() const;
  std::vector<Intersection> loops() const;
  std::vector<double> cusps() const;
  bool isApproximatelyEqual(const CanonicalType& other, double absoluteTolerance) const;

  friend bool operator==(const CanonicalType&, const CanonicalType&) = default;
  // The case number, then the payload values in order.
  void hashInto(Hasher& hasher) const;

 private:
  explicit CanonicalType(Case kind, double t = 0, double u = 0) : mCase(kind), mT(t), mU(u) {}

  Case mCase;
  double mT;
  double mU;
};

inline Point Curve::value(double t) const {
  const double s = 1 - t;
  switch (kind()) {
    case Kind::linear: return {p0.x * s + p1.x * t, p0.y * s + p1.y * t};
    case Kind::quadratic: {
      const double a = s * s;
      const double b = 2 * t * s;
      const double c = t * t;
      return {p0.x * a + c0->x * b + p1.x * c, p0.y * a + c0->y * b + p1.y * c};
    }
    case Kind::cubic: {
      const double a = s * s * s;
      const double b = 3 * t * s * s;
      const double c = 3 * t * t * s;
      const double d = t * t * t;
      return {p0.x * a + c0->x * b + c1->x * c + p1.x * d,
              p0.y * a + c0->y * b + c1->y * c + p1.y * d};
    }
    case Kind::invalid: break;
  }
  return Point::nan;
}

inline constexpr Curve Curve::zero{Point::zero, Point::zero, Point::zero, Point::zero};
inline constexpr Curve Curve::infinity{Point::infinity, Point::infinity, Point::infinity,
                                       Point::infinity};
inline constexpr Curve Curve::nan{Point::nan, Point::nan, Point::nan, Point::nan};

// Cut many times in every search: defined here, so that it costs no call.
inline std::pair<Curve, Curve> Curve::split(double t) const {
  const auto lerp = [](const Point& a, const Point& b, double at) { return a.interpolate(b, at); };
  switch (kind()) {
    case Kind::linear: {
      const Point m = lerp(p0, p1, t);
      return {Curve(p0, m), Curve(m, p1)};
    }
    case Kind::quadratic: {
      const Point q0 = lerp(p0, *c0, t);
      const Point q1 = lerp(*c0, p1, t);
      const Point m = lerp(q0, q1, t);
      return {Curve(p0, q0, m), Curve(m, q1, p1)};
    }
    case Kind::cubic: {
      const Point a = lerp(p0, *c0, t);
      const Point b = lerp(*c0, *c1, t);
      const Point c = lerp(*c1, p1, t);
      const Point d = lerp(a, b, t);
      const Point e = lerp(b, c, t);
      const Point m = lerp(d, e, t);
      return {Curve(p0, a, d, m), Curve(m, e, c, p1)};
    }
    case Kind::invalid: break;
  }
  return {Curve::nan, Curve::nan};
}

}  // namespace bvx

template <>
struct std::hash<bvx::Curve> : bvx::Hash {};

template <>
struct std::hash<bvx::Curve::CanonicalType> : bvx::Hash {};
