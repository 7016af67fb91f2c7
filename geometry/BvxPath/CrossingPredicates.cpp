// The geometric predicates of the crossing graph: which of two curves leaving a node turns
// counter-clockwise of the other (to order edges whose start directions nearly agree),
// whether one edge lies on another (to find zero-area back-and-forth pairs), and whether a
// reported crossing really is one.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "BvxPath/CrossingGraph.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// The first sampling step when the tolerance gives none: a zero, negative or NaN step
// would never grow, and the sampling would never end.
constexpr double minimumDivergenceStep = 0x1p-26;
// The step grows by half each round, so any finite speed is passed long before this;
// only infinite or NaN speeds reach it.
constexpr int maximumDivergenceSteps = 4096;

// True crossings agree within a tolerance or two; allow a few.
constexpr double crossingAgreement = 4;

// NaN lengths sort after every number, so the comparison stays a strict weak order.
double lengthKey(const Curve& curve) {
  const double length = curve.overEstimatedLength();
  return std::isnan(length) ? -plusInfinity : length;
}

// Whether the curve lies further than `limit` from the point across its chord: the curve
// stays within the band its control points span along the chord's normal. Curves that pass
// their control box test (a curve near a point of a neighbouring, roughly parallel curve)
// are mostly told apart here, before a search for the nearest point. For curves with
// control points; a degenerate chord or a NaN tells nothing.
bool beyondChordBand(const Curve& curve, const Point& point, double limit) {
  const double dx = curve.p1.x - curve.p0.x;
  const double dy = curve.p1.y - curve.p0.y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0 && length < plusInfinity)) return false;
  const double nx = -dy / length;
  const double ny = dx / length;
  const auto across = [&](const Point& q) {
    return nx * (q.x - curve.p0.x) + ny * (q.y - curve.p0.y);
  };
  double low = 0;
  double high = 0;
  double magnitude = std::fmax(std::fabs(point.x), std::fabs(point.y));
  bool measured = true;
  const auto widen = [&](const Point& q) {
    const double a = across(q);
    if (std::isnan(a)) measured = false;
    low = std::fmin(low, a);
    high = std::fmax(high, a);
    magnitude = std::fmax(magnitude, std::fmax(std::fabs(q.x), std::fabs(q.y)));
  };
  widen(curve.p0);
  widen(*curve.c0);
  if (curve.c1) widen(*curve.c1);
  widen(curve.p1);
  if (!measured) return false;
  // Far more than the rounding of these sums and of the distance a search would measure,
  // which both stay within a few units in the last place of the coordinates.
  const double reach = limit + magnitude * 0x1p-40;
  const double side = across(point);
  return side - high > reach || low - side > reach;
}

}  // namespace

namespace {

// A point of a chain of curves at about the distance `step` from its start, to first order:
// each curve takes as much of the step as its speed at its start (its control polygon's
// length where that speed is zero) and is sampled at the fraction of it left, as
// divergesCounterClockwise samples one curve. The chain's direction of travel there, and
// whether the sample is the chain's far end.
struct ChainSample {
  Point point;
  Vector heading;
  bool atEnd;
};

ChainSample chainSample(std::span<const Curve> chain, double step) {
  double left = step;
  for (std::size_t k = 0; k < chain.size(); ++k) {
    const Curve& curve = chain[k];
    double reach = curve.tangentVector(0).magnitude();
    if (!(reach > 0)) reach = curve.overEstimatedLength();
    const double t = std::min(1.0, left / reach);
    const bool last = k + 1 == chain.size();
    if (t < 1 || last || !(t == t)) {
      return {curve.value(t), curve.tangentVector(t), last && !(t < 1)};
    }
    left -= reach;
  }
  if (chain.empty()) return {Point(0, 0), Vector(0, 0), true};
  return {chain.back().p1, chain.back().tangentVector(1), true};
}

// Whether the curve sampled at `own` turns away from the one sampled at `other` towards the
// smaller angles, the samples taken at about one distance from where the two curves leave a
// node together: whether `other` lies on the side of larger angles of `own`. The side is
// told across the two curves' mean direction of travel at the samples: the first-order
// samples may lie a little apart along the curves, which, where the curves bend, turns
// the line from the node to either sample by more than a crossing at a shallow angle
// parts them. Where the samples give no direction, the lines from the node decide.
bool samplesDivergeCounterClockwise(const Point& node, const Point& own, const Vector& ownHeading,
                                    const Point& other, const Vector& otherHeading) {
  const auto unit = [](const Vector& v) {
    const double length = v.magnitude();
    return length > 0 && length < plusInfinity ? Vector(v.x / length, v.y / length) : Vector(0, 0);
  };
  const Vector ownUnit = unit(ownHeading);
  const Vector otherUnit = unit(otherHeading);
  const Vector heading(ownUnit.x + otherUnit.x, ownUnit.y + otherUnit.y);
  if (heading.x == 0 && heading.y == 0) {
    const Vector a(node, own);
    const Vector b(node, other);
    return b.x * a.y - b.y * a.x < 0;
  }
  const Vector apart(own, other);
  return heading.x * apart.y - heading.y * apart.x > 0;
}

}  // namespace

