// Closed-form intersections of a segment with a segment, a quadratic or a cubic: the
// curve is moved into the segment's frame and the roots of its height above the segment
// are the crossings. Each parameter gets a slack window worth the tolerance in length.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

#include "BvxPath/Curve.h"
#include "BvxPath/CurveIntersection.h"
#include "BvxPath/Roots.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// Below this sine of the angle between two segments they are parallel: a few ulps of
// the products that form the denominator.
constexpr double kParallelSine = 1e-12;

// The parameter window that admits points up to `tolerance` beyond the ends of a piece of
// the given length; a piece without length gets no slack.
struct Window {
  double lower = 0;
  double upper = 1;

  Window(double tolerance, double length) {
    const double slack = tolerance / length;
    if (std::isfinite(slack)) {
      lower = -slack;
      upper = 1 + slack;
    }
  }
  bool contains(double t) const { return lower <= t && t <= upper; }
};

// True when all the values lie beyond the same side of [lo - tolerance, hi + tolerance].
bool allOutside(std::span<const double> values, double a, double b, double tolerance) {
  const double lo = std::min(a, b) - tolerance;
  const double hi = std::max(a, b) + tolerance;
  return std::all_of(values.begin(), values.end(), [lo](double v) { return v < lo; }) ||
         std::all_of(values.begin(), values.end(), [hi](double v) { return v > hi; });
}

// True when every point of the curve lies beyond the same side of the segment's box,
// widened by the tolerance, in x or in y.
bool boxesApart(const Point& p0, const Point& p1, std::initializer_list<Point> curve,
                double tolerance) {
  double xs[4];
  double ys[4];
  std::size_t n = 0;
  for (const Point& q : curve) {
    xs[n] = q.x;
    ys[n] = q.y;
    ++n;
  }
  return allOutside({xs, n}, p0.x, p1.x, tolerance) || allOutside({ys, n}, p0.y, p1.y, tolerance);
}

// The points of a curve expressed in the frame where the segment p0 -> p1 runs along the
// positive x axis from the origin.
struct SegmentFrame {
  Point origin;
  double cosine;
  double sine;

  SegmentFrame(const Point& p0, const Point& p1) : origin(p0) {
    const double angle = std::atan2(p1.y - p0.y, p1.x - p0.x);
    cosine = std::cos(angle);
    sine = std::sin(angle);
  }
  Point map(const Point& p) const {
    const Point moved = p.offsetBy(-origin.x, -origin.y);
    return {moved.x * cosine + moved.y * sine, moved.y * cosine - moved.x * sine};
  }
};

// p0 - p1, q0 - q1 and p0 - q0 of two segments, all multiplied by the power of two that
// brings the largest coordinate near 1.
struct ScaledDifferences {
  Point p;
  Point q;
  Point between;
  int exponent = 0;
  bool usable = false;

  ScaledDifferences(const Point& p0, const Point& p1, const Point& q0, const Point& q1)
      : p(p0.x - p1.x, p0.y - p1.y),
        q(q0.x - q1.x, q0.y - q1.y),
        between(p0.x - q0.x, p0.y - q0.y) {
    const double largest = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(q.x), std::fabs(q.y),
                                     std::fabs(between.x), std::fabs(between.y)});
    if (!(largest > 0) || !std::isfinite(largest)) return;
    usable = true;
    exponent = exponentOf(largest);
    // Dense input scales very many pairs: where 2^-exponent is a normal double, one factor
    // serves all six numbers, and multiplying by it rounds exactly as scalbn does.
    if (exponent > -1023 && exponent < 1023) {
      const double factor = powerOfTwo(-exponent);
      for (Point* point : {&p, &q, &between}) *point = Point(point->x * factor, point->y * factor);
      return;
    }
    for (Point* point : {&p, &q, &between}) {
      *point = Point(std::scalbn(point->x, -exponent), std::scalbn(point->y, -exponent));
    }
  }
  // False for non-finite coordinates and for segments that all lie on one point.
  bool isUsable() const { return usable; }
  static double length(const Point& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
  // A scaled length in the segments' own units. A product with a power of two is rounded
  // once, as scalbn rounds.
  double unscaled(double length) const {
    return exponent > -1023 && exponent < 1024 ? length * powerOfTwo(exponent)
                                               : std::scalbn(length, exponent);
  }

 private:
  // std::ilogb of a positive finite number, read off its bits where it is normal: the
  // library calls cost a good part of a whole crossing of two segments.
  static int exponentOf(double value) {
    const int biased = static_cast<int>((std::bit_cast<std::uint64_t>(value) >> 52) & 0x7ff);
    return biased > 0 ? biased - 1023 : std::ilogb(value);
  }
  // 2^e, for e from -1022 to 1023: a normal double.
  static double powerOfTwo(int e) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
  }
};

