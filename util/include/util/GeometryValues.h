// Plain double-precision geometry values shared by the plugins and the device bridge:
// point, size, rectangle and 2-D affine matrix, plus the free helpers of
// `brivex::util::math` (angles, intersections, least-squares directions, Bezier bounds).
//
// A matrix (a, b, c, d, e, f) maps a point as SVG does: x' = a·x + c·y + e,
// y' = b·x + d·y + f. `toArray`, `fromArray` and `operator*` of the plugin family read
// the six values as the rows [a b c; d e f] instead, and its `Scale` is a true scale only
// for sx = sy; the device bridge's build keeps the SVG layout throughout. Callers of each
// build rely on its own form. Every build declares every member; one that only some
// families' builds have says so, and the others do not define it.
// Comparisons are exact; angles of the math helpers are degrees, `Rotate` takes radians.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <span>

namespace Json {
class Value;
}

struct _MATRIXDOUBLE;

// The 3 × 3 form of a matrix, row after row.
using SquareArray = std::array<double, 9>;

// A point of the plane, or a 2-D vector.
struct _POINTDOUBLE {
  double x = 0.0;
  double y = 0.0;

  _POINTDOUBLE ApplyTransform(const _MATRIXDOUBLE& m) const;
  _POINTDOUBLE Abs() const;
  // The device bridge's build only: the point divided by its length (the length goes
  // to *length when it is not null), and the dot product.
  _POINTDOUBLE Normalized(double* length = nullptr) const;
  double Dot(const _POINTDOUBLE& q) const;

  static double Distance(const _POINTDOUBLE& p, const _POINTDOUBLE& q);
  // Orderings for std::sort.
  static bool SortOnX(const _POINTDOUBLE& p, const _POINTDOUBLE& q);
  static bool SortOnY(const _POINTDOUBLE& p, const _POINTDOUBLE& q);
};

struct _SIZEDOUBLE {
  double width = 0.0;
  double height = 0.0;

  bool IsZero() const;
};

// An axis-aligned rectangle: origin is the corner of least x and y when the size is
// non-negative.
struct _RECTDOUBLE {
  _POINTDOUBLE origin;
  _SIZEDOUBLE size;

  _RECTDOUBLE() = default;
  _RECTDOUBLE(const _POINTDOUBLE& origin, const _SIZEDOUBLE& size);
  // The rectangle spanned by two corner points, in any order.
  _RECTDOUBLE(const _POINTDOUBLE& p, const _POINTDOUBLE& q);
  _RECTDOUBLE(const _RECTDOUBLE&) = default;
  _RECTDOUBLE& operator=(const _RECTDOUBLE&) = default;

  bool Equals(const _RECTDOUBLE* other) const;  // false for null
  bool Equals(const _RECTDOUBLE& other) const;
  bool operator==(const _RECTDOUBLE& other) const;

  double Area() const;
  // Grows to the union with other. A rectangle with neither positive width nor positive
  // height is ignored; a receiver of size zero is replaced by other, origin included.
  void Expand(const _RECTDOUBLE& other);
  bool IsZero() const;
};

// A 2-D affine transform (a, b, c, d, e, f); the default is the identity.
struct _MATRIXDOUBLE {
  double a = 1.0;
  double b = 0.0;
  double c = 0.0;
  double d = 1.0;
  double e = 0.0;
  double f = 0.0;

  constexpr _MATRIXDOUBLE() = default;
  constexpr _MATRIXDOUBLE(double a, double b, double c, double d, double e, double f)
      : a(a), b(b), c(c), d(d), e(e), f(f) {}
  constexpr _MATRIXDOUBLE(const _MATRIXDOUBLE&) = default;
  constexpr _MATRIXDOUBLE& operator=(const _MATRIXDOUBLE&) = default;

  // Plugin family: [a b c; d e f; 0 0 1] row after row.
  // Device bridge: [a b 0; c d 0; e f 1], the SVG layout for row vectors.
  static _MATRIXDOUBLE fromArray(const SquareArray& array);
  static SquareArray toArray(const _MATRIXDOUBLE& m);
  // Plugin family: the row-major product of the two [a b c; d e f; 0 0 1] forms.
  // Device bridge: the SVG-layout composition whose mapping applies other first, then this.
  _MATRIXDOUBLE operator*(const _MATRIXDOUBLE& other) const;
  bool operator==(const _MATRIXDOUBLE& other) const;

