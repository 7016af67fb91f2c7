// Closed parameter ranges: the one check that keeps every range ordered.
#include "BvxPath/ParameterRange.h"

#include <string>

#include "BvxPrimitive/Error.h"

namespace bvx {

ParameterRange::ParameterRange(double lower, double upper) : mLower(lower), mUpper(upper) {
  if (!(lower <= upper)) {
    throw PreconditionError("Range requires lowerBound <= upperBound");
  }
}

}  // namespace bvx
