// Joining a run of offset curves back into one contour: an end within the fuse tolerance
// of the next start is snapped onto it, any other gap is bridged by a bevel line, a miter
// corner or a round arc. Also the cubic arc generator the path offset uses on its own.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "BvxPath/Contour.h"
#include "BvxPath/OffsetDebug.h"
#include "BvxPrimitive/Numerics.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr double quarterTurn = 1.5707963267948966;
// A sweep this close to half a turn counts as exactly half a turn.
constexpr double halfTurnThreshold = std::numbers::pi - defaultAbsoluteTolerance;
// A miter apex farther from the gap's midpoint than √2 times the gap is cut to a bevel.
constexpr double miterLimit = 1.4142135623730951;

using Join = Contour::Join;
using JoinDirection = Contour::JoinDirection;

Vector derivativeAt(const Curve& curve, double t) {
  const Curve::Delta d = curve.tangentValue(t);
  return {d.dx, d.dy};
}

// The tangent turned a quarter turn towards increasing angles and made unit; NaN when the
// tangent has no direction.
Vector unitNormal(const Vector& tangent) {
  const double k = 1 / tangent.magnitude();
  if (!std::isfinite(k)) return Vector::nan;
  return {-tangent.y * k, tangent.x * k};
}

class Joiner {
 public:
  Joiner(Join join, JoinDirection direction, OffsetDebug* debug)
      : mJoin(join), mDirection(direction), mDebug(debug) {}

  void bridge(const Contour::JoinRecord& record, const Curve& next, std::vector<Curve>& out) {
    const Point e = record.curve.p1;
    const Point s = next.p0;
    if (mDebug) {
      mDebug->connectionPoints.push_back(e);
      mDebug->connectionPoints.push_back(s);
    }
    switch (mJoin) {
      case Join::bevel: out.emplace_back(e, s); break;
      case Join::miter: miter(record, next, e, s, out); break;
      case Join::round: round(record, next, e, s, out); break;
    }
  }

 private:
  void miter(const Contour::JoinRecord& record, const Curve& next, const Point& e, const Point& s,
             std::vector<Curve>& out) {
    Vector d1;
    Vector d2;
    if (record.connectionEnd) {
      const Vector a(*record.connectionEnd, e);
      const Vector b(*record.connectionEnd, s);
      if (mDirection == JoinDirection::clockwise) {
        d1 = {-a.y, a.x};
        d2 = {b.y, -b.x};
      } else {
        d1 = {a.y, -a.x};
        d2 = {-b.y, b.x};
      }
    } else {
      d1 = derivativeAt(record.curve, 1);
      d2 = derivativeAt(next, 0);
    }
    const std::optional<Point> apex =
        Point::intersectionOf(e, e.offsetBy(d1), s, s.offsetBy(d2), false);
    // Parallel tangents, or a zero one, meet nowhere; an apex behind the end is no corner.
    if (!apex || !(Vector(e, *apex).dot(d1) > 0)) {
      out.emplace_back(e, s);
      return;
    }
    if (mDebug) mDebug->connectionPoints.push_back(*apex);
    const Point middle = e.interpolate(s, 0.5);
    const double apexDistance = apex->distance(middle);
    const double gap = 2 * e.distance(middle);
    if (gap * miterLimit > apexDistance) {
      out.emplace_back(e, *apex);
      out.emplace_back(*apex, s);
    } else {
      out.emplace_back(e, s);
    }
  }

  void round(const Contour::JoinRecord& record, const Curve& next, const Point& e, const Point& s,
             std::vector<Curve>& out) {
    Point center = e.interpolate(s, 0.5);
    if (record.connectionEnd) {
      center = *record.connectionEnd;
    } else {
      const Vector u1 = unitNormal(derivativeAt(record.curve, 1));
      const Vector u2 = unitNormal(derivativeAt(next, 0));
      const std::optional<Point> crossing =
          Point::intersectionOf(e, e.offsetBy(u1), s, s.offsetBy(u2), false);
      if (crossing && !u1.isNaN() && !u2.isNaN() &&
          !isApproximatelyEqual(std::fabs(u1.dot(u2)), 1, defaultAbsoluteTolerance)) {
        center = *crossing;
      }
    }
    if (mDebug) mDebug->connectionCenters.push_back(center);
    const Contour arc = Contour::arc(center, e, s, mDirection);
    for (const Curve& curve : arc.curves()) out.push_back(curve);
  }

  Join mJoin;
  JoinDirection mDirection;
  OffsetDebug* mDebug;
};

std::vector<Contour::JoinRecord> recordsOf(const std::vector<Curve>& curves) {
  std::vector<Contour::JoinRecord> records;
  records.reserve(curves.size());
  for (const Curve& curve : curves) records.push_back({curve, std::nullopt});
  return records;
}

}  // namespace

std::string_view Contour::rawValue(Join join) {
  switch (join) {
    case Join::bevel: return "bevel";
    case Join::miter: return "miter";
    case Join::round: return "round";
  }
  return {};
}

