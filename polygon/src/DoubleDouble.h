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

// How the exact product of two doubles is found: by splitting (any machine), or by one fused
// multiply-add where the processor has it. Both give the same exact error, so the same
// bits in every result.
struct SplitProduct {
  static void Of(double a, double b, double& product, double& error) { exact::TwoProduct(a, b, product, error); }
};

#if defined(__GNUC__) && defined(__x86_64__)
// Where the processor fuses a multiply and an add, an exact product is two operations
// instead of seventeen: used by functions built for it ([[gnu::target("fma")]]), called
// where ProcessorFuses().
struct FusedProduct {
  [[gnu::always_inline]] static void Of(double a, double b, double& product, double& error) {
    product = a * b;
    error = __builtin_fma(a, b, -product);
  }
};

inline bool ProcessorFuses() {
  static const bool fuses = __builtin_cpu_supports("fma");
  return fuses;
}
#endif

// (Always inlined, so that inside a function built for the fused multiply-add the product
// is the instruction, not a call.)
template <class Product>
[[gnu::always_inline]] inline DoubleDouble Times(const DoubleDouble& a, const DoubleDouble& b) {
  double product, error;
  Product::Of(a.hi, b.hi, product, error);
  return Normalized(product, error + (a.hi * b.lo + a.lo * b.hi));
}

template <class Product>
[[gnu::always_inline]] inline DoubleDouble Over(const DoubleDouble& a, const DoubleDouble& b) {
  const double first = a.hi / b.hi;
  const DoubleDouble remainder = a - Times<Product>(DoubleDouble{first, 0}, b);
  return Normalized(first, remainder.hi / b.hi);
}

inline DoubleDouble operator*(const DoubleDouble& a, const DoubleDouble& b) { return Times<SplitProduct>(a, b); }

inline DoubleDouble operator/(const DoubleDouble& a, const DoubleDouble& b) { return Over<SplitProduct>(a, b); }

inline DoubleDouble FromDouble(double value) { return {value, 0}; }

}  // namespace polygon
