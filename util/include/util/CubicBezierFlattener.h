// Adaptive flattening of one cubic Bezier segment into the interior points of a
// polyline that follows it within a distance and turning tolerance.
#pragma once

#include "util/GeometryValues.h"

#include <cstdint>
#include <vector>

// A cubic Bezier segment is the curve B(t), t in [0, 1], with start P1, control
// points P2 and P3 and end P4. The flattener halves it at t = 1/2 until each piece
// is flat enough, and lets each flat piece stand for itself by one or two points.
//
// Use: construct, optionally SetDistanceTolerance, then per segment Clear(),
// RecursiveSubdivide(0, ...) and copy `points` out; the list never holds the
// segment's start or end point, so callers append the end point themselves.
class CubicBezierFlattener {
 public:
  // A piece at level n spans 2^-n of the parameter range, and a tree that splits
  // every piece down to level n holds 2^n pieces. Input that never becomes flat (a
  // tolerance of zero or less, a huge curve under the length stop, coordinates near
  // the largest double) splits every piece, so the deepest level bounds both the time
  // and the output: 2^20 pieces take well under a second and 16 MB of points. A piece
  // at this level spans a millionth of the curve, far below the finest tolerance
  // callers ask for on anything that fits a cutting mat, so there its midpoint
  // stands for it instead of two halves.
  static constexpr int32_t kRecursionLimit = 20;
  // The nearest single-precision value to 0.09: a flatness of 0.3 units, squared.
  static constexpr double kDefaultDistanceToleranceSquare = 0.09000000357627869;
  // Radians the control polygon may turn within one flat piece.
  static constexpr double kDefaultAngleTolerance = 0.5;
  // With the length stop on, no piece whose control polygon is longer than this
  // stands for itself, whatever its flatness.
  static constexpr double kLengthStopLimit = 2.16;

  CubicBezierFlattener();

  // Empties `points` and keeps its storage for the next segment.
  void Clear();
  // Takes the square of the wanted distance tolerance; the value is stored as given.
  void SetDistanceTolerance(double toleranceSquare);

  // Appends the interior points of the cubic from (x1, y1) through the control
  // points (x2, y2) and (x3, y3) to (x4, y4), in curve order. Callers pass level 0.
  // A segment with a coordinate that is not finite adds nothing.
  void RecursiveSubdivide(int level, bool lengthStop, double x1, double y1, double x2, double y2, double x3, double y3,
                          double x4, double y4);

  int32_t recursionLimit;            // deepest level that is still processed
  double distanceToleranceSquare;    // flatness limit, compared with squared distances
  double angleTolerance;             // no operation changes it
  std::vector<_POINTDOUBLE> points;  // the output list
};
