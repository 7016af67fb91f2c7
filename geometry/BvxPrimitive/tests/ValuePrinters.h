// GoogleTest printers that show value types in their descriptions on failure.
#pragma once

#include <ostream>

#include "BvxPrimitive/ValueText.h"

namespace bvx {

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the value types. Being inline, they can be included by several test sources of one
// program without duplicate definitions.
inline void PrintTo(const Point& value, std::ostream* out) { *out << description(value); }
inline void PrintTo(const Vector& value, std::ostream* out) { *out << description(value); }
inline void PrintTo(const Size& value, std::ostream* out) { *out << description(value); }
inline void PrintTo(const Rectangle& value, std::ostream* out) { *out << description(value); }
inline void PrintTo(const Inset& value, std::ostream* out) { *out << description(value); }
inline void PrintTo(const Transform& value, std::ostream* out) { *out << description(value); }

}  // namespace bvx
