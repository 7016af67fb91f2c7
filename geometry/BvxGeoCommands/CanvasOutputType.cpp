// The host's output types and the machine tools: many tools share one output type on the
// way out, and each output type comes back as the first tool of its family.
#include <array>
#include <utility>

#include "BvxGeoCommands/CanvasJSON.h"

namespace bvx::canvas_json {

namespace {

// Ties output types to their host texts and to tools, both ways. One table serves both text
// lookups, so a type's text always leads back to that type, while the tool mappings are two
// separate switches that have to be kept in step by hand. The exact tool is lost on a round trip:
// rollingBlade goes out as CUT and comes back as dragKnife.
constexpr std::array<std::pair<OutputType, std::string_view>, 9> outputTypeTexts{{
    {OutputType::cut, "CUT"},
    {OutputType::draw, "DRAW"},
    {OutputType::score, "SCORE"},
    {OutputType::perfBasic, "PERF_BASIC"},
    {OutputType::debossFine, "DEBOSS_FINE"},
    {OutputType::wave, "WAVE"},
    {OutputType::engrave, "ENGRAVE"},
    {OutputType::corvel, "CORVEL"},
    {OutputType::autoCutoff, "AUTO_CUTOFF"},
}};

}  // namespace

std::string_view outputTypeText(OutputType type) {
  for (const auto& [value, text] : outputTypeTexts) {
    if (value == type) return text;
  }
  return {};
}

// The match is exact and case-sensitive: "CUT" gives cut, "cut" gives none. That is why layerTool
// upper-cases the node's text before asking.
std::optional<OutputType> outputTypeNamed(std::string_view text) {
  for (const auto& [value, name] : outputTypeTexts) {
    if (name == text) return value;
  }
  return std::nullopt;
}

OutputType outputTypeOf(svg::Tool tool) {
  using svg::Tool;
  switch (tool) {
    case Tool::dragKnife:
    case Tool::rollingBlade:
    case Tool::tangentialBlade:
    case Tool::deepCutBlade: return OutputType::cut;
    case Tool::pen: return OutputType::draw;
    case Tool::scoringStylus:
    case Tool::scoringWheel:
    case Tool::doubleScoringWheel: return OutputType::score;
    case Tool::perforationWheel: return OutputType::perfBasic;
    case Tool::debossingTip: return OutputType::debossFine;
    case Tool::waveWheel: return OutputType::wave;
    case Tool::engraver: return OutputType::engrave;
    case Tool::corvelFineTip:
    case Tool::corvelRegularTip:
    case Tool::corvelBoldTip: return OutputType::corvel;
    case Tool::autoCutoffBlade: return OutputType::autoCutoff;
  }
  // Reached only by a value that no case lists; with no default label, compilers can warn when a
  // new tool is left out.
  return OutputType::cut;
}

// Each tool returned here must map back to the same type in outputTypeOf, or a canvas that is read
// and written again would change its layerOutputType. For example, corvel gives corvelFineTip,
// which gives corvel.
svg::Tool toolFor(OutputType type) {
  using svg::Tool;
  switch (type) {
    case OutputType::cut: return Tool::dragKnife;
    case OutputType::draw: return Tool::pen;
    case OutputType::score: return Tool::scoringStylus;
    case OutputType::perfBasic: return Tool::perforationWheel;
    case OutputType::debossFine: return Tool::debossingTip;
    case OutputType::wave: return Tool::waveWheel;
    case OutputType::engrave: return Tool::engraver;
    case OutputType::corvel: return Tool::corvelFineTip;
    case OutputType::autoCutoff: return Tool::autoCutoffBlade;
  }
  return Tool::dragKnife;
}

}  // namespace bvx::canvas_json
