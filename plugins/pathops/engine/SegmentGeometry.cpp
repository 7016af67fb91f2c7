// Segment primitives: exact orientation decides whether and where segments meet and on
// which side a point lies; positions are computed in double precision. None of them
// allocates or fails.
#include "SegmentGeometry.h"

#include <algorithm>
#include <cmath>

#include "ExactPredicates.h"

namespace {

double DistanceRatio(double px, double py, const ClipVertex& from, double lengthSquared) {
  if (!(lengthSquared > 0)) return 0;
  return PointDistance(from.x, from.y, px, py) / std::sqrt(lengthSquared);
}

void SetPoint(IntersectionPair& out, int index, double x, double y, const ClipVertex& a1, double aLength2,
              const ClipVertex& b1, double bLength2) {
  out.points[index] = {x, y, DistanceRatio(x, y, a1, aLength2)};
  out.alphaOnSecond[index] = DistanceRatio(x, y, b1, bLength2);
}

// The one point of segments that cross properly (aLength2 and bLength2 the squares of
// their lengths).
void SetProperCrossing(IntersectionPair& out, const ClipVertex& a1, const ClipVertex& a2, const ClipVertex& b1,
                       const ClipVertex& b2, double aLength2, double bLength2) {
  double x, y;
  ProperCrossingPoint(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y, x, y);
  SetPoint(out, 0, x, y, a1, aLength2, b1, bLength2);
  out.count = 1;
}

// Within the axis-aligned box of the segment s1-s2.
bool WithinBox(const ClipVertex& p, const ClipVertex& s1, const ClipVertex& s2) {
  return p.x >= std::min(s1.x, s2.x) && p.x <= std::max(s1.x, s2.x) && p.y >= std::min(s1.y, s2.y) &&
         p.y <= std::max(s1.y, s2.y);
}

// IntersectSegments into *out, or with kPoints false (and out null) only whether the
// segments meet: one decision for both, so that the question answers as the full one.
template <bool kPoints>
bool MeetSegments(const ClipVertex& a1, const ClipVertex& a2, const ClipVertex& b1, const ClipVertex& b2,
                  IntersectionPair* out) {
  if constexpr (kPoints) out->count = 0;
  // Segments whose boxes lie apart share no point; most pairs offered by the sweeps and
  // the near-miss checks are such, and are let go before any orientation is asked.
  if (std::max(a1.x, a2.x) < std::min(b1.x, b2.x) || std::max(b1.x, b2.x) < std::min(a1.x, a2.x) ||
      std::max(a1.y, a2.y) < std::min(b1.y, b2.y) || std::max(b1.y, b2.y) < std::min(a1.y, a2.y))
    return false;
  const double ax = a2.x - a1.x, ay = a2.y - a1.y;
  const double bx = b2.x - b1.x, by = b2.y - b1.y;
  const double aLength2 = ax * ax + ay * ay, bLength2 = bx * bx + by * by;
  // Whether and where the segments meet is decided by exact orientations; only the
  // position of a crossing inside both segments is computed in floating point.
  const int o1 = Orient2D(a1, a2, b1), o2 = Orient2D(a1, a2, b2);
  const int o3 = Orient2D(b1, b2, a1), o4 = Orient2D(b1, b2, a2);
  const bool aIsPoint = ax == 0 && ay == 0, bIsPoint = bx == 0 && by == 0;
  if (!(o1 == 0 && o2 == 0 && o3 == 0 && o4 == 0) && !aIsPoint && !bIsPoint) {
    if (o1 * o2 > 0 || o3 * o4 > 0) return false;
    if constexpr (!kPoints) return true;
    if (o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0) {
      SetProperCrossing(*out, a1, a2, b1, b2, aLength2, bLength2);
      return true;
    }
    // An end of one lies on the other: that end is the point.
    const ClipVertex& end = o1 == 0 ? b1 : o2 == 0 ? b2 : o3 == 0 ? a1 : a2;
    SetPoint(*out, 0, end.x, end.y, a1, aLength2, b1, bLength2);
    out->count = 1;
    return true;
  }
  // On one line (or a segment of no length): where the first segment lies along the
  // second.
  if (bIsPoint) {
    if (aIsPoint ? (a1.x == b1.x && a1.y == b1.y) : (o1 == 0 && WithinBox(b1, a1, a2))) {
      if constexpr (kPoints) {
        SetPoint(*out, 0, b1.x, b1.y, a1, aLength2, b1, bLength2);
        out->count = 1;
      }
      return true;
    }
    return false;
  }
  if (aIsPoint && o3 != 0) return false;
  auto along = [&](const ClipVertex& v) { return bx != 0 ? (v.x - b1.x) / bx : (v.y - b1.y) / by; };
  const double p1 = along(a1), p2 = along(a2);
  const double lo = std::min(p1, p2), hi = std::max(p1, p2);
  if (!(lo <= 1 && hi >= 0)) return false;
  if constexpr (!kPoints) return true;
  // The stretch the two share runs between ends of the two segments, which lie on the
  // common line exactly: each end is that vertex's own place. (Recomputed along the
  // second segment it would land a few units in the last place beside the vertex, and
  // two contours that only touch there would seem to share a sliver of edge.)
  const ClipVertex& aLow = p1 <= p2 ? a1 : a2;
  const ClipVertex& aHigh = p1 <= p2 ? a2 : a1;
  const ClipVertex& fromEnd = lo >= 0 ? aLow : b1;
  const ClipVertex& toEnd = hi <= 1 ? aHigh : b2;
  const double from = std::max(lo, 0.0), to = std::min(hi, 1.0);
  SetPoint(*out, 0, fromEnd.x, fromEnd.y, a1, aLength2, b1, bLength2);
  out->count = 1;
  if (to != from) {
    SetPoint(*out, 1, toEnd.x, toEnd.y, a1, aLength2, b1, bLength2);
    out->count = 2;
  }
  return true;
}

}  // namespace

