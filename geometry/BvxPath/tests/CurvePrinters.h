// GoogleTest printers and small builders shared by the curve tests.
#pragma once

#include <ostream>
#include <random>

#include "BvxPath/Curve.h"
#include "BvxPrimitive/ValueText.h"

namespace bvx {

// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the types they print.
inline void PrintTo(const Point& point, std::ostream* out) { *out << description(point); }

inline void PrintTo(const Vector& vector, std::ostream* out) { *out << description(vector); }

// Both control slots are printed even when unset, so a straight line reads p0 -> none -> none ->
// p1 and the degree shows in the failure message.
inline void PrintTo(const Curve& curve, std::ostream* out) {
  PrintTo(curve.p0, out);
  for (const std::optional<Point>& control : {curve.c0, curve.c1}) {
    *out << " -> ";
    if (control) {
      PrintTo(*control, out);
    } else {
      *out << "none";
    }
  }
  *out << " -> ";
  PrintTo(curve.p1, out);
}

inline void PrintTo(const Intersection& hit, std::ostream* out) {
  *out << "{t " << hit.t << ", u " << hit.u << '}';
}

inline void PrintTo(const Curve::CanonicalType& type, std::ostream* out) {
  *out << "case " << static_cast<int>(type.kind()) << " (" << type.t() << ", " << type.u() << ')';
}

// Points with coordinates drawn uniformly from [-scale, scale].
class RandomPoints {
 public:
  RandomPoints(unsigned seed, double scale) : mEngine(seed), mCoordinate(-scale, scale) {}
  // Braces evaluate left to right, so x is drawn before y.
  Point next() { return {mCoordinate(mEngine), mCoordinate(mEngine)}; }
  // Draws from [0, 1) with the same engine as the points, so adding a call shifts every point
  // drawn after it.
  double unit() { return std::uniform_real_distribution<double>(0, 1)(mEngine); }
  Curve cubic() { return Curve(next(), next(), next(), next()); }
  Curve quadratic() { return Curve(next(), next(), next()); }
  Curve line() { return Curve(next(), next()); }

 private:
  std::mt19937_64 mEngine;
  std::uniform_real_distribution<double> mCoordinate;
};

}  // namespace bvx