// The height of the curve above the segment's line, as a polynomial in the curve's
// parameter, c0 + c1 t + c2 t^2 + c3 t^3, and what the rounding of the frame and of its
// evaluation may make of a zero: heights within it are the line.
struct Height {
  double c0, c1, c2, c3;
  double rounding;

  double value(double t) const { return ((c3 * t + c2) * t + c1) * t + c0; }
  double slope(double t) const { return (3 * c3 * t + 2 * c2) * t + c1; }
  double bend(double t) const { return 6 * c3 * t + 2 * c2; }
};

// Far above the rounding of the curve's points turned into the segment's frame and of the
// height evaluated from them, both a few units in the last place of their largest
// coordinate.
double frameRounding(std::initializer_list<Point> rotated) {
  double largest = 0;
  for (const Point& p : rotated)
    largest = std::fmax(largest, std::fmax(std::fabs(p.x), std::fabs(p.y)));
  return largest * 0x1p-40;
}

// Where Newton's iteration from `t` on f ends, each step kept only while it brings f
// nearer zero, and whether it settled there, at zero or where no step brings f nearer: one
// that runs out of steps still approaching began far from where it is heading. The closed
// forms lose most of their digits when the leading term is small beside the others (a
// cubic whose control point lies on its end, nearly a quadratic): a crossing they place
// a few thousandths of the curve off was taken for no crossing at all.
struct Polished {
  double t;
  bool settled;
};

template <class F, class Slope>
Polished polished(double t, const F& f, const Slope& slope) {
  constexpr int mostSteps = 16;
  double value = f(t);
  for (int step = 0; step < mostSteps; ++step) {
    if (value == 0) return {t, true};
    const double d = slope(t);
    if (!(d != 0)) return {t, true};
    const double next = t - value / d;
    const double nextValue = f(next);
    if (!(std::fabs(nextValue) < std::fabs(value))) return {t, true};
    t = next;
    value = nextValue;
  }
  return {t, value == 0};
}

// The root of f in [a, b], where f(a) and f(b) have opposite signs, by bisection down to
// neighbouring doubles.
template <class F>
double bracketedRoot(double a, double b, const F& f) {
  const bool risingAtA = f(a) < 0;
  for (;;) {
    const double middle = 0.5 * a + 0.5 * b;
    if (!(middle > a && middle < b)) return middle;
    const double value = f(middle);
    if (value == 0) return middle;
    if ((value < 0) == risingAtA) {
      a = middle;
    } else {
      b = middle;
    }
  }
}

// Up to ten roots: the closed forms' three that hold, the crossings they missed, one in
// each of three runs, and the meetings within the rounding at the four breaks.
struct HeightRoots {
  double values[10];
  std::size_t count = 0;

  void add(double t) { values[count++] = t; }
  std::span<const double> all() const { return {values, count}; }
  bool anyWithin(double from, double to) const {
    return std::any_of(values, values + count,
                       [&](double root) { return from <= root && root <= to; });
  }
};

