// Straight-segment geometry of the path engine: the segment intersection test, distances,
// line meeting points and the curve parameter of vertices inserted on an edge. Whether
// segments meet and on which side a point lies are exact (ExactPredicates.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "PathEngineRecords.h"

// One point of an IntersectionPair: where it lies, and its position on the first segment.
struct IntersectionPoint {
  double x = 0;
  double y = 0;
  double alpha = 0;
};

// Result of IntersectSegments: up to two points; each point's alpha is its position on
// the first segment, alphaOnSecond its position on the second.
struct IntersectionPair {
  int count = 0;
  IntersectionPoint points[2];
  double alphaOnSecond[2] = {0, 0};
};

inline double Cross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }

void IntersectSegments(const ClipVertex& a1, const ClipVertex& a2, const ClipVertex& b1, const ClipVertex& b2,
                       IntersectionPair& out);
// IntersectSegments for segments known to cross properly (each crosses the other's line
// strictly between its ends): the same one point, without asking the orientations again.
void IntersectProperlyCrossingSegments(const ClipVertex& a1, const ClipVertex& a2, const ClipVertex& b1,
                                       const ClipVertex& b2, IntersectionPair& out);
// Whether IntersectSegments finds any point, without placing it.
bool SegmentsMeet(const ClipVertex& a1, const ClipVertex& a2, const ClipVertex& b1, const ClipVertex& b2);
// A ratio within the double epsilon of 0 or 1 as that end.
inline double SnapToUnitEnds(double v) {
  if (std::fabs(v) < path_engine::kDoubleEpsilon) return 0;
  if (std::fabs(v - 1) < path_engine::kDoubleEpsilon) return 1;
  return v;
}
// v held in the overlap of the ranges from a1 to a2 and from b1 to b2.
inline double HeldInBothRanges(double v, double a1, double a2, double b1, double b2) {
  return std::min(std::max(v, std::max(std::min(a1, a2), std::min(b1, b2))),
                  std::min(std::max(a1, a2), std::max(b1, b2)));
}

// Where segments a1-a2 and b1-b2 meet when each crosses the other's line strictly between
// its ends (no end of either on the other's line), placed as IntersectSegments places it:
// for a sweep that needs the point alone. (Inline: worked out for every crossing a sweep
// schedules, and again where it is linked.)
inline void ProperCrossingPoint(double a1x, double a1y, double a2x, double a2y, double b1x, double b1y, double b2x,
                                double b2y, double& x, double& y) {
  using path_engine::kDoubleEpsilon;
  const double ax = a2x - a1x, ay = a2y - a1y;
  const double bx = b2x - b1x, by = b2y - b1y;
  const double den = Cross(ax, ay, bx, by);
  const double wx = b1x - a1x, wy = b1y - a1y;
  const double ratio = Cross(wx, wy, bx, by) / den;
  if (std::isfinite(ratio)) {
    // The segments cross inside both: rounding must not carry a position outside.
    const double s = std::clamp(SnapToUnitEnds(ratio), 0.0, 1.0);
    // A vertical or horizontal second segment gives its own coordinate exactly.
    x = std::fabs(bx) < kDoubleEpsilon ? b2x : a1x + ax * s;
    y = std::fabs(by) < kDoubleEpsilon ? b2y : a1y + s * ay;
  } else {
    // So nearly parallel that the denominator rounded to 0: along the stretch where the
    // two overlap they lie within rounding of each other, and its middle (on the second
    // segment) stands for the crossing.
    const double bLength2 = bx * bx + by * by;
    const double p1 = ((a1x - b1x) * bx + (a1y - b1y) * by) / bLength2;
    const double p2 = ((a2x - b1x) * bx + (a2y - b1y) * by) / bLength2;
    const double t = (std::clamp(std::min(p1, p2), 0.0, 1.0) + std::clamp(std::max(p1, p2), 0.0, 1.0)) / 2;
    x = b1x + bx * t;
    y = b1y + by * t;
  }
  // Where the two are nearly parallel the ratio is ill-conditioned: the point may land
  // anywhere along their common line within rounding of both, even past an end of the
  // second segment, where it reads as a crossing beside the end on the wrong side. The
  // crossing lies in both segments' boxes, and held there it comes no farther from it.
  x = HeldInBothRanges(x, a1x, a2x, b1x, b2x);
  y = HeldInBothRanges(y, a1y, a2y, b1y, b2y);
}

