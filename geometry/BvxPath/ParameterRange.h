// A closed interval lower ... upper of curve parameters. Its bounds must be ordered numbers:
// a range built from NaN or reversed bounds is a caller's mistake and is refused.
#pragma once

namespace bvx {

class ParameterRange {
 public:
  // Throws PreconditionError unless lower <= upper (so neither bound is NaN).
  ParameterRange(double lower, double upper);

  double lower() const { return mLower; }
  double upper() const { return mUpper; }
  bool contains(double value) const { return mLower <= value && value <= mUpper; }

  friend bool operator==(const ParameterRange&, const ParameterRange&) = default;

 private:
  double mLower;
  double mUpper;
};

}  // namespace bvx