  // Rotation, scale and translation act on the transform's result: they apply after
  // what the matrix already holds.
  void Rotate(double radians);
  void RotateDegrees(double degrees);
  // Plugin family: a, b, e by sx and c, d, f by sy (a true scale only for sx = sy).
  // Device bridge: a, c, e by sx and b, d, f by sy.
  void Scale(double sx, double sy);
  void Translate(double tx, double ty);
  // b becomes shx + shy·b and c becomes shy + shx·c; a, d, e and f stay.
  void Shear(double shx, double shy);
  // Replaces the matrix with the inverse of its point mapping; a singular matrix
  // yields non-finite values.
  void Invert();
  // "matrix(a,b,c,d,e,f)" with each number in the "%g" form.
  std::string ToSVGString() const;
};

// Identity held by every unit that includes these declarations.
inline constexpr _MATRIXDOUBLE kIdentityMatrix{};

// An integer size: an SVG document's size, and the sizes of the image renderer's requests.
struct _SIZE_INT {
  int32_t width = 0;
  int32_t height = 0;

  _SIZE_INT() = default;
  _SIZE_INT(int32_t width, int32_t height) : width(width), height(height) {}

  // The renderer's build only, from here on.
  // {"width": w, "height": h}
  Json::Value ToJson() const;
  // Reads "width" and "height" with JsonCpp's integer conversion; a member that is not
  // an integer in range throws CommonError* (kCommonStatusInvalidParameter).
  void FromJson(const Json::Value& value);
  // Wire form: width then height, each 4 bytes little-endian.
  static constexpr size_t SerializeSize() { return 8; }
  // Appends the 8 bytes to out.
  void Serialize(std::vector<uint8_t>& out) const;
  // Reads the first 8 bytes of in; false, and nothing changed, when in is shorter.
  bool DeSerialize(std::span<const uint8_t> in);
};

namespace brivex::util::math {

// Bounds of the cubic Bezier p0 (start), p1, p2 (controls), p3 (end), taken from 41
// samples t = 0, 0.025, ... so the box can fall short of extremes between samples.
_RECTDOUBLE BezierCurveBoundingRect(const _POINTDOUBLE& p0, const _POINTDOUBLE& p1, const _POINTDOUBLE& p2,
                                    const _POINTDOUBLE& p3);
// Intersection of the unbounded lines a1-a2 and b1-b2; parallel lines give (0, 0) and false.
bool PointIntersection(_POINTDOUBLE a1, _POINTDOUBLE a2, _POINTDOUBLE b1, _POINTDOUBLE b2, _POINTDOUBLE& out);
// Componentwise mean; an empty list gives non-finite values.
_POINTDOUBLE PointAverage(const std::vector<_POINTDOUBLE>& points);
// Direction in degrees of the least-squares line through the points, oriented from the
// first point towards the last: X fits y over x, Y fits x over y. Fewer than two points
// give 0.
double LeastSquaresSlopeX(const std::vector<_POINTDOUBLE>& points);
double LeastSquaresSlopeY(const std::vector<_POINTDOUBLE>& points);
// Angle in degrees of the direction from q to p (yDown: the y axis points down).
double LineAngle(_POINTDOUBLE p, _POINTDOUBLE q, bool yDown);
double LineLength(_POINTDOUBLE p, _POINTDOUBLE q);
_POINTDOUBLE PointOnCircle(double radius, double degrees, _POINTDOUBLE centre, bool yDown);
// The point at distance length from `from` towards `to`.
_POINTDOUBLE AdjustLineLength(_POINTDOUBLE from, _POINTDOUBLE to, double length, bool yDown);
_POINTDOUBLE Abs(_POINTDOUBLE p);
// A value between low and high from rand(), negated at random.
double randDoubleBetween(double low, double high);

}  // namespace brivex::util::math
