// Measures of a single curve: extrema and boxes, lengths by fixed chord sums, the integral
// of y dx, total curvature, the nearest parameter by a shrinking scan, and walking an arc
// length. The fixed step counts are part of the results callers compare against.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "BvxPath/Curve.h"
#include "BvxPath/Roots.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Arc lengths are the sums of this many chords at equal parameter steps.
constexpr int lengthChordCount = 100;
// Total curvature weights chords of this parameter step.
constexpr double curvatureStep = 0.01;
// The nearest-point scan samples this many points per window.
constexpr int nearestSampleCount = 5;

// The extrema parameters of a curve: the roots of four polynomials, at most three each.
// Kept on the stack: boxes are measured very often.
struct Extrema {
  double t[Curve::maximumExtrema];
  std::size_t count = 0;

  const double* begin() const { return t; }
  const double* end() const { return t + count; }
};

// a < b ? a : b and a > b ? a : b, as one instruction each where there is one. Written as
// conditionals, two selects on the same comparison became a branch, and which end of a
// piece is lower follows the drawing.
double lesserOf(double a, double b) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b)));
#else
  return a < b ? a : b;
#endif
}

double greaterOf(double a, double b) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b)));
#else
  return a > b ? a : b;
#endif
}

// The value where keep holds, and 0 elsewhere, by masking its bits rather than by a branch.
double keptOrZero(bool keep, double value) {
  const std::uint64_t mask = std::uint64_t{0} - static_cast<std::uint64_t>(keep);
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) & mask);
}

// Whether a root lies strictly inside the curve; NaN fails both tests. Both are always
// evaluated: whether a root falls inside follows the drawing, so a short cut mispredicts.
bool isInsideCurve(double t) {
  return (defaultAbsoluteTolerance <= t) & (t <= 1 - defaultAbsoluteTolerance);
}

// Keeps the roots strictly inside the curve; NaN roots never reach the sort, whose
// ordering they would break. Each root is written and kept by counting it, without a
// branch: there is room, as a root is written only where the next one would go.
void addRoots(Extrema& parameters, const double* roots, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    const double t = roots[k];
    parameters.t[parameters.count] = t;
    parameters.count += isInsideCurve(t) ? 1 : 0;
  }
}

// The roots of the line through d0 at 0 and d1 at 1.
void addLinearRoots(Extrema& parameters, double d0, double d1) {
  double roots[3];
  addRoots(parameters, roots, linearRootsInto(d0, d1 - d0, defaultAbsoluteTolerance, roots));
}

// The roots of the quadratic with Bernstein coefficients e0, e1, e2.
void addQuadraticRoots(Extrema& parameters, double e0, double e1, double e2) {
  double roots[3];
  addRoots(
      parameters, roots,
      quadraticRootsInto(e0, 2 * e1 - 2 * e0, e0 - 2 * e1 + e2, defaultAbsoluteTolerance, roots));
}

// Each parameter once, in ascending order: exact duplicates (two coordinates turning
// together) vanish. The derivatives are those of Curve::derivative, written out.
Extrema extremaOf(const Curve& curve) {
  Extrema parameters;
  const auto difference = [](const Point& to, const Point& from, double factor) {
    return Point(factor * (to.x - from.x), factor * (to.y - from.y));
  };
  switch (curve.kind()) {
    case Curve::Kind::quadratic: {
      const Point d0 = difference(*curve.c0, curve.p0, 2);
      const Point d1 = difference(curve.p1, *curve.c0, 2);
      addLinearRoots(parameters, d0.x, d1.x);
      addLinearRoots(parameters, d0.y, d1.y);
      break;
    }
    case Curve::Kind::cubic: {
      const Point d0 = difference(*curve.c0, curve.p0, 3);
      const Point d1 = difference(*curve.c1, *curve.c0, 3);
      const Point d2 = difference(curve.p1, *curve.c1, 3);
      addQuadraticRoots(parameters, d0.x, d1.x, d2.x);
      addQuadraticRoots(parameters, d0.y, d1.y, d2.y);
      const Point dd0 = difference(d1, d0, 2);
      const Point dd1 = difference(d2, d1, 2);
      addLinearRoots(parameters, dd0.x, dd1.x);
      addLinearRoots(parameters, dd0.y, dd1.y);
      break;
    }
    case Curve::Kind::linear:
    case Curve::Kind::invalid: break;
  }
  // At most twelve, mostly two or three: sorted by insertion, without the general sort's
  // setup. The roots are finite and inside the curve, so any sort gives the same order.
  for (std::size_t i = 1; i < parameters.count; ++i) {
    const double t = parameters.t[i];
    std::size_t j = i;
    for (; j > 0 && t < parameters.t[j - 1]; --j) parameters.t[j] = parameters.t[j - 1];
    parameters.t[j] = t;
  }
  parameters.count = static_cast<std::size_t>(
      std::unique(parameters.t, parameters.t + parameters.count) - parameters.t);
  return parameters;
}

}  // namespace

