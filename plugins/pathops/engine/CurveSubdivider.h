// Conversions between cubics and points for the path engine: adaptive subdivision of a
// cubic into parameter-tagged points, and least-squares fitting of cubics to a point run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
  // caller's cubic; the end points are never emitted. The points stray from the cubic by
  // no more than its flattening distance (below), unless the cubic needs more pieces than
  // the budget allows; the budget is then spent where the cubic bends most.
  void Subdivide(int level, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                 double t1, double t2);
  // The points Subdivide(0, ..., 0, 1) appends for the whole cubic, left where they are
  // made (mostly in the subdivider's own room, else in mSubdivision, which is emptied
  // first): [first, end), until the next subdivision. Spares a copy of every point.
  const TaggedPoint* SubdivideWhole(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                    double y4, const TaggedPoint*& end);

  // Fits the fit input (two points or more) and appends four points per cubic.
  void FitCubics(double error);

  static constexpr int32_t kRecursionLimit = 64;
  static constexpr double kDistanceToleranceSquared = 0.0036;
  // The flattening distance of a cubic whose control points span `size` (the larger side
  // of their box): the fixed 0.06 units, or a share of the size where that is finer, so
  // that a small curve keeps its shape as well as a large one. The share is no finer, so
  // that every curve of ten units or more is flattened at the fixed distance and answers
  // on drawings of everyday sizes stay as they were.
  static constexpr double kRelativeDistanceTolerance = 0.006;
  static double DistanceToleranceSquared(double size);
  static constexpr double kAngleTolerance = 0.5;
  std::vector<TaggedPoint> mSubdivision;
  std::vector<Point> mFitInput;
  std::vector<Point> mFitOutput;

 private:
  struct FitRun;
  // A piece of the cubic being subdivided: its control points, the parameters it
  // covers (t1, t2), and its depth.
  struct Piece {
    Pair p1, p2, p3, p4;
    Pair t;
    int level;
  };
  // Whether the piece is flat enough, at the squared flattening distance, to end the
  // subdivision there (its midpoint P1234 at tm); if so, its points are written at next,
  // which is moved past them.
  static bool EmitIfFlat(const Piece& piece, Pair p1234, double tm, double toleranceSquared, TaggedPoint*& next);
  // The piece for Subdivide's arguments, its flattening distance set and the room for
  // its points made.
  Piece WholePiece(int level, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double t1, double t2);
  // The subdivision in parameter order, depth first, into the room of flat points: the
  // end of its points there, or null (with the points it made taken back) when the
  // budget ran out before the cubic was flat everywhere.
  TaggedPoint* SubdivideWithinBudget(const Piece& whole);
  // The subdivision that splits the most bent piece first until the budget is spent, so
  // that a cubic too large for the budget is flattened evenly along its bends rather than
  // finely at its start and coarsely after.
  void SubdivideMostBentFirst(const Piece& whole);
  void FitRunOrSplit(const FitRun& run, double error, std::vector<FitRun>& pending);
  void AppendStraight(size_t first, size_t last);

  // Pieces a cubic may look at. Cubics of ordinary sizes stay far below it (a few dozen
  // points is usual); one spanning a hundred thousand units at the fixed distance, one
  // whose control points lie many orders of magnitude apart, or one whose arithmetic
  // overflows would otherwise split towards 2^64 times, and every point made here is a
  // vertex the intersection sweep must pass.
  static constexpr int64_t kSubdivisionBudget = 1 << 10;
  int64_t mBudget = kSubdivisionBudget;
  double mToleranceSquared = kDistanceToleranceSquared;  // of the cubic being subdivided
  std::vector<Piece> mPieces;                            // the stack of pieces still to subdivide, kept for its room
  // The points of flat pieces as they are found, written in place and handed on when the
  // subdivision ends: pushed onto a list, each was a call, around which every value the
  // loop keeps in registers was saved and loaded again. A piece found flat gives at most
  // two points and every piece looked at is charged to the budget, so the room of two
  // points per piece of the budget always suffices.
  static constexpr size_t kFlatPointRoom = 2 * kSubdivisionBudget;
  std::unique_ptr<TaggedPoint[]> mFlatPoints;
  // The most-bent-first subdivision's pieces (a heap by bend) and the points of its flat
  // pieces with the parameter each piece starts at, kept for their room.
  struct BentPiece {
    Piece piece;
    double bend;  // how far its inner control points stray from its chord; infinite when undefined
  };
  struct PlacedPoint {
    double start;  // the parameter where the flat piece that gave the point starts
    TaggedPoint point;
  };
  std::vector<BentPiece> mBent;
  std::vector<PlacedPoint> mPlaced;
};
