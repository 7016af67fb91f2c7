// Adaptive subdivision of one cubic Bezier segment into polyline points.
#include "util/CubicBezierFlattener.h"

#include <cmath>

namespace {

// The nearest single-precision value to 1e-10: a control point whose signed
// distance from the chord (scaled by the chord's length) is not above it lies on
// the chord.
constexpr double kOnChordLimit = 1.000000013351432e-10;
// Angle differences are folded into a half turn with these two values, a hair above
// pi and two pi. Which pieces count as flat, and so every point list the flattener
// has ever produced, depends on them; the true constants would move points.
constexpr double kHalfTurnFold = 3.1415963172912598;
constexpr double kFullTurnFold = 6.2831926345825195;

double FoldedAngle(double difference) {
  const double angle = std::fabs(difference);
  return angle >= kHalfTurnFold ? kFullTurnFold - angle : angle;
}

_POINTDOUBLE MakePoint(double x, double y) { return _POINTDOUBLE{x, y}; }

// One piece of the curve with its halving points: P12 = mid(P1, P2) and so on, with
// P1234 the curve's point at the piece's parameter midpoint.
struct Piece {
  double x1, y1, x2, y2, x3, y3, x4, y4;
  double x12, y12, x23, y23, x34, y34, x123, y123, x234, y234, x1234, y1234;
};

Piece HalvedPiece(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  Piece p{x1, y1, x2, y2, x3, y3, x4, y4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  p.x12 = (x1 + x2) * 0.5;
  p.y12 = (y1 + y2) * 0.5;
  p.x23 = (x2 + x3) * 0.5;
  p.y23 = (y2 + y3) * 0.5;
  p.x34 = (x3 + x4) * 0.5;
  p.y34 = (y3 + y4) * 0.5;
  p.x123 = (p.x12 + p.x23) * 0.5;
  p.y123 = (p.y12 + p.y23) * 0.5;
  p.x234 = (p.x23 + p.x34) * 0.5;
  p.y234 = (p.y23 + p.y34) * 0.5;
  p.x1234 = (p.x123 + p.x234) * 0.5;
  p.y1234 = (p.y123 + p.y234) * 0.5;
  return p;
}

// Length of the control polygons of the piece's two halves together.
double HalvesPolygonLength(const Piece& p) {
  using brivex::util::math::LineLength;
  return LineLength(MakePoint(p.x1, p.y1), MakePoint(p.x12, p.y12)) +
         LineLength(MakePoint(p.x12, p.y12), MakePoint(p.x123, p.y123)) +
         LineLength(MakePoint(p.x123, p.y123), MakePoint(p.x1234, p.y1234)) +
         LineLength(MakePoint(p.x1234, p.y1234), MakePoint(p.x234, p.y234)) +
         LineLength(MakePoint(p.x234, p.y234), MakePoint(p.x34, p.y34)) +
         LineLength(MakePoint(p.x34, p.y34), MakePoint(p.x4, p.y4));
}

// Appends the points that stand for the piece and returns true when it is flat
// within the tolerances; returns false, appending nothing, when it must be halved.
bool AppendIfFlat(const Piece& p, double toleranceSquare, double angleTolerance, std::vector<_POINTDOUBLE>& points) {
  const double dx = p.x4 - p.x1;
  const double dy = p.y4 - p.y1;
  const double d2 = (p.x2 - p.x4) * dy - (p.y2 - p.y4) * dx;
  const double d3 = (p.x3 - p.x4) * dy - (p.y3 - p.y4) * dx;
  const bool p2OffChord = std::fabs(d2) > kOnChordLimit;
  const bool p3OffChord = std::fabs(d3) > kOnChordLimit;
  const double chordScaledTolerance = toleranceSquare * (dx * dx + dy * dy);

  if (!p2OffChord && !p3OffChord) {
    // All four points on one line: the curve's midpoint against the chord's.
    const double mx = (p.x1 + p.x4) * -0.5 + p.x1234;
    const double my = (p.y1 + p.y4) * -0.5 + p.y1234;
    if (mx * mx + my * my <= toleranceSquare) {
      points.push_back(MakePoint(p.x1234, p.y1234));
      return true;
    }
    return false;
  }
  if (p2OffChord && !p3OffChord) {
    if (d2 * d2 > chordScaledTolerance) return false;
    const double turn = FoldedAngle(std::atan2(p.y3 - p.y2, p.x3 - p.x2) - std::atan2(p.y2 - p.y1, p.x2 - p.x1));
    if (!(turn < angleTolerance)) return false;
    points.push_back(MakePoint(p.x2, p.y2));
    points.push_back(MakePoint(p.x3, p.y3));
    return true;
  }
  if (!p2OffChord && p3OffChord) {
    if (d3 * d3 > chordScaledTolerance) return false;
    const double turn = FoldedAngle(std::atan2(p.y4 - p.y3, p.x4 - p.x3) - std::atan2(p.y3 - p.y2, p.x3 - p.x2));
    if (!(turn < angleTolerance)) return false;
    points.push_back(MakePoint(p.x2, p.y2));
    points.push_back(MakePoint(p.x3, p.y3));
    return true;
  }
  const double offChord = std::fabs(d2) + std::fabs(d3);
  if (offChord * offChord > chordScaledTolerance) return false;
  const double middleDirection = std::atan2(p.y3 - p.y2, p.x3 - p.x2);
  const double firstTurn = FoldedAngle(middleDirection - std::atan2(p.y2 - p.y1, p.x2 - p.x1));
  const double secondTurn = FoldedAngle(std::atan2(p.y4 - p.y3, p.x4 - p.x3) - middleDirection);
  if (!(firstTurn + secondTurn < angleTolerance)) return false;
  points.push_back(MakePoint(p.x1234, p.y1234));
  return true;
}

bool AllFinite(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) && std::isfinite(x3) &&
         std::isfinite(y3) && std::isfinite(x4) && std::isfinite(y4);
}

}  // namespace