std::vector<double> Curve::extrema() const {
  const Extrema parameters = extremaOf(*this);
  return {parameters.begin(), parameters.end()};
}

std::size_t Curve::extremaInto(std::span<double, maximumExtrema> out) const {
  const Extrema parameters = extremaOf(*this);
  std::copy(parameters.begin(), parameters.end(), out.begin());
  return parameters.count;
}

namespace {

// Widens [low, high] to the curve's turning points along one axis. The axis is a template
// argument, so that each use is inlined: boxes are measured very often, and a call per axis
// cost a third of a box that needs no turning point. Which roots exist and fall inside the
// curve follows the drawing, so neither decides a branch: both slots are always measured,
// an absent or outside root as the start, which lies in [low, high] and widens nothing.
template <double Point::*axis>
void widenToTurningPoints(const Curve& curve, double& low, double& high) {
  const double start = curve.p0.*axis;
  const double end = curve.p1.*axis;
  double roots[3] = {0, 0, 0};
  double first = 0;
  double second = 0;
  const Curve::Kind kind = curve.kind();
  if (kind == Curve::Kind::quadratic) {
    first = (*curve.c0).*axis;
    if ((low <= first) & (first <= high)) return;
    linearRootsInto(first - start, start - 2 * first + end, defaultAbsoluteTolerance, roots);
  } else if (kind == Curve::Kind::cubic) {
    first = (*curve.c0).*axis;
    second = (*curve.c1).*axis;
    if ((low <= first) & (first <= high) & (low <= second) & (second <= high)) return;
    const double e0 = first - start;
    const double e1 = second - first;
    const double e2 = end - second;
    quadraticRootsInto(e0, 2 * e1 - 2 * e0, e0 - 2 * e1 + e2, defaultAbsoluteTolerance, roots);
  } else {
    return;
  }
  // A polynomial of degree two has at most two roots.
  for (std::size_t k = 0; k < 2; ++k) {
    const double t = keptOrZero(isInsideCurve(roots[k]), roots[k]);
    const double s = 1 - t;
    const double v = kind == Curve::Kind::quadratic
                         ? start * (s * s) + first * (2 * t * s) + end * (t * t)
                         : start * (s * s * s) + first * (3 * t * s * s) +
                               second * (3 * t * t * s) + end * (t * t * t);
    low = lesserOf(v, low);
    high = greaterOf(v, high);
  }
}

}  // namespace

// The box needs only the turning points of each coordinate, and none for a coordinate
// whose control values lie between its end values: the curve stays in their hull. Most
// pieces of a subdivided drawing are such, and boxes are measured very often.
Rectangle Curve::bounds() const {
  double minX = lesserOf(p0.x, p1.x);
  double maxX = greaterOf(p1.x, p0.x);
  double minY = lesserOf(p0.y, p1.y);
  double maxY = greaterOf(p1.y, p0.y);
  widenToTurningPoints<&Point::x>(*this, minX, maxX);
  widenToTurningPoints<&Point::y>(*this, minY, maxY);
  return {minX, minY, maxX - minX, maxY - minY};
}

Rectangle Curve::underEstimatedBounds() const {
  return Rectangle::fromEdges(p0.x, p1.x, p0.y, p1.y);
}

