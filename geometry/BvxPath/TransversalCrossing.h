// The crossing of two curve pieces that cross at a clear angle, found directly instead of
// by subdividing both down to the tolerance.
#pragma once

#include <optional>

#include "BvxPath/Curve.h"
#include "BvxPath/Intersection.h"
#include "BvxPrimitive/Vector.h"

namespace bvx {

// The unit direction of a piece's chord, and the half angle of the cone around it that holds
// all the piece's tangents, as the unit vector (cosine, sine).
struct TangentCone {
  Vector axis;
  Vector halfAngle;

  // Absent when a tangent turns through a right angle or more from the chord, or the chord
  // has no direction.
  static std::optional<TangentCone> of(const Curve& curve);
  // The same around the chord's unit direction `axis`, already measured by the caller.
  static std::optional<TangentCone> around(const Curve& curve, const Vector& axis);
};

// The one point where two pieces cross, as parameters of each piece in [0, 1], when that can
// be shown cheaply: the tangent directions of each piece lie in a cone (the hull of its
// derivative's control vectors), the two cones keep at least a fixed angle apart in either
// orientation, so the pieces meet at most once, and Newton's iteration from the crossing
// of their chords settles, within `absoluteTolerance` / 1000, on a point of both pieces.
// Absent otherwise: the pieces may then still meet, and the caller searches on.
std::optional<Intersection> transversalCrossing(const Curve& a, const Curve& b,
                                                double absoluteTolerance);
// The same with the pieces' cones at hand.
std::optional<Intersection> transversalCrossing(const Curve& a, const TangentCone& coneA,
                                                const Curve& b, const TangentCone& coneB,
                                                double absoluteTolerance);

// Whether a piece with cone `coneA` and any piece whose chord runs along `axisB` surely lie
// too nearly along each other for transversalCrossing, whatever the second piece's cone:
// that cone can only narrow the angle left between the two. So a caller need not measure
// it. False when the answer is not clear by a wide margin over rounding.
bool surelyNotTransversal(const TangentCone& coneA, const Vector& axisB);
// The same for pieces whose chords run along the unit axes, whatever either cone: a cone
// holds its axis, and its half angle only narrows the angle the axes leave. So a caller
// need measure neither cone of pieces that run nearly along each other.
bool surelyNotTransversal(const Vector& axisA, const Vector& axisB);

}  // namespace bvx
