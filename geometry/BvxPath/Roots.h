// The real roots of a polynomial of degree at most three: a fixed-capacity, random-access
// collection of up to three doubles, unsorted, in the order the closed-form solver finds them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "BvxPath/Curve.h"
#include "BvxPrimitive/Hash.h"

namespace bvx {

class Curve::Roots {
 public:
  using value_type = double;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;

  // Packs the present values, in argument order; the unused slots hold NaN.
  Roots(std::optional<double> a = std::nullopt, std::optional<double> b = std::nullopt,
        std::optional<double> c = std::nullopt);

  int startIndex() const { return 0; }
  int endIndex() const { return mEndIndex; }
  int count() const { return mEndIndex; }
  bool isEmpty() const { return mEndIndex == 0; }

  // Indices 0 to 2 always read their slot (NaN beyond the roots); any other index throws
  // PreconditionError "Index out of bounds".
  double operator[](int index) const;
  // Index arithmetic that must stay within startIndex ... endIndex, else PreconditionError.
  int indexBefore(int index) const;
  int indexAfter(int index) const;
  int index(int index, int offsetBy) const;
  int distance(int from, int to) const;

  // Iterates the roots present, startIndex to endIndex.
  const double* begin() const { return mSlots; }
  const double* end() const { return mSlots + mEndIndex; }

  // Exact on every slot, so NaN slots make two values unequal.
  friend bool operator==(const Roots& lhs, const Roots& rhs);
  void hashInto(Hasher& hasher) const;

 private:
  double mSlots[3];
  int mEndIndex = 0;
};

// Curve::polynomialRoots without the collection: the roots, in the same order, written to
// `out` (room for three); answers how many. For the measures that solve many small
// polynomials, such as every curve's extrema for its box.
std::size_t polynomialRootsInto(double constantTerm, double linearTerm, double quadraticTerm,
                                double cubicTerm, double absoluteTolerance, double* out);

// polynomialRootsInto with a zero cubic term, and with zero cubic and quadratic terms:
// the same roots. Each caller that knows its degree gets its own tests of the terms, so
// that a box's quadratics and an extrema search's lines do not share, and mispredict,
// one test of which degree came.
std::size_t quadraticRootsInto(double constantTerm, double linearTerm, double quadraticTerm,
                               double absoluteTolerance, double* out);
std::size_t linearRootsInto(double constantTerm, double linearTerm, double absoluteTolerance,
                            double* out);

}  // namespace bvx

template <>
struct std::hash<bvx::Curve::Roots> : bvx::Hash {};
