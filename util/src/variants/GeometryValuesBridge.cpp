// The device bridge's geometry values: the matrix in the SVG layout for row vectors
// throughout, and the point's vector helpers.
#include <cmath>

#include "util/GeometryValues.h"

_POINTDOUBLE _POINTDOUBLE::Normalized(double* length) const {
  const double norm = std::sqrt(x * x + y * y);
  if (length != nullptr) *length = norm;
  return {x / norm, y / norm};
}

double _POINTDOUBLE::Dot(const _POINTDOUBLE& q) const { return x * q.x + y * q.y; }

_MATRIXDOUBLE _MATRIXDOUBLE::fromArray(const SquareArray& array) {
  return {array[0], array[1], array[3], array[4], array[6], array[7]};
}

SquareArray _MATRIXDOUBLE::toArray(const _MATRIXDOUBLE& m) { return {m.a, m.b, 0.0, m.c, m.d, 0.0, m.e, m.f, 1.0}; }

_MATRIXDOUBLE _MATRIXDOUBLE::operator*(const _MATRIXDOUBLE& o) const {
  return {o.a * a + o.b * c, o.a * b + o.b * d,     o.c * a + o.d * c,
          o.c * b + o.d * d, o.e * a + o.f * c + e, o.e * b + o.f * d + f};
}

void _MATRIXDOUBLE::Scale(double sx, double sy) {
  if (sx != 1.0) {
    a *= sx;
    c *= sx;
    e *= sx;
  }
  if (sy != 1.0) {
    b *= sy;
    d *= sy;
    f *= sy;
  }
}
