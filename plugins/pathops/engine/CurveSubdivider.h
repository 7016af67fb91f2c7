// Conversions between cubics and points for the path engine: adaptive subdivision of a
// cubic into parameter-tagged points, and least-squares fitting of cubics to a point run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CurveSubdivider {
 public:
  // An x and a y (or two parameters) worked on together: the same arithmetic on each,
  // done in pairs, and kept in registers across a piece.
  typedef double Pair __attribute__((vector_size(16)));
  struct TaggedPoint {
    double x;
    double y;
    double t;
    int32_t tag;  // always -1 here; the parser puts the curve index in its place
  };
  struct Point {
    double x;
    double y;
  };

  // Empties the three lists.
  void Clear();

  // Appends the interior points of the cubic P1..P4, which covers [t1, t2] of the
  // caller's cubic; the end points are never emitted.
  void Subdivide(int level, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                 double t1, double t2);

  // Fits the fit input (two points or more) and appends four points per cubic.
  void FitCubics(double error);

  static constexpr int32_t recursionLimit = 64;
  static constexpr double distanceToleranceSquared = 0.0036;
  static constexpr double angleTolerance = 0.5;
  std::vector<TaggedPoint> subdivision;
  std::vector<Point> fitInput;
  std::vector<Point> fitOutput;

 private:
  struct FitRun;
  // A piece of the cubic being subdivided: its control points, the parameters it
  // covers (t1, t2), and its depth.
  struct Piece {
    Pair p1, p2, p3, p4;
    Pair t;
    int level;
  };
  // Whether the piece is flat enough to end the subdivision there (its midpoint P1234 at
  // tm); if so, its points are appended.
  bool EmitIfFlat(const Piece& piece, Pair p1234, double tm);
  void FitRunOrSplit(const FitRun& run, double error, std::vector<FitRun>& pending);
  void AppendStraight(size_t first, size_t last);

  // Pieces left to look at before the rest of a cubic is emitted coarsely. Sound cubics stay far
  // below it (the flatness test is relative to the chord, so a few dozen points is
  // usual); a cubic whose control points lie many orders of magnitude apart, or whose
  // arithmetic overflows, would otherwise split towards 2^64 times, and every point
  // made here is a vertex the intersection sweep must pass.
  static constexpr int64_t kSubdivisionBudget = 1 << 10;
  int64_t budget_ = kSubdivisionBudget;
  std::vector<Piece> pieces_;  // the stack of pieces still to subdivide, kept for its room
};
