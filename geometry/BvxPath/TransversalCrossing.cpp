// Two pieces whose tangent cones stay apart cannot meet twice: between two meetings each
// would have a chord in the direction of the segment joining them, and a piece's chords lie
// in its tangent cone. Near such a crossing, and only there, Newton's iteration converges
// fast, so one crossing costs a few curve evaluations instead of a subdivision to the
// tolerance on both curves.
#include "BvxPath/TransversalCrossing.h"

#include <cmath>

#include "BvxPrimitive/Vector.h"

namespace bvx {

namespace {

// The least angle, in radians, between any tangent of one piece and any of the other. Points
// of the two within a distance d of each other then lie within d / sin(minimumAngle) of the
// crossing: the near misses a subdivision finds beside it, within the tolerance, stay within
// the ten tolerances its hits are grouped over, and the crossing stands for them all. Below
// it the pieces run too nearly along each other for that, and for the iteration to be
// trusted. Offsets of wavy outlines fold over at five to fifteen degrees, above it.
constexpr double minimumAngle = 0.11;
const Vector minimumDirection(std::cos(minimumAngle), std::sin(minimumAngle));
// The iteration converges quadratically from the chords' crossing; more steps than this
// mean it does not converge at all.
constexpr int maximumSteps = 12;
// How far, as the sine of an angle, the angle left by one cone must fall short of
// minimumAngle before the other cone is known not to matter: far beyond the rounding of a
// few products of unit vectors.
constexpr double surelyShortSine = 1e-9;
// How far, as the sine of an angle, the angle between two axes must fall short of
// minimumAngle before neither cone is known to matter: far beyond the rounding of turning
// one unit vector back by another.
constexpr double surelyShortAxesSine = 1e-3;
// How far a found point may lie from both pieces, in tolerances.
constexpr double acceptedGapFactor = 1e-3;
// A gap this far below the accepted one ends the iteration: a step from there would move
// the point by about a billionth of the tolerance, and mostly it would only find, at the
// cost of one more evaluation, that rounding stopped the progress. Where the tolerance is
// so fine that this gap lies within the coordinates' rounding, the iteration runs until
// rounding stops it.
constexpr double settledGapFactor = 1e-6 * acceptedGapFactor;
// How far outside a piece's range, in its own parameter, a crossing still counts as on it:
// a crossing at the very split between two pieces then belongs to both, and the caller's
// grouping merges the two reports.
constexpr double parameterSlack = 1e-9;

double cross(const Vector& u, const Vector& w) { return u.x * w.y - u.y * w.x; }

}  // namespace

std::optional<TangentCone> TangentCone::of(const Curve& curve) {
  const Vector chord(curve.p0, curve.p1);
  const double length = chord.magnitude();
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  const double inverse = 1 / length;
  return around(curve, Vector(chord.x * inverse, chord.y * inverse));
}

namespace {

// Legs whose squared lengths lie within these bounds keep the products that compare their
// sines, up to the fourth power of a length, within the normal numbers.
constexpr double shortestSquaredLeg = 0x1p-250;
constexpr double longestSquaredLeg = 0x1p+250;

// As TangentCone::around, dividing out every leg's cosine and sine: for legs so short or so
// long that the products comparing them would leave the normal numbers.
std::optional<TangentCone> coneByUnitLegs(const Curve& curve, const Vector& axis) {
  Vector widest(1, 0);
  // Widens the cone to hold one of the derivative's control vectors (up to a common positive
  // factor, the legs of the control polygon); false when the leg turns through a right
  // angle or more from the axis.
  const auto holds = [&axis, &widest](const Point& from, const Point& to) {
    const Vector leg(from, to);
    const double magnitude = leg.magnitude();
    if (magnitude == 0) return true;
    const double cosine = axis.dot(leg) / magnitude;
    if (!(cosine > 0)) return false;
    const double sine = std::fabs(cross(axis, leg)) / magnitude;
    if (sine > widest.y) widest = Vector(cosine, sine);
    return true;
  };
  if (curve.c0) {
    if (!holds(curve.p0, *curve.c0)) return std::nullopt;
    if (curve.c1 && !holds(*curve.c0, *curve.c1)) return std::nullopt;
    if (!holds(curve.c1 ? *curve.c1 : *curve.c0, curve.p1)) return std::nullopt;
  }
  return TangentCone{axis, widest};
}

}  // namespace

std::optional<TangentCone> TangentCone::around(const Curve& curve, const Vector& axis) {
  // The cone's half angle is that of the leg farthest round from the axis. The sines of two
  // legs compare as their cross products with the axis squared, each times the other's
  // squared length, so only the widest leg is divided out.
  double widestSquared = 1;
  double widestAlong = 1;
  double widestAcross = 0;
  bool outsideSquaredRange = false;
  // Widens the cone to hold one of the derivative's control vectors (up to a common positive
  // factor, the legs of the control polygon); false when the leg turns through a right
  // angle or more from the axis, or its products would leave the normal numbers.
  const auto holds = [&](const Point& from, const Point& to) {
    const Vector leg(from, to);
    const double squared = leg.x * leg.x + leg.y * leg.y;
    if (!(squared >= shortestSquaredLeg && squared <= longestSquaredLeg)) {
      // A leg of no length adds no direction.
      if (squared == 0) return true;
      outsideSquaredRange = true;
      return false;
    }
    const double along = axis.dot(leg);
    if (!(along > 0)) return false;
    const double across = std::fabs(cross(axis, leg));
    if (across * across * widestSquared > widestAcross * widestAcross * squared) {
      widestSquared = squared;
      widestAlong = along;
      widestAcross = across;
    }
    return true;
  };
  if (curve.c0) {
    if (!holds(curve.p0, *curve.c0) || (curve.c1 && !holds(*curve.c0, *curve.c1)) ||
        !holds(curve.c1 ? *curve.c1 : *curve.c0, curve.p1)) {
      if (outsideSquaredRange) return coneByUnitLegs(curve, axis);
      return std::nullopt;
    }
  }
  if (widestAcross == 0) return TangentCone{axis, Vector(1, 0)};
  const double inverseMagnitude = 1 / std::sqrt(widestSquared);
  return TangentCone{axis, Vector(widestAlong * inverseMagnitude, widestAcross * inverseMagnitude)};
}

namespace {

// The unit vector at the angle of `a` less that of `b`.
Vector rotatedBack(const Vector& a, const Vector& b) {
  return {a.x * b.x + a.y * b.y, a.y * b.x - a.x * b.y};
}

// The angle between the two axes as lines, in [0, π/2], less the half angle of the first
// cone.
Vector angleLeftBy(const TangentCone& coneA, const Vector& axisB) {
  const Vector axesAngle(std::fabs(coneA.axis.dot(axisB)), std::fabs(cross(coneA.axis, axisB)));
  return rotatedBack(axesAngle, coneA.halfAngle);
}

}  // namespace

std::optional<Intersection> transversalCrossing(const Curve& a, const Curve& b,
                                                double absoluteTolerance) {
  if (a.kind() == Curve::Kind::invalid || b.kind() == Curve::Kind::invalid) return std::nullopt;
  const std::optional<TangentCone> coneA = TangentCone::of(a);
  if (!coneA) return std::nullopt;
  const std::optional<TangentCone> coneB = TangentCone::of(b);
  if (!coneB) return std::nullopt;
  return transversalCrossing(a, *coneA, b, *coneB, absoluteTolerance);
}

bool surelyNotTransversal(const TangentCone& coneA, const Vector& axisB) {
  // The angle left lies in (-π/2, π/2]; below minimumAngle, and only there, its cross
  // product with minimumDirection is negative. A second half angle, in [0, π/2), only
  // turns it further back, never past -π.
  return cross(minimumDirection, angleLeftBy(coneA, axisB)) < -surelyShortSine;
}

bool surelyNotTransversal(const Vector& axisA, const Vector& axisB) {
  // The axes' angle as lines lies in [0, π/2]; each half angle, in [0, π/2), turns what is
  // left of it back, and a sine below -surelyShortAxesSine stays below -surelyShortSine.
  const Vector axesAngle(std::fabs(axisA.dot(axisB)), std::fabs(cross(axisA, axisB)));
  return cross(minimumDirection, axesAngle) < -surelyShortAxesSine;
}

std::optional<Intersection> transversalCrossing(const Curve& a, const TangentCone& coneA,
                                                const Curve& b, const TangentCone& coneB,
                                                double absoluteTolerance) {
  // The angle between the two axes as lines, in [0, π/2], less both half angles: the least
  // angle between a tangent of one and a tangent of the other, when it is not negative.
  const Vector clearAngle = rotatedBack(angleLeftBy(coneA, coneB.axis), coneB.halfAngle);
  if (!(clearAngle.y >= 0 && cross(minimumDirection, clearAngle) >= 0)) return std::nullopt;

  // Start where the chords cross; the cones keep them from being parallel.
  const Vector chordA(a.p0, a.p1);
  const Vector chordB(b.p0, b.p1);
  const Vector between(a.p0, b.p0);
  const double inverseDeterminant = 1 / cross(chordA, chordB);
  double s = cross(between, chordB) * inverseDeterminant;
  double v = cross(between, chordA) * inverseDeterminant;
  s = s < 0 ? 0 : (s > 1 ? 1 : s);
  v = v < 0 ? 0 : (v > 1 ? 1 : v);

  const Curve derivativeA = a.derivative();
  const Curve derivativeB = b.derivative();
  // Gaps compare by their squared lengths: no square root per step.
  const double settledGap = settledGapFactor * absoluteTolerance;
  const double settledSquared = settledGap * settledGap;
  Vector gap(b.value(v), a.value(s));
  double squaredGap = gap.x * gap.x + gap.y * gap.y;
  for (int step = 0; step < maximumSteps && squaredGap > settledSquared; ++step) {
    const Vector da(derivativeA.value(s));
    const Vector db(derivativeB.value(v));
    const double jacobian = cross(da, db);
    if (!(jacobian != 0)) break;
    const double inverseJacobian = 1 / jacobian;
    const Vector toClose(-gap.x, -gap.y);
    const double nextS = s + cross(toClose, db) * inverseJacobian;
    const double nextV = v + cross(toClose, da) * inverseJacobian;
    if (!(nextS > -0.5 && nextS < 1.5 && nextV > -0.5 && nextV < 1.5)) return std::nullopt;
    const Vector nextGap(b.value(nextV), a.value(nextS));
    const double nextSquared = nextGap.x * nextGap.x + nextGap.y * nextGap.y;
    // Rounding alone moves it now.
    if (!(nextSquared < squaredGap)) break;
    s = nextS;
    v = nextV;
    gap = nextGap;
    squaredGap = nextSquared;
  }
  const double acceptedGap = acceptedGapFactor * absoluteTolerance;
  if (!(squaredGap <= acceptedGap * acceptedGap)) return std::nullopt;
  if (!(s >= -parameterSlack && s <= 1 + parameterSlack && v >= -parameterSlack &&
        v <= 1 + parameterSlack)) {
    return std::nullopt;
  }
  return Intersection{s, v};
}

}  // namespace bvx
