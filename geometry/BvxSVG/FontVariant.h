// The font-variant presentation attribute.
#pragma once

#include <array>
#include <string_view>

#include "BvxSVG/Keywords.h"

namespace bvx::svg {

// The number of a case is its index in the texts: smallCaps is 1, written "small-caps".
enum class FontVariant { normal, smallCaps };

template <>
struct KeywordTexts<FontVariant> {
  static constexpr std::array<std::string_view, 2> texts{"normal", "small-caps"};
};

}  // namespace bvx::svg
