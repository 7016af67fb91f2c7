// Double-double numbers: a value held as an unevaluated sum hi + lo with |lo| at most half
// an ulp of hi, about 106 bits. Used where a result is rounded to a double at the end and
// should be the double nearest the exact value: the crossing points and the x of an edge at
// a scanline.
#pragma once

#include "Expansion.h"

namespace polygon {

struct DoubleDouble {
  double hi = 0;
  double lo = 0;
};

inline DoubleDouble Normalized(double hi, double lo) {
  DoubleDouble r;
  exact::FastTwoSum(hi, lo, r.hi, r.lo);
  return r;
}

// a - b, exactly.
inline DoubleDouble DifferenceOf(double a, double b) {
  DoubleDouble r;
  exact::TwoSum(a, -b, r.hi, r.lo);
  return r;
}

inline DoubleDouble operator+(const DoubleDouble& a, const DoubleDouble& b) {
  double sum, error;
  exact::TwoSum(a.hi, b.hi, sum, error);
  return Normalized(sum, error + (a.lo + b.lo));
}

inline DoubleDouble operator-(const DoubleDouble& a) { return {-a.hi, -a.lo}; }

inline DoubleDouble operator-(const DoubleDouble& a, const DoubleDouble& b) { return a + (-b); }

inline DoubleDouble operator*(const DoubleDouble& a, const DoubleDouble& b) {
  double product, error;
  exact::TwoProduct(a.hi, b.hi, product, error);
  return Normalized(product, error + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble operator/(const DoubleDouble& a, const DoubleDouble& b) {
  const double first = a.hi / b.hi;
  const DoubleDouble remainder = a - DoubleDouble{first, 0} * b;
  return Normalized(first, remainder.hi / b.hi);
}

inline DoubleDouble FromDouble(double value) { return {value, 0}; }

}  // namespace polygon
