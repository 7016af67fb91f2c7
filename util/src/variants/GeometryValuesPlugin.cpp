// The matrix as the plugin family, the canvas and the renderer build it: arrays, product
// and scale in the row form [a b c; d e f; 0 0 1].
#include "util/GeometryValues.h"

_MATRIXDOUBLE _MATRIXDOUBLE::fromArray(const SquareArray& array) {
  return {array[0], array[1], array[2], array[3], array[4], array[5]};
}

SquareArray _MATRIXDOUBLE::toArray(const _MATRIXDOUBLE& m) { return {m.a, m.b, m.c, m.d, m.e, m.f, 0.0, 0.0, 1.0}; }

_MATRIXDOUBLE _MATRIXDOUBLE::operator*(const _MATRIXDOUBLE& o) const {
  return {a * o.a + b * o.d, a * o.b + b * o.e, a * o.c + b * o.f + c,
          d * o.a + e * o.d, d * o.b + e * o.e, d * o.c + e * o.f + f};
}

void _MATRIXDOUBLE::Scale(double sx, double sy) {
  if (sx != 1.0) {
    a *= sx;
    b *= sx;
    e *= sx;
  }
  if (sy != 1.0) {
    c *= sy;
    d *= sy;
    f *= sy;
  }
}
