// The piece steps of the drag-knife conversion. The forward shift itself is in
// DragKnifeForwardOffset.cpp.
#include "cutpath/DragKnifeCompensation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "cutpath/DragKnifeForwardOffset.h"
#include "cutpath/DrawVectorEmission.h"
#include "cutpath/PathPieces.h"
#include "cutpath/PathTextReaders.h"
#include "util/GeometryValues.h"

namespace nb = NativeModel::Bridge;
namespace math = brivex::util::math;

namespace {

// A first segment within this many degrees of the blade needs no swivel.
constexpr double kSwivelThresholdDegrees = 2.5;
// Largest arc step of a swivel.
constexpr double kSwivelStepDegrees = 10.0;
// A swivel within -360 to 360 degrees never needs more steps than this. A blade angle
// far outside -180 to 180 (a host may force any whole number of degrees) would ask for
// a spiral of millions of points; it gets one turn's worth, spread over its sweep.
constexpr double kMostSwivelSteps = 36.0;

// Two points at the same place do not count as closed; a loop needs a third point between its
// ends.
bool IsClosed(const PathPointList& points) { return points.size() >= 3 && SamePosition(points.front(), points.back()); }

double AngleDifference(double bladeAngle, const PathPoint& from, const PathPoint& to) {
  return std::abs(bladeAngle - TravelAngle(from, to));
}

// The turn between two directions, 0 to 180 degrees.
double FoldedAngleDifference(double a, double b) {
  // For 170 and -170 the remainder is 340, and 360 - 340 gives 20. For 0 and 90 it is 90, giving
  // 270, which is above 180 and folds to -90 and so to 90.
  const double remainder = std::fmod(std::abs(a - b), 360.0);
  const double difference = remainder == 0.0 ? 0.0 : 360.0 - remainder;
  return std::abs(difference > 180.0 ? difference - 360.0 : difference);
}

_POINTDOUBLE AsPoint(const PathPoint& p) { return {p.x, p.y}; }

PathPoint AsLinePoint(const _POINTDOUBLE& p) { return {nb::DVT_LINE_TO, p.x, p.y}; }

}  // namespace

// Pieces are converted in path order, and each starts with the direction in which the one before
// it ended. The known flag is the caller's: the first piece with two or more points sets it, and
// it stays set for later calls.
void ConvertPathWithDragKnifeOffset(const std::string& path, bool& bladeAngleKnown, double bladeOffset,
                                    nb::PBDrawVectors& vectors, int tool, bool honourStart, double tolerance,
                                    double bladeAngle, bool longPieceSplitting) {
  std::vector<std::string> pieces;
  SplitAtMoveCommands(path, pieces);
  double workingAngle = bladeAngle;
  for (const std::string& piece : pieces) {
    PathPointList points = ReadFlattenedPiecePoints(piece, tolerance, longPieceSplitting);
    CompensateDragKnifePiece(points, bladeAngleKnown, bladeOffset, honourStart, workingAngle, tool);
    // A piece with fewer than two points has no direction, so it emits nothing and leaves the
    // working angle alone.
    if (points.size() < 2) continue;
    workingAngle = TravelAngle(points[points.size() - 2], points.back());
    EmitDrawVectors(points, vectors, tool);
  }
}

void CompensateDragKnifePiece(PathPointList& points, bool& bladeAngleKnown, double bladeOffset, bool honourStart,
                              double bladeAngle, int tool) {
  if (points.size() < 2) return;
  double angle = bladeAngle;
  if (!bladeAngleKnown) {
    bladeAngleKnown = true;
    // With no known angle the blade is taken to lie along the first segment already. The piece
    // then keeps its direction, and a closed one its start, because the first segment matches with
    // a difference of 0.
    angle = TravelAngle(points[0], points[1]);
  } else if (!honourStart && tool != NativeModel::TANGENTIAL_BLADE_TT && PrefersReversedDirection(points, angle)) {
    std::reverse(points.begin(), points.end());
  }
  // The order matters: the start is chosen on the original outline, the overcut is added before
  // the shift so that it is shifted too, and the swivel comes last because it turns about the
  // shifted first point.
  RotateClosedStartToBladeAngle(points, honourStart, angle);
  AppendClosingOvercut(points, bladeOffset);
  OffsetPieceForward(points, bladeOffset);
  InsertLeadInSwivel(points, angle, bladeOffset);
  // Reversing, rotating and appending leave the kinds in arbitrary places, so they are rewritten:
  // one move to the start, then lines only.
  for (PathPoint& point : points) point.kind = nb::DVT_LINE_TO;
  points.front().kind = nb::DVT_MOVE_TO;
}

bool PrefersReversedDirection(const PathPointList& points, double bladeAngle) {
  const size_t n = points.size();
  if (n < 2) return false;
  // An open piece can begin only at one of its two ends, so only the end segments are compared. A
  // closed one can start at any corner, so the best segment in each direction counts. A tie keeps
  // the given direction.
  if (!IsClosed(points)) {
    return AngleDifference(bladeAngle, points[n - 1], points[n - 2]) <
           AngleDifference(bladeAngle, points[0], points[1]);
  }
  double forwards = std::numeric_limits<double>::infinity();
  double backwards = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i + 1 < n; ++i) {
    forwards = std::min(forwards, AngleDifference(bladeAngle, points[i], points[i + 1]));
    backwards = std::min(backwards, AngleDifference(bladeAngle, points[i + 1], points[i]));
  }
  return backwards < forwards;
}

