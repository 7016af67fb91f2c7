// The font-weight presentation attribute. A weight stays the keyword it was read as: "bold"
// and "700" are different values; "bolder" and "lighter" are not read.
#pragma once

#include <array>
#include <string_view>

#include "BvxSVG/Keywords.h"

namespace bvx::svg {

enum class FontWeight { normal, bold, w100, w200, w300, w400, w500, w600, w700, w800, w900 };

template <>
struct KeywordTexts<FontWeight> {
  static constexpr std::array<std::string_view, 11> texts{
      "normal", "bold", "100", "200", "300", "400", "500", "600", "700", "800", "900"};
};

}  // namespace bvx::svg