bool chainDivergesCounterClockwise(std::span<const Curve> chain, std::span<const Curve> other,
                                   double absoluteTolerance) {
  if (chain.size() == 1 && other.size() == 1) {
    return divergesCounterClockwise(chain.front(), other.front(), absoluteTolerance);
  }
  const Point& p0 = chain.front().p0;
  const Point& q0 = other.front().p0;
  const Point middle((p0.x + q0.x) * 0.5, (p0.y + q0.y) * 0.5);
  double step = absoluteTolerance > 0 ? absoluteTolerance : minimumDivergenceStep;
  ChainSample sample{};
  ChainSample otherSample{};
  for (int round = 0;; ++round) {
    sample = chainSample(chain, step);
    otherSample = chainSample(other, step);
    if (sample.atEnd || otherSample.atEnd ||
        sample.point.distance(otherSample.point) > absoluteTolerance ||
        round == maximumDivergenceSteps) {
      break;
    }
    step *= 1.5;
  }
  return samplesDivergeCounterClockwise(middle, sample.point, sample.heading, otherSample.point,
                                        otherSample.heading);
}

bool divergesCounterClockwise(const Curve& curve, const Curve& other, double absoluteTolerance) {
  const Point middle((curve.p0.x + other.p0.x) * 0.5, (curve.p0.y + other.p0.y) * 0.5);
  const double speed = curve.tangentVector(0).magnitude();
  const double otherSpeed = other.tangentVector(0).magnitude();
  double step = absoluteTolerance > 0 ? absoluteTolerance : minimumDivergenceStep;
  double t = 0;
  double u = 0;
  Point sample;
  Point otherSample;
  for (int round = 0;; ++round) {
    t = std::min(1.0, step / speed);
    u = std::min(1.0, step / otherSpeed);
    sample = curve.value(t);
    otherSample = other.value(u);
    if (t == 1 || u == 1 || sample.distance(otherSample) > absoluteTolerance ||
        round == maximumDivergenceSteps) {
      break;
    }
    step *= 1.5;
  }
  return samplesDivergeCounterClockwise(middle, sample, curve.tangentVector(t), otherSample,
                                        other.tangentVector(u));
}

double boundedCurveDistance(const Curve& curve, const Point& point, double limit,
                            double searchTolerance) {
  // The curve lies within the box of its control points.
  if (!curve.overEstimatedBounds().outsetBy(limit, limit).contains(point)) return plusInfinity;
  if (curve.c0 && beyondChordBand(curve, point, limit)) return plusInfinity;
  return point.distance(curve.value(curve.nearestParameter(point, searchTolerance)));
}

double boundedDistance(const Contour& contour, const Point& point, double limit,
                       double searchTolerance) {
  if (contour.components.empty()) return point.distance(contour.start);
  double best = plusInfinity;
  for (const Curve& curve : contour.curves()) {
    const double d = boundedCurveDistance(curve, point, limit, searchTolerance);
    if (d < best) best = d;
  }
  return best;
}

bool edgeContains(const Contour& contour, const Contour& other, double absoluteTolerance) {
  const auto near = [&](const Point& probe) {
    return !(boundedDistance(contour, probe, absoluteTolerance, 0.5 * absoluteTolerance) >
             absoluteTolerance);
  };
  const int count = other.curveCount();
  // Probes go from the longest curve's midpoint to the shortest's, then the vertices. Most
  // pairs asked are no pair, and the first probe tells: it is tried before the others are
  // ordered.
  int longest = 0;
  double longestKey = 0;
  for (int i = 0; i < count; ++i) {
    const double key = lengthKey(other.curve(i));
    if (i == 0 || key > longestKey) {
      longest = i;
      longestKey = key;
    }
  }
  if (count > 0 && !near(other.curve(longest).value(0.5))) return false;
  std::vector<double> lengths(static_cast<std::size_t>(count));
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    lengths[static_cast<std::size_t>(i)] = lengthKey(other.curve(i));
    order[static_cast<std::size_t>(i)] = i;
  }
  std::stable_sort(order.begin(), order.end(), [&lengths](int a, int b) {
    return lengths[static_cast<std::size_t>(a)] > lengths[static_cast<std::size_t>(b)];
  });
  for (std::size_t k = 1; k < order.size(); ++k) {
    if (!near(other.curve(order[k]).value(0.5))) return false;
  }
  for (const Point& vertex : other.connectionPolygon()) {
    if (!near(vertex)) return false;
  }
  return true;
}

bool crossingPointsAgree(const Contour& a, double t, const Contour& b, double u,
                         double absoluteTolerance) {
  if (!std::isfinite(t) || !std::isfinite(u)) return false;
  return crossingPointsAgree(a.value(t), b.value(u), absoluteTolerance);
}

bool crossingPointsAgree(const Point& onA, const Point& onB, double absoluteTolerance) {
  // A tolerance of 0 still allows for the rounding of the crossing search.
  const double allowed =
      absoluteTolerance > defaultAbsoluteTolerance ? absoluteTolerance : defaultAbsoluteTolerance;
  return onA.isApproximatelyEqual(onB, crossingAgreement * allowed);
}

}  // namespace bvx
