// The errors of the polygon boolean, typed so that a caller can turn each into its own.
#pragma once

#include <stdexcept>
#include <string>

namespace polygon {

class PolygonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The input cannot be worked on: a coordinate that is not finite or too large, a ring
// tagged with an operand that has no fill rule, no operand at all.
class PolygonInputError : public PolygonError {
 public:
  using PolygonError::PolygonError;
};

// The operation would take more work than the caller allows (BooleanLimits::maxWork).
class PolygonWorkLimitError : public PolygonError {
 public:
  using PolygonError::PolygonError;
};

// The sweep found its own state inconsistent: a fault of this library, reported rather
// than answered with a wrong result.
class PolygonInternalError : public PolygonError {
 public:
  using PolygonError::PolygonError;
};

}  // namespace polygon
