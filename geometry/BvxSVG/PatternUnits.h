// The patternUnits and patternContentUnits attributes of a pattern. Unlike the other
// keyword attributes these match only as written: "userspaceonuse" is no pattern units.
#pragma once

#include <array>
#include <string_view>

#include "BvxSVG/Keywords.h"

namespace bvx::svg {

enum class PatternUnits { userSpaceOnUse, objectBoundingBox };

template <>
struct KeywordTexts<PatternUnits> {
  static constexpr std::array<std::string_view, 2> texts{"userSpaceOnUse", "objectBoundingBox"};
  static constexpr bool matchesTextAsWritten = true;
};

}  // namespace bvx::svg
