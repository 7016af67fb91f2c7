// The accurate points: differences of the inputs exact, products and the quotient in
// double-double, one rounding at the end.
#include "CrossingPoint.h"

#include <algorithm>
#include <cmath>

#include "DoubleDouble.h"

namespace polygon {

double LineXAtY(const Point& bottom, const Point& top, double y) {
  if (y == bottom.y) return bottom.x;
  if (y == top.y) return top.x;
  const DoubleDouble run = DifferenceOf(top.x, bottom.x);
  const DoubleDouble rise = DifferenceOf(top.y, bottom.y);
  const DoubleDouble up = DifferenceOf(y, bottom.y);
  const DoubleDouble x = FromDouble(bottom.x) + up * run / rise;
  const double rounded = x.hi + x.lo;
  return std::clamp(rounded, std::min(bottom.x, top.x), std::max(bottom.x, top.x));
}

namespace {

// The crossing of the lines in double-double; false when they are parallel even so.
template <class Product>
[[gnu::always_inline]] inline bool DoubleDoubleCrossing(const Point& aBottom, const Point& aTop, const Point& bBottom,
                                                        const Point& bTop, Point& p) {
  const DoubleDouble ax = DifferenceOf(aTop.x, aBottom.x);
  const DoubleDouble ay = DifferenceOf(aTop.y, aBottom.y);
  const DoubleDouble bx = DifferenceOf(bTop.x, bBottom.x);
  const DoubleDouble by = DifferenceOf(bTop.y, bBottom.y);
  const DoubleDouble wx = DifferenceOf(bBottom.x, aBottom.x);
  const DoubleDouble wy = DifferenceOf(bBottom.y, aBottom.y);
  const DoubleDouble denominator = Times<Product>(ax, by) - Times<Product>(ay, bx);
  if (denominator.hi == 0) return false;
  const DoubleDouble t = Over<Product>(Times<Product>(wx, by) - Times<Product>(wy, bx), denominator);
  const DoubleDouble x = FromDouble(aBottom.x) + Times<Product>(t, ax);
  const DoubleDouble y = FromDouble(aBottom.y) + Times<Product>(t, ay);
  p = {x.hi + x.lo, y.hi + y.lo};
  return true;
}

#if defined(__GNUC__) && defined(__x86_64__)
// Half the work of the crossing is its seven exact products.
[[gnu::target("fma")]] bool FusedCrossing(const Point& aBottom, const Point& aTop, const Point& bBottom,
                                          const Point& bTop, Point& p) {
  return DoubleDoubleCrossing<FusedProduct>(aBottom, aTop, bBottom, bTop, p);
}

bool AccurateCrossing(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop, Point& p,
                      bool mayFuse) {
  return mayFuse && ProcessorFuses() ? FusedCrossing(aBottom, aTop, bBottom, bTop, p)
                                     : DoubleDoubleCrossing<SplitProduct>(aBottom, aTop, bBottom, bTop, p);
}
#else
bool AccurateCrossing(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop, Point& p,
                      bool /*mayFuse*/) {
  return DoubleDoubleCrossing<SplitProduct>(aBottom, aTop, bBottom, bTop, p);
}
#endif

Point ClampedCrossing(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop,
                      const CrossingBox& box, bool mayFuse) {
  Point p;
  if (!AccurateCrossing(aBottom, aTop, bBottom, bTop, p, mayFuse)) {
    // Parallel within double-double: the crossing is anywhere on a sliver; the middle of
    // the box stands for it.
    p = {0.5 * (box.xLow + box.xHigh), 0.5 * (box.yLow + box.yHigh)};
  }
  if (box.xLow <= box.xHigh) p.x = std::clamp(p.x, box.xLow, box.xHigh);
  p.y = std::clamp(p.y, box.yLow, box.yHigh);
  return p;
}

}  // namespace

Point CrossingOf(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop,
                 const CrossingBox& box) {
  return ClampedCrossing(aBottom, aTop, bBottom, bTop, box, true);
}

Point CrossingOfBySplitting(const Point& aBottom, const Point& aTop, const Point& bBottom, const Point& bTop,
                            const CrossingBox& box) {
  return ClampedCrossing(aBottom, aTop, bBottom, bTop, box, false);
}

double ParameterAlong(const Point& from, const Point& to, const Point& p) {
  if (p == from) return 0;
  if (p == to) return 1;
  // (Indexed, not branched on: which axis an output edge spans more of is anyone's guess.)
  const double spans[2] = {to.y - from.y, to.x - from.x};
  const double alongs[2] = {p.y - from.y, p.x - from.x};
  const int axis = std::fabs(spans[1]) >= std::fabs(spans[0]) ? 1 : 0;
  return std::clamp(alongs[axis] / spans[axis], 0.0, 1.0);
}

}  // namespace polygon