CubicBezierFlattener::CubicBezierFlattener()
    : recursionLimit(kRecursionLimit),
      distanceToleranceSquare(kDefaultDistanceToleranceSquare),
      angleTolerance(kDefaultAngleTolerance) {}

void CubicBezierFlattener::Clear() { points.clear(); }

void CubicBezierFlattener::SetDistanceTolerance(double toleranceSquare) { distanceToleranceSquare = toleranceSquare; }

void CubicBezierFlattener::RecursiveSubdivide(int level, bool lengthStop, double x1, double y1, double x2, double y2,
                                              double x3, double y3, double x4, double y4) {
  if (recursionLimit < level) return;
  // A point at infinity or not a number has no place on a polyline, and no piece
  // containing one ever becomes flat.
  if (!AllFinite(x1, y1, x2, y2, x3, y3, x4, y4)) return;

  const Piece piece = HalvedPiece(x1, y1, x2, y2, x3, y3, x4, y4);
  // The whole segment is always halved once, so even a flat one gives two points.
  if (level >= 1) {
    const bool mustSplitForLength = lengthStop && HalvesPolygonLength(piece) > kLengthStopLimit;
    if (!mustSplitForLength && AppendIfFlat(piece, distanceToleranceSquare, angleTolerance, points)) return;
  }
  if (level >= recursionLimit) {
    // Too deep to halve again: the piece's midpoint stands for it (see kRecursionLimit).
    points.push_back(MakePoint(piece.x1234, piece.y1234));
    return;
  }
  RecursiveSubdivide(level + 1, lengthStop, piece.x1, piece.y1, piece.x12, piece.y12, piece.x123, piece.y123,
                     piece.x1234, piece.y1234);
  RecursiveSubdivide(level + 1, lengthStop, piece.x1234, piece.y1234, piece.x234, piece.y234, piece.x34, piece.y34,
                     piece.x4, piece.y4);
}