// The two products of each cross product (q - p) x (end - p) for the ends r and t of
// another segment: the tests below that a pair of segments asks of each other's ends read
// the same products, worked out once.
struct EndCrossTerms {
  double leftR, rightR, leftT, rightT;
};
inline EndCrossTerms CrossTermsOfEnds(double px, double py, double qx, double qy, double rx, double ry, double tx,
                                      double ty) {
  const double dx = qx - px, dy = qy - py;
  return {dx * (ry - py), dy * (rx - px), dx * (ty - py), dy * (tx - px)};
}
// EndsSurelyOnOneSide (below) on the terms of its two cross products.
inline bool EndsSurelyOnOneSide(const EndCrossTerms& terms) {
  constexpr double kUnitRoundoff = 1.1102230246251565e-16;
  constexpr double kOrientErrorBound = (3.0 + 16.0 * kUnitRoundoff) * kUnitRoundoff;
  const double crossR = terms.leftR - terms.rightR, crossT = terms.leftT - terms.rightT;
  return crossR * crossT > 0 &&
         std::fabs(crossR) > kOrientErrorBound * (std::fabs(terms.leftR) + std::fabs(terms.rightR)) &&
         std::fabs(crossT) > kOrientErrorBound * (std::fabs(terms.leftT) + std::fabs(terms.rightT));
}
// True only when both ends r and t lie strictly on one side of the line through p and q,
// as exact orientations would answer: each plain cross product clears the error bound of
// its evaluation (the bound Orient2D's filter uses). Then the segments p-q and r-t share
// no point. Undecided (false) where either end lies near the line, or a number is not
// finite.
inline bool EndsSurelyOnOneSide(double px, double py, double qx, double qy, double rx, double ry, double tx,
                                double ty) {
  return EndsSurelyOnOneSide(CrossTermsOfEnds(px, py, qx, qy, rx, ry, tx, ty));
}

double PointSegmentDistance2(const ClipVertex& s1, const ClipVertex& s2, const ClipVertex& p);
// The same on bare coordinates: for a caller that holds the places and would otherwise
// read three vertices for them.
double PointSegmentDistance2(double s1x, double s1y, double s2x, double s2y, double px, double py);
// Tells, for points, when PointSegmentDistance2(from, to, point) is no less than
// reach * reach, in plain doubles without measuring it: the point lies farther from the
// segment's line than reach by more than the rounding of that measure (a few units of the
// last place of `magnitude`, the largest coordinate of the two ends) and of the cross
// product here. Undecided (false) where numbers are not finite or so small that rounding
// to zero would break the bound. A few operations for the many ends a near-miss search
// finds far off, the segment's share worked out once.
class BeyondReachFilter {
 public:
  BeyondReachFilter(double fromX, double fromY, double toX, double toY, double reach, double magnitude)
      : mFromX(fromX),
        mFromY(fromY),
        mDx(toX - fromX),
        mDy(toY - fromY),
        mLineBound(LineBound(mDx, mDy, reach, magnitude)) {}
  bool SurelyBeyond(double atX, double atY) const {
    return SurelyBeyond(mLineBound, mDx * (atY - mFromY), mDy * (atX - mFromX));
  }
  // The same for a segment of extent (dx, dy), on the two products a and b of the cross
  // product (a - b) of that extent with the point's offset from either end (as
  // CrossTermsOfEnds gives them): for a caller that has them already.
  static double LineBound(double dx, double dy, double reach, double magnitude) {
    // (The length is bounded by |dx| + |dy|; the reach is grown by far more than the
    // rounding of the products that bound it.)
    const double grownReach = reach * (1 + 1e-6) + 16 * kUnit * magnitude;
    return reach >= 1e-150 ? grownReach * (std::fabs(dx) + std::fabs(dy)) : std::numeric_limits<double>::quiet_NaN();
  }
  static bool SurelyBeyond(double lineBound, double a, double b) {
    const double bound = lineBound + 8 * kUnit * (std::fabs(a) + std::fabs(b));
    return bound >= 1e-280 && std::fabs(a - b) > bound;
  }

 private:
  static constexpr double kUnit = 0x1p-53;
  double mFromX, mFromY, mDx, mDy;
  double mLineBound;  // not a number where the filter must stay undecided
};

double PointDistance(double x1, double y1, double x2, double y2);
int LineIntersection(const ClipVertex& p, const ClipVertex& q, const ClipVertex& r, const ClipVertex& s,
                     ClipVertex& out);
