// Segment primitives in double precision with the engine's two fixed epsilons; none of
// them allocates or fails.
#include "SegmentGeometry.h"

#include <algorithm>
#include <cmath>

using path_engine::kDoubleEpsilon;
using path_engine::kSingleEpsilon;

namespace {

double SnapUnit(double v) {
  if (std::fabs(v) < kDoubleEpsilon) return 0;
  if (std::fabs(v - 1) < kDoubleEpsilon) return 1;
  return v;
}

double DistanceRatio(double px, double py, const ClipVertex& from, double lengthSquared) {
  if (!(lengthSquared > 0)) return 0;
  return std::hypot(px - from.x, py - from.y) / std::sqrt(lengthSquared);
}

void SetPoint(IntersectionPair& out, int index, double x, double y, const ClipVertex& a1, double aLength2,
              const ClipVertex& b1, double bLength2) {
  ClipVertex& point = out.points[index];
  point = ClipVertex{};
  point.x = x;
  point.y = y;
  point.alpha = DistanceRatio(x, y, a1, aLength2);
  out.alphaOnSecond[index] = DistanceRatio(x, y, b1, bLength2);
}

}  // namespace

void IntersectSegments(const ClipVertex& a1, const ClipVertex& a2, const ClipVertex& b1, const ClipVertex& b2,
                       IntersectionPair& out) {
  out.count = 0;
  const double ax = a2.x - a1.x, ay = a2.y - a1.y;
  const double bx = b2.x - b1.x, by = b2.y - b1.y;
  const double aLength2 = ax * ax + ay * ay, bLength2 = bx * bx + by * by;
  const double den = Cross(ax, ay, bx, by);
  if (den != 0) {
    const double wx = b1.x - a1.x, wy = b1.y - a1.y;
    const double r = SnapUnit(Cross(wx, wy, ax, ay) / den);
    const double s = SnapUnit(Cross(wx, wy, bx, by) / den);
    if (!(r >= 0 && r <= 1 && s >= 0 && s <= 1)) return;
    // A vertical or horizontal second segment gives its own coordinate exactly.
    const double x = std::fabs(bx) < kDoubleEpsilon ? b2.x : a1.x + ax * s;
    const double y = std::fabs(by) < kDoubleEpsilon ? b2.y : a1.y + s * ay;
    SetPoint(out, 0, x, y, a1, aLength2, b1, bLength2);
    out.count = 1;
    return;
  }
  const double ux = a1.x - b1.x, uy = a1.y - b1.y;
  if (Cross(ax, ay, ux, uy) != 0 || Cross(bx, by, ux, uy) != 0) return;
  // A second segment of zero length has no line to measure positions along.
  if (bx == 0 && by == 0) return;
  auto along = [&](const ClipVertex& v) { return bx != 0 ? (v.x - b1.x) / bx : (v.y - b1.y) / by; };
  const double p1 = along(a1), p2 = along(a2);
  const double lo = std::min(p1, p2), hi = std::max(p1, p2);
  if (!(lo <= 1 && hi >= 0)) return;
  auto pointAt = [&](double t, double& x, double& y) {
    x = std::fabs(bx) < kDoubleEpsilon ? b2.x : b1.x + bx * t;
    y = std::fabs(by) < kDoubleEpsilon ? b2.y : b1.y + by * t;
  };
  const double from = std::max(lo, 0.0), to = std::min(hi, 1.0);
  double x, y;
  pointAt(from, x, y);
  SetPoint(out, 0, x, y, a1, aLength2, b1, bLength2);
  out.count = 1;
  if (to != from) {
    pointAt(to, x, y);
    SetPoint(out, 1, x, y, a1, aLength2, b1, bLength2);
    out.count = 2;
  }
}

double PointSegmentDistance2(const ClipVertex& s1, const ClipVertex& s2, const ClipVertex& p) {
  const double dx = s2.x - s1.x, dy = s2.y - s1.y;
  const double length2 = dx * dx + dy * dy;
  double nx = s1.x, ny = s1.y;
  if (!(length2 < kDoubleEpsilon)) {
    const double f = ((p.x - s1.x) * dx + (p.y - s1.y) * dy) / length2;
    if (f > 1) {
      nx = s2.x, ny = s2.y;
    } else if (f >= 0) {
      nx = s1.x + f * dx, ny = s1.y + f * dy;
    }
  }
  return (p.x - nx) * (p.x - nx) + (p.y - ny) * (p.y - ny);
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

bool PointOnSegmentLine(const ClipVertex& left, const ClipVertex& right, double x, double y) {
  return std::fabs((y - left.y) * (right.x - left.x) - (x - left.x) * (right.y - left.y)) < kSingleEpsilon;
}

bool StrictlySameSide(const ClipVertex& o, const ClipVertex& a, const ClipVertex& p1, const ClipVertex& p2) {
  const double c1 = Cross(a.x - o.x, a.y - o.y, p1.x - o.x, p1.y - o.y);
  const double c2 = Cross(a.x - o.x, a.y - o.y, p2.x - o.x, p2.y - o.y);
  return (c1 > 0 && c2 > 0) || (c1 < 0 && c2 < 0);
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

double InterpolateCurveT(const ClipVertex& start, const ClipVertex& end, double alpha, size_t walkLimit) {
  double tS = start.curveT, tE = end.curveT;
  if (start.curveIndex < 0) {
    if (end.curveIndex < 0) return 0;
    if (end.curveIndex > 0 && end.next != nullptr) {
      const double stop =
          ParameterWhereRunStops(end.next, end, [](const ClipVertex* v) { return v->next; }, walkLimit);
      tS = stop < tE ? 1 : 0;
    }
  } else if (start.curveIndex > 0 && end.curveIndex < 0 && start.prev != nullptr) {
    const double stop =
        ParameterWhereRunStops(start.prev, start, [](const ClipVertex* v) { return v->prev; }, walkLimit);
    tE = stop < tS ? 1 : 0;
  }
  return tS + (tE - tS) * alpha;
}

bool VerticesCoincide(const ClipVertex& a, const ClipVertex& b) {
  return std::fabs(a.x - b.x) < kDoubleEpsilon && std::fabs(a.y - b.y) < kDoubleEpsilon && a.contourId == b.contourId;
}

bool CollinearOnOneCurve(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
  return a.curveIndex == b.curveIndex && b.curveIndex == c.curveIndex &&
         (c.y - b.y) * (b.x - a.x) == (a.y - b.y) * (b.x - c.x);
}
