// Geometry values and the free helpers of brivex::util::math, as every family builds them.
#include "util/GeometryValues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "util/StringUtil.h"

namespace {

// The conversion factors are written out rather than derived from pi so that every
// build rounds them the same way the stored calibration data was computed with.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

// --- _POINTDOUBLE ---------------------------------------------------------------

_POINTDOUBLE _POINTDOUBLE::ApplyTransform(const _MATRIXDOUBLE& m) const {
  return {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
}

_POINTDOUBLE _POINTDOUBLE::Abs() const { return {std::fabs(x), std::fabs(y)}; }

double _POINTDOUBLE::Distance(const _POINTDOUBLE& p, const _POINTDOUBLE& q) {
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  return std::sqrt(dx * dx + dy * dy);
}

bool _POINTDOUBLE::SortOnX(const _POINTDOUBLE& p, const _POINTDOUBLE& q) { return p.x < q.x; }

bool _POINTDOUBLE::SortOnY(const _POINTDOUBLE& p, const _POINTDOUBLE& q) { return p.y < q.y; }

// --- _SIZEDOUBLE ----------------------------------------------------------------

bool _SIZEDOUBLE::IsZero() const { return width == 0.0 && height == 0.0; }

// --- _RECTDOUBLE ----------------------------------------------------------------

_RECTDOUBLE::_RECTDOUBLE(const _POINTDOUBLE& origin, const _SIZEDOUBLE& size) : origin(origin), size(size) {}

_RECTDOUBLE::_RECTDOUBLE(const _POINTDOUBLE& p, const _POINTDOUBLE& q) {
  origin = {std::min(p.x, q.x), std::min(p.y, q.y)};
  size = {std::max(p.x, q.x) - origin.x, std::max(p.y, q.y) - origin.y};
}

bool _RECTDOUBLE::Equals(const _RECTDOUBLE* other) const { return other != nullptr && Equals(*other); }

bool _RECTDOUBLE::Equals(const _RECTDOUBLE& other) const {
  return origin.x == other.origin.x && origin.y == other.origin.y && size.width == other.size.width &&
         size.height == other.size.height;
}

bool _RECTDOUBLE::operator==(const _RECTDOUBLE& other) const { return Equals(other); }

double _RECTDOUBLE::Area() const { return size.width * size.height; }

void _RECTDOUBLE::Expand(const _RECTDOUBLE& other) {
  // A rectangle with some positive extent counts, so a horizontal or vertical segment
  // widens the union while a single point does not.
  if (!(other.size.width > 0.0) && !(other.size.height > 0.0)) return;
  if (size.IsZero()) {
    *this = other;
    return;
  }
  const _POINTDOUBLE low{std::min(origin.x, other.origin.x), std::min(origin.y, other.origin.y)};
  const _POINTDOUBLE high{std::max(origin.x + size.width, other.origin.x + other.size.width),
                          std::max(origin.y + size.height, other.origin.y + other.size.height)};
  // Taking min and max of the two corners again normalises negative sizes.
  origin = {std::min(low.x, high.x), std::min(low.y, high.y)};
  size = {std::max(low.x, high.x) - origin.x, std::max(low.y, high.y) - origin.y};
}

bool _RECTDOUBLE::IsZero() const { return origin.x == 0.0 && origin.y == 0.0 && size.IsZero(); }

// --- _MATRIXDOUBLE --------------------------------------------------------------
// The array layout, the product and the scale differ by family: variants/GeometryValues*.cpp.

bool _MATRIXDOUBLE::operator==(const _MATRIXDOUBLE& o) const {
  return a == o.a && b == o.b && c == o.c && d == o.d && e == o.e && f == o.f;
}

void _MATRIXDOUBLE::Rotate(double radians) {
  if (radians == 0.0) return;
  const double cosine = std::cos(radians);
  const double sine = std::sin(radians);
  const auto turn = [cosine, sine](double& u, double& v) {
    const double turnedU = u * cosine - v * sine;
    v = v * cosine + u * sine;
    u = turnedU;
  };
  turn(a, b);
  turn(c, d);
  turn(e, f);
}

void _MATRIXDOUBLE::RotateDegrees(double degrees) { Rotate(degrees * 3.141592653589793 / 180.0); }

void _MATRIXDOUBLE::Translate(double tx, double ty) {
  e += tx;
  f += ty;
}

void _MATRIXDOUBLE::Shear(double shx, double shy) {
  const double oldB = b;
  const double oldC = c;
  b = shx + shy * oldB;
  c = shy + shx * oldC;
}

void _MATRIXDOUBLE::Invert() {
  const _MATRIXDOUBLE m = *this;
  const double det = m.a * m.d - m.b * m.c;
  a = m.d / det;
  b = -m.b / det;
  c = -m.c / det;
  d = m.a / det;
  e = (m.c * m.f - m.d * m.e) / det;
  f = (m.b * m.e - m.a * m.f) / det;
}

std::string _MATRIXDOUBLE::ToSVGString() const {
  return "matrix(" + StringUtil::DoubleToString(a) + "," + StringUtil::DoubleToString(b) + "," +
         StringUtil::DoubleToString(c) + "," + StringUtil::DoubleToString(d) + "," + StringUtil::DoubleToString(e) +
         "," + StringUtil::DoubleToString(f) + ")";
}

// --- brivex::util::math -----------------------------------------------------------

namespace brivex::util::math {

namespace {

_POINTDOUBLE Lerp(const _POINTDOUBLE& p, const _POINTDOUBLE& q, double t) {
  return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
}

struct LeastSquaresSums {
  double xx = 0.0;
  double yy = 0.0;
  double xy = 0.0;
};

LeastSquaresSums SumsAboutMean(const std::vector<_POINTDOUBLE>& points) {
  const _POINTDOUBLE mean = PointAverage(points);
  LeastSquaresSums sums;
  for (const _POINTDOUBLE& p : points) {
    const double dx = p.x - mean.x;
    const double dy = p.y - mean.y;
    sums.xx += dx * dx;
    sums.yy += dy * dy;
    sums.xy += dx * dy;
  }
  return sums;
}

}  // namespace

_RECTDOUBLE BezierCurveBoundingRect(const _POINTDOUBLE& p0, const _POINTDOUBLE& p1, const _POINTDOUBLE& p2,
                                    const _POINTDOUBLE& p3) {
  // The step and the bound 1.001 give 41 samples; the last t is 1 plus the rounding
  // accumulated by the additions, which callers' stored bounds reflect.
  constexpr double kStep = 0.025;
  constexpr double kEnd = 1.001;
  _POINTDOUBLE minimum{DBL_MAX, DBL_MAX};
  _POINTDOUBLE maximum{-DBL_MAX, -DBL_MAX};
  for (double t = 0.0; t < kEnd; t += kStep) {
    const _POINTDOUBLE q0 = Lerp(p0, p1, t);
    const _POINTDOUBLE q1 = Lerp(p1, p2, t);
    const _POINTDOUBLE q2 = Lerp(p2, p3, t);
    const _POINTDOUBLE point = Lerp(Lerp(q0, q1, t), Lerp(q1, q2, t), t);
    minimum = {std::min(minimum.x, point.x), std::min(minimum.y, point.y)};
    maximum = {std::max(maximum.x, point.x), std::max(maximum.y, point.y)};
  }
  return _RECTDOUBLE(minimum, maximum);
}

bool PointIntersection(_POINTDOUBLE a1, _POINTDOUBLE a2, _POINTDOUBLE b1, _POINTDOUBLE b2, _POINTDOUBLE& out) {
  const _POINTDOUBLE r{a2.x - a1.x, a2.y - a1.y};
  const _POINTDOUBLE s{b2.x - b1.x, b2.y - b1.y};
  const double denominator = r.y * s.x - r.x * s.y;
  if (denominator == 0.0) {
    out = {0.0, 0.0};
    return false;
  }
  const double t = (s.x * (b1.y - a1.y) + s.y * (a1.x - b1.x)) / denominator;
  out = {a1.x + t * r.x, a1.y + t * r.y};
  return true;
}

_POINTDOUBLE PointAverage(const std::vector<_POINTDOUBLE>& points) {
  _POINTDOUBLE sum{0.0, 0.0};
  for (const _POINTDOUBLE& p : points) {
    sum.x += p.x;
    sum.y += p.y;
  }
  const double count = static_cast<double>(points.size());
  return {sum.x / count, sum.y / count};
}

double LeastSquaresSlopeX(const std::vector<_POINTDOUBLE>& points) {
  if (points.size() < 2) return 0.0;
  const _POINTDOUBLE& first = points.front();
  const _POINTDOUBLE& last = points.back();
  const LeastSquaresSums sums = SumsAboutMean(points);
  if (sums.yy == 0.0) return points[1].x < first.x ? 180.0 : 0.0;
  // Points on one vertical line have no slope over x; they point straight along y.
  if (sums.xx == 0.0) return last.y >= first.y ? 90.0 : -90.0;
  // angle is the line's inclination in (-90, 90); the end points orient it.
  const double angle = std::atan(sums.xy / sums.xx) * kDegreesPerRadian;
  if (last.x >= first.x) return angle;
  if (last.y >= first.y) return 180.0 + angle;
  return angle - 180.0;
}

double LeastSquaresSlopeY(const std::vector<_POINTDOUBLE>& points) {
  if (points.size() < 2) return 0.0;
  const _POINTDOUBLE& first = points.front();
  const _POINTDOUBLE& last = points.back();
  const LeastSquaresSums sums = SumsAboutMean(points);
  if (sums.xx == 0.0) return first.y > points[1].y ? -90.0 : 90.0;
  // Points on one horizontal line have no slope over y; they point straight along x.
  if (sums.yy == 0.0) return points[1].x < first.x ? 180.0 : 0.0;
  // The fit gives x over y; angle is 90 plus its inclination from the y axis, and the
  // end points orient it (upwards 180 - angle, downwards -angle).
  const double angle = std::atan(sums.xy / sums.yy) * kDegreesPerRadian + 90.0;
  return last.y >= first.y ? 180.0 - angle : -angle;
}

double LineAngle(_POINTDOUBLE p, _POINTDOUBLE q, bool yDown) {
  if (p.x == q.x && p.y == q.y) return 0.0;
  const double dy = yDown ? q.y - p.y : p.y - q.y;
  return std::atan2(dy, p.x - q.x) * kDegreesPerRadian;
}

double LineLength(_POINTDOUBLE p, _POINTDOUBLE q) { return _POINTDOUBLE::Distance(p, q); }

_POINTDOUBLE PointOnCircle(double radius, double degrees, _POINTDOUBLE centre, bool yDown) {
  const double r = degrees * kRadiansPerDegree;
  const double dy = radius * std::sin(r);
  return {centre.x + radius * std::cos(r), yDown ? centre.y - dy : centre.y + dy};
}

_POINTDOUBLE AdjustLineLength(_POINTDOUBLE from, _POINTDOUBLE to, double length, bool yDown) {
  if (from.x == to.x && from.y == to.y) return to;
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  if (dx == 0.0) return {from.x, dy > 0.0 ? from.y + length : from.y - length};
  if (dy == 0.0) return {dx > 0.0 ? from.x + length : from.x - length, from.y};
  const double r = std::atan2(dy, dx) * kDegreesPerRadian * kRadiansPerDegree;
  const double offsetY = length * std::sin(r);
  return {from.x + length * std::cos(r), yDown ? from.y - offsetY : from.y + offsetY};
}

_POINTDOUBLE Abs(_POINTDOUBLE p) { return p.Abs(); }

double randDoubleBetween(double low, double high) {
  const int sign = std::rand();
  const int draw = std::rand();
  const double value = low + draw / 2147483647.0 * (high - low);
  return (sign & 1) != 0 ? -value : value;
}

}  // namespace brivex::util::math
