// The font-stretch presentation attribute.
#pragma once

#include <array>
#include <string_view>

#include "BvxSVG/Keywords.h"

namespace bvx::svg {

// The enumerators index the texts below, so both lists must keep one order. Since normal comes
// first, comparing enumerators does not compare widths.
enum class FontStretch {
  normal,
  ultraCondensed,
  extraCondensed,
  condensed,
  semiCondensed,
  semiExpanded,
  expanded,
  extraExpanded,
  ultraExpanded
};

template <>
struct KeywordTexts<FontStretch> {
  // A text's position here becomes the enumerator's value when a keyword is read.
  static constexpr std::array<std::string_view, 9> texts{
      "normal",        "ultra-condensed", "extra-condensed", "condensed",     "semi-condensed",
      "semi-expanded", "expanded",        "extra-expanded",  "ultra-expanded"};
};

}  // namespace bvx::svg