void IntersectSegments(const ClipVertex& a1, const ClipVertex& a2, const ClipVertex& b1, const ClipVertex& b2,
                       IntersectionPair& out) {
  MeetSegments<true>(a1, a2, b1, b2, &out);
}

void IntersectProperlyCrossingSegments(const ClipVertex& a1, const ClipVertex& a2, const ClipVertex& b1,
                                       const ClipVertex& b2, IntersectionPair& out) {
  const double ax = a2.x - a1.x, ay = a2.y - a1.y;
  const double bx = b2.x - b1.x, by = b2.y - b1.y;
  SetProperCrossing(out, a1, a2, b1, b2, ax * ax + ay * ay, bx * bx + by * by);
}

bool SegmentsMeet(const ClipVertex& a1, const ClipVertex& a2, const ClipVertex& b1, const ClipVertex& b2) {
  return MeetSegments<false>(a1, a2, b1, b2, nullptr);
}

double PointSegmentDistance2(double s1x, double s1y, double s2x, double s2y, double px, double py) {
  const double dx = s2x - s1x, dy = s2y - s1y;
  const double length2 = dx * dx + dy * dy;
  double nx = s1x, ny = s1y;
  // Only a segment of no length is its start: a short one (a piece between two meeting
  // points a rounding apart) is measured to as any other, whatever the scale.
  if (length2 > 0) {
    const double f = ((px - s1x) * dx + (py - s1y) * dy) / length2;
    if (f > 1) {
      nx = s2x, ny = s2y;
    } else if (f >= 0) {
      nx = s1x + f * dx, ny = s1y + f * dy;
    }
  }
  return (px - nx) * (px - nx) + (py - ny) * (py - ny);
}

double PointSegmentDistance2(const ClipVertex& s1, const ClipVertex& s2, const ClipVertex& p) {
  return PointSegmentDistance2(s1.x, s1.y, s2.x, s2.y, p.x, p.y);
}

int LineIntersection(const ClipVertex& p, const ClipVertex& q, const ClipVertex& r, const ClipVertex& s,
                     ClipVertex& out) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double cx = s.x - r.x, cy = s.y - r.y;
  const double x = Cross(dx, dy, cx, cy);
  if (x == 0) return 0;
  const double t = (cy * (r.x - p.x) - (r.y - p.y) * cx) / x;
  out.x = p.x + t * dx;
  out.y = p.y + t * dy;
  return 1;
}

