// The machine tool that cuts, draws, scores or embosses an element: the extension attribute
// "brivex:tool" on svg, group, path and text elements. Its text is the case name in lower
// case with "_" before each inner capital.
#pragma once

#include <array>
#include <string_view>

#include "BvxSVG/Keywords.h"

namespace bvx::svg {

// clang-format off
enum class Tool {
  dragKnife, rollingBlade, tangentialBlade, deepCutBlade, pen, scoringStylus, scoringWheel,
  doubleScoringWheel, perforationWheel, debossingTip, waveWheel, engraver, corvelFineTip,
  corvelRegularTip, corvelBoldTip, autoCutoffBlade
};
// clang-format on

template <>
struct KeywordTexts<Tool> {
  // clang-format off
  static constexpr std::array<std::string_view, 16> texts{
      "drag_knife", "rolling_blade", "tangential_blade", "deep_cut_blade", "pen",
      "scoring_stylus", "scoring_wheel", "double_scoring_wheel", "perforation_wheel",
      "debossing_tip", "wave_wheel", "engraver", "corvel_fine_tip", "corvel_regular_tip",
      "corvel_bold_tip", "auto_cutoff_blade"};
  // clang-format on
};

}  // namespace bvx::svg
