// The font-style presentation attribute.
#pragma once

#include <array>
#include <string_view>

#include "BvxSVG/Keywords.h"

namespace bvx::svg {

// Each enumerator's number picks its text below, so new styles go at the same place in both.
enum class FontStyle { normal, italic, oblique };

template <>
struct KeywordTexts<FontStyle> {
  static constexpr std::array<std::string_view, 3> texts{"normal", "italic", "oblique"};
};

}  // namespace bvx::svg
