// Adaptive exact orientation: the filter of the classic robust-predicates scheme (inline,
// in the header), then an exact sum of the determinant's six products as a
// floating-point expansion.
#include "ExactPredicates.h"

#include <cmath>

namespace {

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// a * b == hi + lo exactly (the fused multiply-add yields the product's rounding error).
void TwoProduct(double a, double b, double& hi, double& lo) {
  hi = a * b;
  lo = std::fma(a, b, -hi);
}

// a + b == sum + error exactly.
void TwoSum(double a, double b, double& sum, double& error) {
  sum = a + b;
  const double bVirtual = sum - a;
  const double aVirtual = sum - bVirtual;
  error = (a - aVirtual) + (b - bVirtual);
}

// Adds b to the nonoverlapping expansion e[0..n) (increasing magnitude) in place,
// dropping zero components; returns the new length (at most n + 1).
int GrowExpansion(double* e, int n, double b) {
  double q = b;
  int length = 0;
  for (int i = 0; i < n; ++i) {
    double sum, error;
    TwoSum(q, e[i], sum, error);
    q = sum;
    if (error != 0) e[length++] = error;
  }
  if (q != 0) e[length++] = q;
  return length;
}

}  // namespace

int ExactOrient2D(double ax, double ay, double bx, double by, double cx, double cy) {
  // (a - c) x (b - c) = ax*by - ay*bx + bx*cy - by*cx + cx*ay - cy*ax
  const double factors[6][2] = {{ax, by}, {-ay, bx}, {bx, cy}, {-by, cx}, {cx, ay}, {-cy, ax}};
  double expansion[13];
  int length = 0;
  for (const auto& f : factors) {
    double hi, lo;
    TwoProduct(f[0], f[1], hi, lo);
    length = GrowExpansion(expansion, length, lo);
    length = GrowExpansion(expansion, length, hi);
  }
  return length == 0 ? 0 : Sign(expansion[length - 1]);
}
