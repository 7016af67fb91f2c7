#include "CurveParameters.h"

#include <algorithm>
#include <cmath>

#include "CurveSubdivider.h"

namespace {

// Chords the search for the parameter may widen to on either side: a flat piece whose
// inner control points were emitted spans the three chords through them.
constexpr int kWiderChords = 2;
// Steps of the search within the interval (each a few unless the cubic's numbers are
// far apart), and the offset along the chord, as a share of the cubic's size, below
// which the point found is the vertex's: some thousand roundings of its coordinates.
constexpr int kMostSteps = 100;
constexpr double kFoundRelative = 1e-13;

struct Place {
  double x, y;
};

// The cubic's point at t, by de Casteljau's rule.
Place PointAt(const CurveRecord& c, double t) {
  const double s = 1 - t;
  const double x01 = c.x1 * s + c.x2 * t, y01 = c.y1 * s + c.y2 * t;
  const double x12 = c.x2 * s + c.x3 * t, y12 = c.y2 * s + c.y3 * t;
  const double x23 = c.x3 * s + c.x4 * t, y23 = c.y3 * s + c.y4 * t;
  const double x012 = x01 * s + x12 * t, y012 = y01 * s + y12 * t;
  const double x123 = x12 * s + x23 * t, y123 = y12 * s + y23 * t;
  return {x012 * s + x123 * t, y012 * s + y123 * t};
}

// The larger side of the box of the control points.
double SizeOf(const CurveRecord& c) {
  return std::max(std::max({c.x1, c.x2, c.x3, c.x4}) - std::min({c.x1, c.x2, c.x3, c.x4}),
                  std::max({c.y1, c.y2, c.y3, c.y4}) - std::min({c.y1, c.y2, c.y3, c.y4}));
}

double DistanceToSegment2(double ax, double ay, double bx, double by, double x, double y) {
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  const double along = length2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0, 1.0) : 0.0;
  const double px = ax + along * dx - x, py = ay + along * dy - y;
  return px * px + py * py;
}

}  // namespace

CurveParameters::CurveParameters(const std::vector<CurveRecord>& curves) : mCurves(curves) {}

CurveParameters::~CurveParameters() = default;

const std::vector<CurveParameters::Tagged>& CurveParameters::FlatteningOf(int32_t curveIndex) {
  const auto [found, made] = mFlattenings.try_emplace(curveIndex);
  std::vector<Tagged>& flat = found->second;
  if (!made) return flat;
  const CurveRecord& c = mCurves.at(static_cast<size_t>(curveIndex) - 1);
  if (mSubdivider == nullptr) mSubdivider = std::make_unique<CurveSubdivider>();
  const CurveSubdivider::TaggedPoint* end = nullptr;
  const CurveSubdivider::TaggedPoint* first =
      mSubdivider->SubdivideWhole(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, end);
  flat.reserve(static_cast<size_t>(end - first) + 2);
  flat.push_back({c.x1, c.y1, 0});
  for (; first != end; ++first) flat.push_back({first->x, first->y, first->t});
  flat.push_back({c.x4, c.y4, 1});
  return flat;
}

double CurveParameters::Of(int32_t curveIndex, double x, double y, double tag) {
  const CurveRecord& c = mCurves.at(static_cast<size_t>(curveIndex) - 1);
  const Place tagged = PointAt(c, tag);
  const double gap2 = (tagged.x - x) * (tagged.x - x) + (tagged.y - y) * (tagged.y - y);
  if (!(gap2 > CurveSubdivider::DistanceToleranceSquared(SizeOf(c)))) return tag;
  const std::vector<Tagged>& flat = FlatteningOf(curveIndex);
  // The chords whose ends' tags hold the tag (more than one where tags repeat, as those
  // of emitted control points do): the vertex lies on the nearest.
  const auto byTag = [](const Tagged& p, double t) { return p.t < t; };
  const size_t atOrAfter = static_cast<size_t>(std::lower_bound(flat.begin(), flat.end(), tag, byTag) - flat.begin());
  const size_t after = static_cast<size_t>(
      std::upper_bound(flat.begin(), flat.end(), tag, [](double t, const Tagged& p) { return t < p.t; }) -
      flat.begin());
  const size_t lastChord = flat.size() - 2;
  size_t chord = std::min(atOrAfter > 0 ? atOrAfter - 1 : 0, lastChord);
  double nearest = DistanceToSegment2(flat[chord].x, flat[chord].y, flat[chord + 1].x, flat[chord + 1].y, x, y);
  for (size_t k = chord + 1; k <= std::min(after > 0 ? after - 1 : 0, lastChord); ++k) {
    const double d2 = DistanceToSegment2(flat[k].x, flat[k].y, flat[k + 1].x, flat[k + 1].y, x, y);
    if (d2 < nearest) nearest = d2, chord = k;
  }
  // Along the chord (or, where it has no length, the chords about it), the cubic passes
  // the vertex where its point's offset from the vertex turns from backward to forward.
  size_t from = chord, to = chord + 1;
  double dx = flat[to].x - flat[from].x, dy = flat[to].y - flat[from].y;
  if (dx == 0 && dy == 0) {
    const size_t before = from > 0 ? from - 1 : from, beyond = std::min(to + 1, flat.size() - 1);
    dx = flat[beyond].x - flat[before].x, dy = flat[beyond].y - flat[before].y;
  }
  const auto offset = [&](double t) {
    const Place p = PointAt(c, t);
    return (p.x - x) * dx + (p.y - y) * dy;
  };
  // An emitted control point stands off the cubic's point at its tag: the cubic may pass
  // the vertex beyond the chord's ends.
  for (int k = 0; k < kWiderChords && from > 0 && offset(flat[from].t) > 0; ++k) --from;
  for (int k = 0; k < kWiderChords && to + 1 < flat.size() && offset(flat[to].t) < 0; ++k) ++to;
  double low = flat[from].t, high = flat[to].t;
  double below = offset(low), above = offset(high);
  if (!(below < 0)) return low;
  if (!(above > 0)) return high;
  // The Illinois form of false position: the secant's root, with the end kept twice in a
  // row weighed down, and the middle where the root falls outside.
  const double enough = kFoundRelative * SizeOf(c) * std::hypot(dx, dy);
  int kept = 0;  // -1: low was moved last, +1: high
  for (int k = 0; k < kMostSteps && high - low > 0; ++k) {
    double t = low - below * ((high - low) / (above - below));
    if (!(t > low && t < high)) t = low + (high - low) / 2;
    if (!(t > low && t < high)) break;
    const double at = offset(t);
    if (!(std::fabs(at) > enough)) return t;
    if (at < 0) {
      low = t, below = at;
      if (kept == -1) above /= 2;
      kept = -1;
    } else {
      high = t, above = at;
      if (kept == 1) below /= 2;
      kept = 1;
    }
  }
  return -below < above ? low : high;
}
