// The shift and its corner arcs, written from the rules of the drag-knife forward
// offset of a curve of line spans (arc refitting off).
#include "cutpath/DragKnifeForwardOffset.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nb = NativeModel::Bridge;

namespace {

// A span this short has no direction of its own: it is not normalised and so barely
// moves.
constexpr double kSpanLengthFloor = 1e-15;
// Greatest distance between a chord and its arc, in points.
constexpr double kArcAccuracy = 0.01;
// Arc ends nearer than this in both coordinates make no arc.
constexpr double kPointTolerance = 0.001;
// |sin| of the turn above which a corner gets an arc: turns between 30 and 150 degrees.
constexpr double kCornerTurnSine = 0.5;
constexpr int kFewestChords = 4;
constexpr int kMostChords = 100;

struct Direction {
  double x = 0.0;
  double y = 0.0;
};

Direction SpanDirection(const PathPoint& from, const PathPoint& to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length <= kSpanLengthFloor) return {dx, dy};
  return {dx / length, dy / length};
}

PathPoint Shifted(const PathPoint& p, const Direction& d, double offset) {
  return {nb::DVT_LINE_TO, p.x + offset * d.x, p.y + offset * d.y};
}

// Chord points of the arc around `centre` from the last point of `out` to `end`,
// increasing the angle (atan2 of the coordinates as given) when `increasing` is set.
void AppendArc(PathPointList& out, const PathPoint& centre, const PathPoint& end, bool increasing) {
  const PathPoint start = out.back();
  if (std::abs(end.x - start.x) <= kPointTolerance && std::abs(end.y - start.y) <= kPointTolerance) return;
  const double radius = std::hypot(start.x - centre.x, start.y - centre.y);
  // A radius within the accuracy allows any chord: the cosine is held at -1.
  const double cosine = std::clamp((radius - kArcAccuracy) / radius, -1.0, 1.0);
  const double largestChordAngle = 2.0 * std::acos(cosine);
  const double startAngle = std::atan2(start.y - centre.y, start.x - centre.x);
  double sweep = std::atan2(end.y - centre.y, end.x - centre.x) - startAngle;
  if (increasing && sweep <= 0.0) sweep += 2.0 * std::numbers::pi;
  if (!increasing && sweep >= 0.0) sweep -= 2.0 * std::numbers::pi;
  const double chords = std::ceil(std::abs(sweep) / largestChordAngle);
  // Written so that a non-finite chord count falls to the fewest chords.
  const int count = chords >= kFewestChords ? static_cast<int>(std::min<double>(chords, kMostChords)) : kFewestChords;
  for (int k = 1; k < count; ++k) {
    const double angle = startAngle + sweep * k / count;
    out.push_back({nb::DVT_LINE_TO, centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
  out.push_back(end);  // exactly where the next span starts
}

}  // namespace

void OffsetPieceForward(PathPointList& points, double offset) {
  if (points.size() < 2) return;
  PathPointList out;
  out.reserve(points.size() * 2);
  Direction previous = SpanDirection(points[0], points[1]);
  out.push_back(Shifted(points[0], previous, offset));
  out.push_back(Shifted(points[1], previous, offset));
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    const Direction next = SpanDirection(points[i], points[i + 1]);
    const double cross = previous.x * next.y - previous.y * next.x;
    if (std::abs(cross) > kCornerTurnSine) {
      PathPoint corner = points[i];
      corner.kind = nb::DVT_LINE_TO;
      AppendArc(out, corner, Shifted(points[i], next, offset), cross > 0.0);
    }
    out.push_back(Shifted(points[i + 1], next, offset));
    previous = next;
  }
  points = std::move(out);
}
