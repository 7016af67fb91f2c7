// The filters follow Shewchuk's error analysis of the orientation determinant: with unit
// roundoff u, the computed determinant of doubles differs from the true one by at most
// (3u + 16u^2) times the sum of the magnitudes of its two products. Long double (u =
// 2^-64 on x86-64) holds every product of differences of doubles without overflow or
// underflow, so the bound holds for all finite input; the filters use 8u for margin.
#include "ExactPredicates.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace region_judge {

namespace {

constexpr long double kLongDoubleRoundoff = 0x1p-64L;
constexpr double kDoubleInfinity = std::numeric_limits<double>::infinity();
constexpr long double kLongDoubleInfinity = std::numeric_limits<long double>::infinity();
constexpr long double kOrientationErrorRelative = 8 * kLongDoubleRoundoff;

struct OrientationEstimate {
  long double value;
  long double error;
};

OrientationEstimate EstimateOrientation(const Point& a, const Point& b, const Point& c) {
  const long double left = (static_cast<long double>(b.x) - a.x) * (static_cast<long double>(c.y) - a.y);
  const long double right = (static_cast<long double>(b.y) - a.y) * (static_cast<long double>(c.x) - a.x);
  return OrientationEstimate{left - right, kOrientationErrorRelative * (std::fabs(left) + std::fabs(right))};
}

int SignOf(const mpq_class& value) { return sgn(value); }

double DoubleBelow(long double value) {
  const double nearest = static_cast<double>(value);
  return nearest > value ? std::nextafter(nearest, -kDoubleInfinity) : nearest;
}

double DoubleBelow(const mpq_class& value) {
  const double near = value.get_d();
  return mpq_class(near) > value ? std::nextafter(near, -kDoubleInfinity) : near;
}

}  // namespace

mpq_class ExactOrientationValue(const Point& a, const Point& b, const Point& c) {
  const mpq_class ax(a.x), ay(a.y), bx(b.x), by(b.y), cx(c.x), cy(c.y);
  return mpq_class((bx - ax) * (cy - ay) - (by - ay) * (cx - ax));
}

int Orientation(const Point& a, const Point& b, const Point& c) {
  // Shared vertices are the commonest degenerate case (c == b leaves equal products that
  // the filter cannot tell from a near miss).
  if (c == a || c == b || a == b) return 0;
  const OrientationEstimate e = EstimateOrientation(a, b, c);
  if (e.value > e.error) return 1;
  if (-e.value > e.error) return -1;
  // Both products are exactly zero: a computed difference of doubles is zero only when
  // the doubles are equal, and a long double product of nonzero ones never underflows.
  if (e.error == 0) return 0;
  return SignOf(ExactOrientationValue(a, b, c));
}

CrossingAbscissa EstimateCrossingX(const Point& p1, const Point& p2, const Point& p3, const Point& p4) {
  // With o1, o2 the orientations of p1 and p2 against p3 p4 (of opposite signs), the
  // crossing is p1 + t (p2 - p1) at t = o1 / (o1 - o2): no cancellation in the divisor.
  const OrientationEstimate o1 = EstimateOrientation(p3, p4, p1);
  const OrientationEstimate o2 = EstimateOrientation(p3, p4, p2);
  const long double divisor = o1.value - o2.value;
  const long double spread = o1.error + o2.error;
  constexpr long double kUntrusted = std::numeric_limits<long double>::infinity();
  if (!(4 * spread < std::fabs(divisor))) return CrossingAbscissa{0, kUntrusted};
  const long double t = o1.value / divisor;
  const long double run = static_cast<long double>(p2.x) - p1.x;
  const long double estimate = p1.x + t * run;
  // First-order error of t, doubled for the second order the condition above bounds, plus
  // the roundings of the quotient, the run, the product and the sum; all times 4.
  const long double tError = 2 * spread / std::fabs(divisor) + 4 * kLongDoubleRoundoff;
  const long double error =
      4 * (std::fabs(run) * tError + 4 * kLongDoubleRoundoff * (std::fabs(p1.x) + std::fabs(p2.x)));
  return CrossingAbscissa{estimate, error};
}

mpq_class ExactCrossingX(const Point& p1, const Point& p2, const Point& p3, const Point& p4) {
  const mpq_class o1 = ExactOrientationValue(p3, p4, p1);
  const mpq_class o2 = ExactOrientationValue(p3, p4, p2);
  return mpq_class((mpq_class(p2.x) * o1 - mpq_class(p1.x) * o2) / (o1 - o2));
}

CrossingAbscissa BoundedCrossingX(const Point& p1, const Point& p2, const Point& p3, const Point& p4) {
  const long double low = std::max(std::min(p1.x, p2.x), std::min(p3.x, p4.x));
  const long double high = std::min(std::max(p1.x, p2.x), std::max(p3.x, p4.x));
  // The computed width is within a rounding of the true one, so twice half of it covers
  // the middle's distance from either end.
  const long double width = high - low;
  const CrossingAbscissa x = EstimateCrossingX(p1, p2, p3, p4);
  if (x.error < width) return CrossingAbscissa{std::clamp(x.estimate, low, high), x.error};
  // Edges so nearly parallel that the estimate cannot place their crossing within their
  // common run: the exact crossing, to a unit in the last place of a double, stands for
  // it. (A stand-in anywhere else in the run may lie beyond an end that the crossing comes
  // before, and the slab between them would be measured the wrong way round: where the
  // two edges bound a sliver that is rightly wrong, its area would not cancel.)
  const long double exact = ExactCrossingX(p1, p2, p3, p4).get_d();
  return CrossingAbscissa{std::clamp(exact, low, high), std::min(0x1p-52L * std::fabs(exact), width)};
}

long double CrossingStandIn(const Point& p1, const Point& p2, const Point& p3, const Point& p4,
                            const CrossingAbscissa& bounded) {
  // One long double step further out each way covers the roundings of the bound's ends.
  const double low = DoubleBelow(std::nextafter(bounded.estimate - bounded.error, -kLongDoubleInfinity));
  const double high = DoubleBelow(std::nextafter(bounded.estimate + bounded.error, kLongDoubleInfinity));
  // No double within the bound: the estimate lies between the same two as the crossing.
  if (low == high) return bounded.estimate;
  const mpq_class exact = ExactCrossingX(p1, p2, p3, p4);
  const double below = DoubleBelow(exact);
  const double above = mpq_class(below) == exact ? below : std::nextafter(below, kDoubleInfinity);
  return std::clamp(bounded.estimate, static_cast<long double>(below), static_cast<long double>(above));
}

}  // namespace region_judge
