// The expansion operations: merging sums and scaling, with zero components dropped so that
// the largest component decides the sign.
#include "Expansion.h"

#include <cmath>

namespace polygon::exact {

namespace {

// Appends a nonzero component.
inline void KeepNonzero(double value, double* h, int& length) {
  if (value != 0) h[length++] = value;
}

}  // namespace

int ExpansionSum(const double* e, int eLength, const double* f, int fLength, double* h) {
  // Merge the components by magnitude, then sweep the running sum through them; every
  // rounding error that falls out is a component of the result, smallest first.
  int ei = 0;
  int fi = 0;
  const auto takeNext = [&]() {
    if (fi >= fLength || (ei < eLength && std::fabs(e[ei]) < std::fabs(f[fi]))) return e[ei++];
    return f[fi++];
  };
  int length = 0;
  double running = takeNext();
  while (ei < eLength || fi < fLength) {
    double sum, error;
    TwoSum(running, takeNext(), sum, error);
    KeepNonzero(error, h, length);
    running = sum;
  }
  if (running != 0 || length == 0) h[length++] = running;
  return length;
}

int ScaleExpansion(const double* e, int eLength, double b, double* h) {
  int length = 0;
  double running, error;
  TwoProduct(e[0], b, running, error);
  KeepNonzero(error, h, length);
  for (int i = 1; i < eLength; ++i) {
    double productHigh, productLow, sum;
    TwoProduct(e[i], b, productHigh, productLow);
    TwoSum(running, productLow, sum, error);
    KeepNonzero(error, h, length);
    FastTwoSum(productHigh, sum, running, error);
    KeepNonzero(error, h, length);
  }
  if (running != 0 || length == 0) h[length++] = running;
  return length;
}

void NegateExpansion(double* e, int length) {
  for (int i = 0; i < length; ++i) e[i] = -e[i];
}

double ExpansionEstimate(const double* e, int length) {
  double sum = 0;
  for (int i = 0; i < length; ++i) sum += e[i];
  return sum;
}

int ProductExpansion(double a, double b, double* h) {
  double product, error;
  TwoProduct(a, b, product, error);
  int length = 0;
  KeepNonzero(error, h, length);
  if (product != 0 || length == 0) h[length++] = product;
  return length;
}

int DifferenceExpansion(double a, double b, double* h) {
  double difference, error;
  TwoSum(a, -b, difference, error);
  int length = 0;
  KeepNonzero(error, h, length);
  if (difference != 0 || length == 0) h[length++] = difference;
  return length;
}

}  // namespace polygon::exact