std::string_view Contour::rawValue(JoinDirection direction) {
  switch (direction) {
    case JoinDirection::shortest: return "shortest";
    case JoinDirection::longest: return "longest";
    case JoinDirection::counterClockwise: return "counterClockwise";
    case JoinDirection::clockwise: return "clockwise";
  }
  return {};
}

std::optional<Contour::Join> Contour::joinFromRawValue(std::string_view text) {
  for (Join join : allJoins) {
    if (rawValue(join) == text) return join;
  }
  return std::nullopt;
}

std::optional<Contour::JoinDirection> Contour::joinDirectionFromRawValue(std::string_view text) {
  for (JoinDirection direction : allJoinDirections) {
    if (rawValue(direction) == text) return direction;
  }
  return std::nullopt;
}

Contour::Contour(const std::vector<JoinRecord>& records, Join joinedBy, bool close,
                 JoinDirection direction, double fuseTolerance, OffsetDebug* debug) {
  Joiner joiner(joinedBy, direction, debug);
  std::vector<Curve> joined;
  const std::size_t n = records.size();
  // Most joints fuse; a bridge adds a curve or a few where one does not.
  joined.reserve(n + n / 4);
  for (std::size_t i = 0; i < n; ++i) {
    const Curve& current = records[i].curve;
    if (i == n - 1 && !close) {
      joined.push_back(current);
      break;
    }
    const Curve& next = records[i + 1 < n ? i + 1 : 0].curve;
    if (current.p1.isApproximatelyEqual(next.p0, fuseTolerance)) {
      Curve snapped = current;
      snapped.p1 = next.p0;
      joined.push_back(snapped);
    } else {
      joined.push_back(current);
      joiner.bridge(records[i], next, joined);
    }
  }
  if (close && joined.size() >= 2) joined.back().p1 = joined.front().p0;
  *this = fromCurves(joined);
}

Contour::Contour(const std::vector<Curve>& curves, Join joinedBy, bool close,
                 JoinDirection direction, std::optional<double> fuseTolerance, OffsetDebug* debug)
    : Contour(recordsOf(curves), joinedBy, close, direction,
              fuseTolerance.value_or(defaultAbsoluteTolerance), debug) {}

Contour Contour::arc(const Point& center, const Point& p0, const Point& p1,
                     JoinDirection direction) {
  const Vector x0(center, p0);
  const Vector x1(center, p1);
  const Contour straight(p0, {Component(p1)});
  if (!x0.isFinite() || !x1.isFinite() ||
      x0.isApproximatelyEqual(Vector::zero, defaultAbsoluteTolerance) ||
      x1.isApproximatelyEqual(Vector::zero, defaultAbsoluteTolerance)) {
    return straight;
  }
  const double alpha0 = x0.normalized().direction();
  const double alpha1 = x1.normalized().direction();
  const double m = std::fmod(alpha1 + twoPi - alpha0, twoPi);
  double sweep = m;
  switch (direction) {
    case JoinDirection::shortest: sweep = m <= halfTurnThreshold ? m : m - twoPi; break;
    case JoinDirection::longest: sweep = m > halfTurnThreshold ? m : m - twoPi; break;
    case JoinDirection::counterClockwise: sweep = m - twoPi; break;
    case JoinDirection::clockwise: sweep = m; break;
  }
  const auto segments = integerFromDouble<std::int64_t>(std::ceil(std::fabs(sweep) / quarterTurn));
  // No sweep at all (both points in exactly the same direction from the centre): the arc
  // degenerates to the radial line between them.
  if (segments == 0) return straight;

  const double r0 = x0.magnitude();
  const double r1 = x1.magnitude();
  // The radius to the end of segment k: the ends' own, those between turned and scaled
  // in even steps. Each is made once, as the segment it ends is.
  const auto radiusTo = [&](std::int64_t k) {
    if (k == segments) return x1;
    const double lambda = static_cast<double>(k) / static_cast<double>(segments);
    const double phi = alpha0 + lambda * sweep;
    const double r = (1 - lambda) * r0 + lambda * r1;
    return Vector(r * std::cos(phi), r * std::sin(phi));
  };

  const double kappa =
      1.3333333333333333 * std::tan((sweep / static_cast<double>(segments)) * 0.25);
  Contour result(p0, {});
  result.components.reserve(static_cast<std::size_t>(segments));
  Vector a = x0;
  for (std::int64_t k = 0; k < segments; ++k) {
    const Vector b = radiusTo(k + 1);
    const Point c0 = center.offsetBy(a.adding(-a.y * kappa, a.x * kappa));
    const Point c1 = center.offsetBy(b.adding(b.y * kappa, -b.x * kappa));
    result.components.emplace_back(c0, c1, center.offsetBy(b));
    a = b;
  }
  result.components.back().p = p1;
  return result;
}

}  // namespace bvx
