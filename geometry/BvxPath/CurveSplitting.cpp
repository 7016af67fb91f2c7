// Merging two adjoining curves into one by a size-weighted blend of their control points;
// the cut at a parameter (de Casteljau subdivision) is defined in Curve.h.
#include <cmath>

#include "BvxPath/Curve.h"

namespace bvx {

namespace {

Point lerp(const Point& a, const Point& b, double t) { return a.interpolate(b, t); }

// The share of the second piece in the blend: 0 keeps the first piece's control points
// and 1 the second's. NaN counts as 1, like a first piece without extent.
double blendWeight(const Curve& first, const Curve& second) {
  const double m1 = first.bounds().maxDimension();
  const double m2 = second.bounds().maxDimension();
  const double w = m2 / (m1 + m2);
  if (!(w < 1)) return 1;
  if (w < 0) return 0;
  return w;
}

}  // namespace

Curve Curve::combined(const Curve& other) const {
  // The pair is ordered by the smaller gap; the result runs from first.p0 to second.p1.
  const double gapAfterSelf = other.p0.distance(p1);
  const double gapBeforeSelf = other.p1.distance(p0);
  const bool selfFirst = gapBeforeSelf >= gapAfterSelf;
  const Curve& first = selfFirst ? *this : other;
  const Curve& second = selfFirst ? other : *this;

  const double w = blendWeight(first, second);
  if (w == 0) return Curve(first.p0, first.c0, first.c1, second.p1);
  if (w == 1) return Curve(first.p0, second.c0, second.c1, second.p1);

  const Kind firstKind = first.kind();
  const Kind secondKind = second.kind();
  if (firstKind == Kind::invalid || secondKind == Kind::invalid) return Curve::nan;
  if (secondKind == Kind::linear) return Curve(first.p0, first.c0, first.c1, second.p1);
  if (firstKind == Kind::linear) return Curve(first.p0, second.c0, second.c1, second.p1);

  const Point c0 = lerp(*first.c0, *second.c0, w);
  if (firstKind == Kind::quadratic && secondKind == Kind::quadratic) {
    return Curve(first.p0, c0, second.p1);
  }
  if (firstKind == Kind::quadratic) return Curve(first.p0, c0, *second.c1, second.p1);
  if (secondKind == Kind::quadratic) return Curve(first.p0, c0, *first.c1, second.p1);
  return Curve(first.p0, c0, lerp(*first.c1, *second.c1, w), second.p1);
}

void Curve::combine(const Curve& other) { *this = combined(other); }

}  // namespace bvx