double SnappingDistance(double magnitudeA, double magnitudeB) {
  return std::min(kEverydayTolerance, kSnapRelative * std::max(magnitudeA, magnitudeB));
}

double PointDistance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

bool PointOnSegmentLine(const ClipVertex& left, const ClipVertex& right, double x, double y) {
  return SideOfSegmentLine(left, right, x, y) == 0;
}

int SideOfSegmentLine(double leftX, double leftY, double rightX, double rightY, double x, double y) {
  const double endsMagnitude = std::max({std::fabs(leftX), std::fabs(leftY), std::fabs(rightX), std::fabs(rightY)});
  const double dx = rightX - leftX, dy = rightY - leftY;
  return SideOfSegmentLine(leftX, leftY, dx, dy, dx * dx + dy * dy, endsMagnitude, x, y);
}

bool StrictlySameSide(const ClipVertex& o, const ClipVertex& a, const ClipVertex& p1, const ClipVertex& p2) {
  const int c1 = Orient2D(o, a, p1), c2 = Orient2D(o, a, p2);
  return c1 * c2 > 0;
}

namespace {
// Walks from `from` along `step` while the vertices keep the reference's parameter and
// curve; returns the parameter where the walk stopped.
template <typename Step>
double ParameterWhereRunStops(const ClipVertex* from, const ClipVertex& reference, Step step, size_t walkLimit) {
  const ClipVertex* v = from;
  const ClipVertex* last = from;
  for (size_t guard = 0; v != nullptr && guard < walkLimit; ++guard) {
    last = v;
    if (v->curveT != reference.curveT || v->curveIndex != reference.curveIndex) break;
    v = step(v);
    if (v == &reference) break;
  }
  return last->curveT;
}
}  // namespace

double InterpolateCurveTOnCurve(const ClipVertex& start, const ClipVertex& end, double alpha, size_t walkLimit) {
  double tS = start.curveT, tE = end.curveT;
  if (start.curveIndex < 0) {
    if (end.curveIndex < 0) return 0;
    if (end.curveIndex > 0 && end.next != nullptr) {
      const double stop = ParameterWhereRunStops(
          end.next, end, [](const ClipVertex* v) { return v->next; }, walkLimit);
      tS = stop < tE ? 1 : 0;
    }
  } else if (start.curveIndex > 0 && end.curveIndex < 0 && start.prev != nullptr) {
    const double stop = ParameterWhereRunStops(
        start.prev, start, [](const ClipVertex* v) { return v->prev; }, walkLimit);
    tE = stop < tS ? 1 : 0;
  }
  return tS + (tE - tS) * alpha;
}

CurvePlace CurvePlaceOnEdge(const ClipVertex& start, const ClipVertex& end, double alpha, size_t walkLimit,
                            const std::vector<CurveRecord>& curves) {
  if (start.curveIndex <= 0 || start.curveIndex == end.curveIndex ||
      static_cast<size_t>(start.curveIndex) > curves.size())
    return {start.curveIndex, InterpolateCurveT(start, end, alpha, walkLimit)};
  if (end.curveIndex >= 0) return {-1, 0};
  // A straight end: only the first and the last piece of a cubic end at one, at the end
  // of the cubic that the parameters before the start head for (as InterpolateCurveT
  // tells it).
  double tEnd = end.curveT;
  if (start.prev != nullptr) {
    const double stop = ParameterWhereRunStops(
        start.prev, start, [](const ClipVertex* v) { return v->prev; }, walkLimit);
    tEnd = stop < start.curveT ? 1 : 0;
  }
  const CurveRecord& curve = curves[static_cast<size_t>(start.curveIndex) - 1];
  const bool atThatEnd = tEnd == 1 ? end.x == curve.x4 && end.y == curve.y4 : end.x == curve.x1 && end.y == curve.y1;
  if (!atThatEnd) return {-1, 0};
  return {start.curveIndex, start.curveT + (tEnd - start.curveT) * alpha};
}
