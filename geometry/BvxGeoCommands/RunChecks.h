// Refusals of a run whose numbers would make its result meaningless. The argument reader
// takes "nan" and "inf" as numbers; where an operation cannot give them a meaning, the run
// fails with a message naming the argument instead of printing a result nobody can use.
#pragma once

#include <cmath>
#include <string_view>

#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/NumberText.h"

namespace bvx::command_groups {

inline void requireFinite(double value, std::string_view name) {
  if (!std::isfinite(value)) {
    throw PreconditionError(std::string(name) + " must be a finite number, got " +
                            plainNumberText(value));
  }
}

// Bounds of an interval must compare with each other: anything but NaN.
inline void requireOrderable(double value, std::string_view name) {
  if (std::isnan(value)) throw PreconditionError(std::string(name) + " must be a number, got nan");
}

}  // namespace bvx::command_groups
