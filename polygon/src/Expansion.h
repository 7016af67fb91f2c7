// Exact arithmetic on floating-point expansions: a number held as a sum of doubles whose
// components do not overlap, ordered from the smallest magnitude to the largest, so that
// the sign of the number is the sign of its last component. The building blocks are the
// error-free transformations of round-to-nearest arithmetic: the sum and the product of two
// doubles written exactly as the rounded result plus its rounding error (Knuth's two-sum,
// Dekker's product by Veltkamp splitting, as Shewchuk assembles them into expansions).
// They hold while nothing overflows or underflows: the coordinates the sweep accepts keep
// every product of three well inside the range.
#pragma once

namespace polygon::exact {

// sum + error == a + b exactly.
inline void TwoSum(double a, double b, double& sum, double& error) {
  sum = a + b;
  const double bPart = sum - a;
  const double aPart = sum - bPart;
  error = (a - aPart) + (b - bPart);
}

// The same, when |a| >= |b| (or a is zero).
inline void FastTwoSum(double a, double b, double& sum, double& error) {
  sum = a + b;
  error = b - (sum - a);
}

// a == high + low, each with at most 26 significant bits, so that their products are exact.
inline void Split(double a, double& high, double& low) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double c = kSplitter * a;
  const double big = c - a;
  high = c - big;
  low = a - high;
}

// product + error == a * b exactly.
inline void TwoProduct(double a, double b, double& product, double& error) {
  product = a * b;
  double aHigh, aLow, bHigh, bLow;
  Split(a, aHigh, aLow);
  Split(b, bHigh, bLow);
  const double error1 = product - aHigh * bHigh;
  const double error2 = error1 - aLow * bHigh;
  const double error3 = error2 - aHigh * bLow;
  error = aLow * bLow - error3;
}

// h = e + f; h has room for eLength + fLength components. Returns h's length (at least 1);
// zero components are left out.
int ExpansionSum(const double* e, int eLength, const double* f, int fLength, double* h);

// h = e * b; h has room for 2 * eLength components. Returns h's length (at least 1).
int ScaleExpansion(const double* e, int eLength, double b, double* h);

// h = -e, in place.
void NegateExpansion(double* e, int length);

// The sign of an expansion: that of its largest component.
inline int ExpansionSign(const double* e, int length) {
  const double last = e[length - 1];
  return (last > 0) - (last < 0);
}

// The expansion's value rounded to a double (within one rounding of the exact value).
double ExpansionEstimate(const double* e, int length);

// a * b as an expansion of up to two components; returns its length.
int ProductExpansion(double a, double b, double* h);

// a - b as an expansion of up to two components; returns its length.
int DifferenceExpansion(double a, double b, double* h);

}  // namespace polygon::exact