void RotateClosedStartToBladeAngle(PathPointList& points, bool honourStart, double bladeAngle) {
  if (honourStart || !IsClosed(points)) return;
  // The repeated end point is taken out so that each corner appears once, and is added again after
  // the rotation. With the best start at C, A B C D A becomes C D A B C.
  points.pop_back();
  const size_t n = points.size();
  size_t best = 0;
  double bestDifference = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < n; ++i) {
    const double difference = AngleDifference(bladeAngle, points[i], points[(i + 1) % n]);
    // Strictly less, so among equal corners the earliest one stays the start.
    if (difference < bestDifference) {
      bestDifference = difference;
      best = i;
    }
  }
  std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(best), points.end());
  points.push_back(points.front());
}

void AppendClosingOvercut(PathPointList& points, double bladeOffset) {
  if (points.size() < 2 || !SamePosition(points.front(), points.back())) return;
  // The limit applies to each segment, not to what remains of the walk. With an offset of 1 it is
  // 2: segments of 1.5 and 3 add the whole first one and 2 of the second, 3.5 in all.
  const double stepLimit = 2.0 * bladeOffset;
  const size_t originalCount = points.size();
  double walked = 0.0;
  PathPoint previous = points.front();
  // Starts at 1 because the first point coincides with the last. The index originalCount is valid
  // when reached, since the first pass has already appended a point there.
  for (size_t i = 1; i <= originalCount; ++i) {
    // From the last original point on, the walk continues over what it appended.
    const PathPoint target = points[i];
    const double length = math::LineLength(AsPoint(previous), AsPoint(target));
    if (length > stepLimit) {
      points.push_back(AsLinePoint(math::AdjustLineLength(AsPoint(previous), AsPoint(target), stepLimit, false)));
      walked += stepLimit;
    } else {
      points.push_back(target);
      walked += length;
    }
    if (i == originalCount || walked >= stepLimit) break;
    previous = target;
  }
}

void InsertLeadInSwivel(PathPointList& points, double bladeAngle, double bladeOffset) {
  if (points.size() < 2) return;
  // A copy, because the insertion below moves the elements and this point is still needed as the
  // centre.
  const PathPoint first = points[0];
  const double firstSegmentAngle = TravelAngle(first, points[1]);
  if (FoldedAngleDifference(firstSegmentAngle, bladeAngle) <= kSwivelThresholdDegrees) return;
  const PathPoint swivelStart = AsLinePoint(math::PointOnCircle(bladeOffset, bladeAngle, AsPoint(first), true));
  points.insert(points.begin(), {nb::DVT_MOVE_TO, swivelStart.x, swivelStart.y});
  points[1].kind = nb::DVT_LINE_TO;
  // After the insertion the old first point sits at index 1; it is the one to be replaced by the
  // end of the arc.
  InsertSwivelArc(points, 1, first, bladeOffset, bladeAngle, firstSegmentAngle);
}

void InsertSwivelArc(PathPointList& points, size_t index, const PathPoint& centre, double radius, double fromAngle,
                     double toAngle) {
  if (index >= points.size()) return;
  // Goes the short way round across the 180-degree line: from 150 to -150 differs by 300, so the
  // target becomes 210 and the sweep 60.
  if (std::abs(fromAngle - toAngle) > 180.0) {
    if (fromAngle < 0.0 && toAngle > 0.0) {
      toAngle -= 360.0;
    } else if (fromAngle > 0.0 && toAngle < 0.0) {
      toAngle += 360.0;
    }
  }
  const double sweep = toAngle - fromAngle;
  const double steps = std::ceil(std::abs(sweep) / kSwivelStepDegrees);

  // Reads the point after the index, so each use first checks that there is one. The loop removes
  // following points that lie nearer than the radius but leaves at least one in place.
  const auto distanceToNext = [&] { return math::LineLength(AsPoint(points[index]), AsPoint(points[index + 1])); };
  while (points.size() >= index + 3 && distanceToNext() < radius) points.erase(points.begin() + index + 1);
  // Moves the start out along the next segment to the radius, where the arc ends. The kind is put
  // back because AsLinePoint would make the point a line.
  if (index + 1 < points.size() && distanceToNext() > radius) {
    const int32_t kind = points[index].kind;
    points[index] =
        AsLinePoint(math::AdjustLineLength(AsPoint(points[index]), AsPoint(points[index + 1]), radius, false));
    points[index].kind = kind;
  }
  // One or two steps, a sweep of up to 20 degrees, need no points in between. Written as a
  // negation, the test also stops a NaN before it is cast to an integer.
  if (!(steps >= 3.0)) return;
  // The cap is applied before the cast, so a huge step count cannot overflow the integer. It
  // allows at most 34 arc points.
  const int count = static_cast<int>(std::min(steps, kMostSwivelSteps));
  PathPointList arc;
  arc.reserve(static_cast<size_t>(count - 2));
  // Only the points between the two ends are made. A sweep of 60 from 150 gives a count of 6 and
  // so four points, at 162, 174, 186 and 198 degrees.
  for (int i = 1; i <= count - 2; ++i) {
    arc.push_back(AsLinePoint(math::PointOnCircle(radius, fromAngle + i * sweep / (count - 1), AsPoint(centre), true)));
  }
  points.insert(points.begin() + static_cast<std::ptrdiff_t>(index), arc.begin(), arc.end());
}
