// The typed errors of the geometry engine. Library code runs inside the host's process,
// so a broken precondition is thrown to the caller instead of stopping the process.
#pragma once

#include <stdexcept>
#include <string>

namespace bvx {

// A caller broke a documented precondition: an index out of range, a non-finite number
// where a finite one is required, a number too large for the integer it must become.
class PreconditionError : public std::logic_error {
 public:
  explicit PreconditionError(const std::string& message) : std::logic_error(message) {}
};

// An operation would do more work than the engine allows one operation: its input is
// refused as a whole instead of being worked on for minutes.
class WorkLimitError : public std::runtime_error {
 public:
  explicit WorkLimitError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace bvx