Rectangle Curve::overEstimatedBounds() const {
  if (kind() == Kind::invalid) return Rectangle::nan;
  double minX = p0.x;
  double maxX = p0.x;
  double minY = p0.y;
  double maxY = p0.y;
  for (const std::optional<Point>& p : {c0, c1, std::optional<Point>(p1)}) {
    if (!p) continue;
    if (p->x < minX) minX = p->x;
    if (p->x > maxX) maxX = p->x;
    if (p->y < minY) minY = p->y;
    if (p->y > maxY) maxY = p->y;
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

double Curve::length() const { return length(ParameterRange(0, 1)); }

double Curve::length(const ParameterRange& range) const {
  switch (kind()) {
    case Kind::linear: return value(range.lower()).distance(value(range.upper()));
    case Kind::invalid: return notANumber;
    case Kind::quadratic:
    case Kind::cubic: break;
  }
  const double step = (range.upper() - range.lower()) / lengthChordCount;
  double t = range.lower();
  Point previous = value(t);
  double sum = 0;
  for (int i = 0; i < lengthChordCount; ++i) {
    t += step;
    const Point next = value(t);
    sum += next.distance(previous);
    previous = next;
  }
  return sum;
}

double Curve::underEstimatedLength() const { return p0.distance(p1); }

double Curve::overEstimatedLength() const {
  switch (kind()) {
    case Kind::linear: return p0.distance(p1);
    case Kind::quadratic: return p0.distance(*c0) + c0->distance(p1);
    case Kind::cubic: return p0.distance(*c0) + c0->distance(*c1) + c1->distance(p1);
    case Kind::invalid: break;
  }
  return notANumber;
}

double Curve::definiteIntegral() const {
  const double x0 = p0.x;
  const double y0 = p0.y;
  const double x1 = p1.x;
  const double y1 = p1.y;
  switch (kind()) {
    case Kind::linear: return (y0 + y1) * (x1 - x0) / 2;
    case Kind::quadratic: {
      // The weights over a common divisor: one division instead of six.
      const double yc = c0->y;
      const double h = c0->x - x0;
      const double e = x1 - c0->x;
      return (h * (3 * y0 + 2 * yc + y1) + e * (y0 + 2 * yc + 3 * y1)) / 6;
    }
    case Kind::cubic: {
      // The integral of the product of a cubic and a quadratic Bernstein form: the weight of
      // heights k and slopes j is C(3,k) C(2,j) / C(5,k+j) / 6, here times 60, which makes
      // each an integer, and with the slopes' factor 3 left in the common divisor 20.
      const double h0 = y0;
      const double h1 = c0->y;
      const double h2 = c1->y;
      const double h3 = y1;
      const double d0 = c0->x - x0;
      const double d1 = c1->x - c0->x;
      const double d2 = x1 - c1->x;
      return (d0 * (10 * h0 + 6 * h1 + 3 * h2 + h3) + d1 * (4 * h0 + 6 * h1 + 6 * h2 + 4 * h3) +
              d2 * (h0 + 3 * h1 + 6 * h2 + 10 * h3)) /
             20;
    }
    case Kind::invalid: break;
  }
  return notANumber;
}

double Curve::totalCurvature() const {
  switch (kind()) {
    case Kind::linear: return 0;
    case Kind::invalid: return notANumber;
    case Kind::quadratic:
    case Kind::cubic: break;
  }
  // Each chord is weighted by the curvature at its far end.
  double t = curvatureStep;
  Point previous = value(t);
  double total = curvature(t) * previous.distance(p0);
  for (;;) {
    const double next = t + curvatureStep < 1 ? t + curvatureStep : 1;
    const Point point = value(next);
    total += curvature(next) * point.distance(previous);
    previous = point;
    t = next;
    if (next == 1) return total;
  }
}

double Curve::nearestParameter(const Point& point, std::optional<double> absoluteTolerance) const {
  switch (kind()) {
    case Kind::linear: {
      const Vector chord(p0, p1);
      double t = chord.dot(Vector(p0, point)) / chord.dot(chord);
      // Coincident end points give NaN, which lands on the end.
      if (!(t < 1)) t = 1;
      if (t < 0) t = 0;
      return t;
    }
    case Kind::invalid: return notANumber;
    case Kind::quadratic:
    case Kind::cubic: break;
  }
  const double tolerance = absoluteTolerance.value_or(defaultAbsoluteTolerance);
  const double relative = tolerance / overEstimatedLength();
  const double enough = std::isnan(relative) || relative > defaultAbsoluteTolerance
                            ? relative
                            : defaultAbsoluteTolerance;
  // A curve shorter than the tolerance, or of zero length, has no better answer than 0.
  if (!(enough < 1)) return 0;

  double lo = 0;
  double hi = 1;
  double width = 1;
  double best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (;;) {
    for (int k = 0; k < nearestSampleCount; ++k) {
      const double fraction = static_cast<double>(k) / nearestSampleCount;
      const double t = (1 - fraction) * lo + fraction * hi;
      const double d = value(t).distance(point);
      if (d < bestDistance) {
        best = t;
        bestDistance = d;
      }
    }
    hi = best + width / nearestSampleCount;
    lo = best - width / nearestSampleCount;
    if (hi > 1) hi = 1;
    if (lo <= 0) lo = 0;
    width = hi - lo;
    if (width <= enough) return best;
  }
}

double Curve::distance(const Point& point, std::optional<double> absoluteTolerance) const {
  return value(nearestParameter(point, absoluteTolerance)).distance(point);
}

double Curve::pointAlongCurve(double distance, double from, double absoluteTolerance) const {
  const double total = length();
  if (std::fabs(distance) <= absoluteTolerance) return from;
  // A curve without length cannot be walked along: stay where the walk starts. Coincident
  // points evaluate to chords of rounding noise, so they are tested as points.
  if (!(total > 0) || overEstimatedLength() == 0) return from;
  double step = std::fabs(distance / total);
  if (step == 0) return from;

  double t = from;
  double reached = 0;
  for (;;) {
    t = reached < distance ? t + step : t - step;
    const double len = length(ParameterRange(t < from ? t : from, t < from ? from : t));
    reached = from < t ? len : -len;
    if (std::fabs(reached - distance) <= absoluteTolerance) return t;
    step /= 2;
    if (step == 0) return t;
  }
}

}  // namespace bvx
