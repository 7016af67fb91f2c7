// The visibility presentation attribute: "visible" or "hidden" ("collapse" is not read).
#pragma once

#include <array>
#include <string_view>

#include "BvxSVG/Keywords.h"

namespace bvx::svg {

enum class Visibility { visible, hidden };

template <>
struct KeywordTexts<Visibility> {
  static constexpr std::array<std::string_view, 2> texts{"visible", "hidden"};
};

}  // namespace bvx::svg