// The roots of the height within the window: first those of the closed forms, each
// polished on the height itself and kept only where the polish settles with the curve
// within the tolerance of the line; then, for every run between the height's turning
// points within the window over which the height changes sign and that no root lies in,
// the root there; then each turning point or window end where the curve meets the line
// within the rounding and no root lies in a run beside it. So every crossing of the
// segment's line within the window is reported, and each root reported lies where the
// curve meets the line.
//
// The closed forms cannot be trusted alone: where the cubic term is small beside the
// others (a cubic whose control points are symmetric, nearly a quadratic) Cardano's
// formula loses all its digits in the cancellation of p³ and q², and names points
// thousands of tolerances off the line, or so far beyond the curve that Newton's steps,
// halving the distance each, end short of it; a root it names in a run hid the true
// crossing there, and a touch it misses would be lost.
HeightRoots heightRoots(const Curve::Roots& closedForms, const Height& height, const Window& window,
                        double tolerance) {
  const auto value = [&height](double t) { return height.value(t); };
  const auto slope = [&height](double t) { return height.slope(t); };
  const auto bend = [&height](double t) { return height.bend(t); };
  const double r = height.rounding;
  const double meeting = std::fmax(tolerance, r);
  HeightRoots roots;
  // A root the rounding alone keeps off the line is kept as the closed forms gave it: it
  // is where they put a meeting within the rounding, the line's end or a touch.
  for (const double root : closedForms) {
    if (std::fabs(value(root)) <= r) {
      roots.add(root);
      continue;
    }
    const Polished polish = polished(root, value, slope);
    if (polish.settled && std::fabs(value(polish.t)) <= meeting) roots.add(polish.t);
  }

  // The turning points: the slope's roots by the quadratic formula in its stable form.
  double breaks[4] = {window.lower, 0, 0, 0};
  std::size_t breakCount = 1;
  const auto addTurn = [&](double t) {
    t = polished(t, slope, bend).t;
    if (t > window.lower && t < window.upper) breaks[breakCount++] = t;
  };
  const double a = 3 * height.c3;
  const double b = 2 * height.c2;
  const double c = height.c1;
  if (a == 0) {
    if (b != 0) addTurn(-c / b);
  } else {
    const double discriminant = b * b - 4 * a * c;
    if (discriminant >= 0) {
      const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
      addTurn(q / a);
      if (q != 0) addTurn(c / q);
    }
  }
  if (breakCount == 3 && breaks[2] < breaks[1]) std::swap(breaks[1], breaks[2]);
  breaks[breakCount++] = window.upper;
  double atBreak[4];
  for (std::size_t k = 0; k < breakCount; ++k) atBreak[k] = value(breaks[k]);

  // Only a change of sign beyond the rounding is a crossing of its own: one within it lies
  // where a root, or a meeting at a break, already is.
  for (std::size_t k = 0; k + 1 < breakCount; ++k) {
    const double atFrom = atBreak[k];
    const double atTo = atBreak[k + 1];
    if (!((atFrom < -r && atTo > r) || (atFrom > r && atTo < -r))) continue;
    if (roots.anyWithin(breaks[k], breaks[k + 1])) continue;
    roots.add(bracketedRoot(breaks[k], breaks[k + 1], value));
  }

  // A meeting within the rounding at a break changes no sign beyond it: the line touching
  // the curve at a turning point, or an end of the window on the line. The height is
  // monotonic over each run, so a root in a run beside the break lies where the curve stays
  // within the tolerance of the line all the way to it: the same meeting. A neighbouring
  // break within the rounding too means the curve runs along the line, which, as for two
  // collinear segments, is no crossing.
  for (std::size_t k = 0; k < breakCount; ++k) {
    if (!(std::fabs(atBreak[k]) <= r)) continue;
    const std::size_t before = k > 0 ? k - 1 : k;
    const std::size_t after = k + 1 < breakCount ? k + 1 : k;
    if ((before != k && std::fabs(atBreak[before]) <= r) ||
        (after != k && std::fabs(atBreak[after]) <= r)) {
      continue;
    }
    if (roots.anyWithin(breaks[before], breaks[after])) continue;
    roots.add(breaks[k]);
  }
  return roots;
}

void appendCrossings(std::span<const double> roots, const Window& curveWindow,
                     const Window& segmentWindow, double segmentEndX, bool reversed,
                     const auto& rotatedX, std::vector<Intersection>& intersections) {
  for (double r : roots) {
    if (!curveWindow.contains(r)) continue;
    const double v = rotatedX(r) / segmentEndX;
    if (!segmentWindow.contains(v)) continue;
    if (reversed) {
      intersections.push_back({clampedRecordedParameter(r), clampedRecordedParameter(v)});
    } else {
      intersections.push_back({clampedRecordedParameter(v), clampedRecordedParameter(r)});
    }
  }
}

}  // namespace

