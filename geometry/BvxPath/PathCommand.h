// One drawing command of a path's command stream, in the manner of SVG path data: move to
// a point, draw a line, a quadratic or a cubic to a point, or close the current contour.
#pragma once

#include <cstdint>
#include <functional>

#include "BvxPath/Path.h"
#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

class Path::Command {
 public:
  enum class Case { move, addLine, addQuadraticCurve, addCubicCurve, close };

  static Command move(const Point& to) { return Command(Case::move, to, {}, {}); }
  static Command addLine(const Point& to) { return Command(Case::addLine, to, {}, {}); }
  static Command addQuadraticCurve(const Point& to, const Point& control) {
    return Command(Case::addQuadraticCurve, to, control, {});
  }
  static Command addCubicCurve(const Point& to, const Point& controlA, const Point& controlB) {
    return Command(Case::addCubicCurve, to, controlA, controlB);
  }
  static Command close() { return Command(Case::close, {}, {}, {}); }

  Case kind() const { return mCase; }
  // The points a case does not carry read as the origin.
  const Point& to() const { return mTo; }
  // The quadratic's control point, or the cubic's first one.
  const Point& control() const { return mControlA; }
  const Point& controlA() const { return mControlA; }
  const Point& controlB() const { return mControlB; }

  // Same case and every point it carries within the tolerance; two closes always agree.
  bool isApproximatelyEqual(const Command& other,
                            double absoluteTolerance = defaultAbsoluteTolerance) const;

  // Same case and exactly equal points (the points a case lacks are always the origin).
  friend bool operator==(const Command&, const Command&) = default;
  // The case number, then the points the case carries.
  void hashInto(Hasher& hasher) const;

 private:
  Command(Case kind, const Point& to, const Point& controlA, const Point& controlB)
      : mCase(kind), mTo(to), mControlA(controlA), mControlB(controlB) {}

  int pointCount() const;

  Case mCase;
  Point mTo;
  Point mControlA;
  Point mControlB;
};

}  // namespace bvx

template <>
struct std::hash<bvx::Path::Command> : bvx::Hash {};