// Points off the line by no more than this times the largest coordinate involved (per
// unit of the segment's length) count as on it: a computed crossing point lies that
// close to both its segments, a point from elsewhere almost never does.
inline constexpr double kOnLineRelative = 0x1p-44;
// The largest snapping distance the engine ever uses (the tolerance of its records'
// defaults): a bound for the margins of steps that must see every pair that can snap.
inline constexpr double kEverydayTolerance = 0.6;
// The snapping distance of two operands whose coordinates reach magnitudeA and
// magnitudeB at the largest: the rounding of a computed crossing point among such
// coordinates (as far from its segments as kOnLineRelative allows), and no more.
// Orientation is exact, so snapping mends only what rounding did; a wider distance
// would join shapes that lie apart (two squares 0.3 units apart welded into one,
// slivers between neighbours in a large drawing absorbed), moving a shape by more than
// the rounding of its own numbers.
inline constexpr double kSnapRelative = kOnLineRelative;
double SnappingDistance(double magnitudeA, double magnitudeB);
// Exactly on the segment's line, or as close as a computed crossing point is.
bool PointOnSegmentLine(const ClipVertex& left, const ClipVertex& right, double x, double y);
// 0 when PointOnSegmentLine holds, else +1 when the point lies left of left -> right
// and -1 when right of it (the exact side, as Orient2D gives it).
int SideOfSegmentLine(double leftX, double leftY, double rightX, double rightY, double x, double y);
// The same, with the segment given by its left end, its extent (rightX - leftX,
// rightY - leftY), the square of its length and the largest magnitude of its four
// coordinates: a sweep keeps these with each segment and asks at every event it passes.
inline int SideOfSegmentLine(double leftX, double leftY, double dx, double dy, double length2, double endsMagnitude,
                             double x, double y) {
  // On the line when off it by no more than the rounding of a computed crossing point: a
  // few units in the last place of the largest coordinate involved. The bound is far
  // above the rounding of the cross product itself, so a point exactly on the line is
  // within it.
  const double magnitude = std::max(endsMagnitude, std::max(std::fabs(x), std::fabs(y)));
  const double cross = (y - leftY) * dx - (x - leftX) * dy;
  const double bound = kOnLineRelative * magnitude;
  if (cross * cross <= bound * bound * length2) return 0;
  // Off the line by more than the bound, which is hundreds of times the rounding of the
  // cross product: its sign is the exact side.
  return cross > 0 ? 1 : -1;
}
inline int SideOfSegmentLine(const ClipVertex& left, const ClipVertex& right, double x, double y) {
  return SideOfSegmentLine(left.x, left.y, right.x, right.y, x, y);
}
bool StrictlySameSide(const ClipVertex& o, const ClipVertex& a, const ClipVertex& p1, const ClipVertex& p2);
// The curve parameter at `alpha` along the edge from start to end (0 on an edge between
// straight pieces), interpolated between the ends' parameters on their cubic.
double InterpolateCurveTOnCurve(const ClipVertex& start, const ClipVertex& end, double alpha, size_t walkLimit);
// The same, with the edges between straight pieces answered inline: it is asked at every
// crossing, and most edges are such.
inline double InterpolateCurveT(const ClipVertex& start, const ClipVertex& end, double alpha, size_t walkLimit) {
  if (start.curveIndex < 0 && end.curveIndex < 0) return 0;
  return InterpolateCurveTOnCurve(start, end, alpha, walkLimit);
}

// Where a vertex put in at `alpha` along the edge from start to end lies on a cubic of
// `curves` (curveIndex k for entry k - 1): start's cubic and the parameter
// InterpolateCurveT gives, when the edge is a piece of that cubic as its ends tell it;
// otherwise no cubic (-1, parameter 0). An edge from a vertex of one cubic runs along it
// to a vertex of the same cubic, or to the end of the cubic it heads for; it does not
// where a contour met itself and went on along another pass (another cubic, a chord back
// to the cubic's start, another part of a cubic that loops), where the parameters of its
// ends belong to different passes and their blend to none.
struct CurvePlace {
  int32_t curveIndex;
  double curveT;
};
CurvePlace CurvePlaceOnEdge(const ClipVertex& start, const ClipVertex& end, double alpha, size_t walkLimit,
                            const std::vector<CurveRecord>& curves);

// Both coordinates within the double epsilon and the same contour id. (Inline: asked
// of every vertex where a contour is read or its duplicates are removed.)
inline bool VerticesCoincide(const ClipVertex& a, const ClipVertex& b) {
  return std::fabs(a.x - b.x) < path_engine::kDoubleEpsilon && std::fabs(a.y - b.y) < path_engine::kDoubleEpsilon &&
         a.contourId == b.contourId;
}
// Same curve index and exactly collinear. (Inline: asked of every vertex a growing
// contour takes.)
inline bool CollinearOnOneCurve(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
  return a.curveIndex == b.curveIndex && b.curveIndex == c.curveIndex &&
         (c.y - b.y) * (b.x - a.x) == (a.y - b.y) * (b.x - c.x);
}
inline bool SamePosition(const ClipVertex& a, const ClipVertex& b) { return a.x == b.x && a.y == b.y; }