void Curve::intersectionLinearLinear(const Point& p0, const Point& p1, const Point& q0,
                                     const Point& q1, double absoluteTolerance,
                                     std::vector<Intersection>& intersections) {
  const double xs[2] = {q0.x, q1.x};
  const double ys[2] = {q0.y, q1.y};
  if (allOutside(xs, p0.x, p1.x, absoluteTolerance) ||
      allOutside(ys, p0.y, p1.y, absoluteTolerance)) {
    return;
  }
  // The differences scaled by one power of two, which is exact: their products would pass
  // the largest double for coordinates from about 1e154 on, and the crossing would be lost.
  const ScaledDifferences d(p0, p1, q0, q1);
  if (!d.isUsable()) return;
  const double den = d.p.x * d.q.y - d.p.y * d.q.x;
  // Parallel, collinear (overlapping too) and degenerate segments have no single crossing.
  // den is |p|·|q|·sin(angle): once the angle is within rounding of zero, the quotients
  // below are rounding noise over rounding noise and name an arbitrary point (two collinear
  // pieces of one edge meeting end to end came out crossing at the origin), so such pairs
  // count as parallel too.
  const double pLength = d.length(d.p);
  const double qLength = d.length(d.q);
  if (den == 0 || std::abs(den) <= kParallelSine * pLength * qLength) return;
  const Window pWindow(absoluteTolerance, d.unscaled(pLength));
  const Window qWindow(absoluteTolerance, d.unscaled(qLength));
  const double t = (d.between.x * d.q.y - d.between.y * d.q.x) / den;
  if (!pWindow.contains(t)) return;
  const double u = -(d.p.x * d.between.y - d.p.y * d.between.x) / den;
  if (!qWindow.contains(u)) return;
  intersections.push_back({clampedRecordedParameter(t), clampedRecordedParameter(u)});
}

void Curve::intersectionLinearQuadratic(const Point& p0, const Point& p1, const Point& q0,
                                        const Point& qc, const Point& q1, double absoluteTolerance,
                                        bool reversed, std::vector<Intersection>& intersections) {
  if (boxesApart(p0, p1, {q0, qc, q1}, absoluteTolerance)) return;
  const SegmentFrame frame(p0, p1);
  const Point a = frame.map(q0);
  const Point b = frame.map(qc);
  const Point c = frame.map(q1);
  const double segmentEndX = frame.map(p1).x;
  const Height height{a.y, 2 * b.y - 2 * a.y, a.y - 2 * b.y + c.y, 0, frameRounding({a, b, c})};
  const Roots closedForms =
      polynomialRoots(height.c0, height.c1, height.c2, height.c3, defaultAbsoluteTolerance);
  const Window segmentWindow(absoluteTolerance, p0.distance(p1));
  const Window curveWindow(absoluteTolerance, q0.distance(qc) + qc.distance(q1));
  const HeightRoots roots = heightRoots(closedForms, height, curveWindow, absoluteTolerance);
  const Curve rotated(a, b, c);
  appendCrossings(
      roots.all(), curveWindow, segmentWindow, segmentEndX, reversed,
      [&rotated](double t) { return rotated.value(t).x; }, intersections);
}

void Curve::intersectionLinearCubic(const Point& p0, const Point& p1, const Point& q0,
                                    const Point& qc0, const Point& qc1, const Point& q1,
                                    double absoluteTolerance, bool reversed,
                                    std::vector<Intersection>& intersections) {
  if (boxesApart(p0, p1, {q0, qc0, qc1, q1}, absoluteTolerance)) return;
  const SegmentFrame frame(p0, p1);
  const Point a = frame.map(q0);
  const Point b = frame.map(qc0);
  const Point c = frame.map(qc1);
  const Point d = frame.map(q1);
  const double segmentEndX = frame.map(p1).x;
  const Height height{a.y, 3 * b.y - 3 * a.y, 3 * a.y - 6 * b.y + 3 * c.y,
                      -a.y + 3 * b.y - 3 * c.y + d.y, frameRounding({a, b, c, d})};
  const Roots closedForms =
      polynomialRoots(height.c0, height.c1, height.c2, height.c3, defaultAbsoluteTolerance);
  const Window segmentWindow(absoluteTolerance, p0.distance(p1));
  const Window curveWindow(absoluteTolerance,
                           q0.distance(qc0) + qc0.distance(qc1) + qc1.distance(q1));
  const HeightRoots roots = heightRoots(closedForms, height, curveWindow, absoluteTolerance);
  const Curve rotated(a, b, c, d);
  appendCrossings(
      roots.all(), curveWindow, segmentWindow, segmentEndX, reversed,
      [&rotated](double t) { return rotated.value(t).x; }, intersections);
}

}  // namespace bvx
