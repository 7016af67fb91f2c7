// Canvas JSON, the host's canvas document format, and its two directions: the writer that
// turns a parsed SVG element tree into a canvas object (CanvasJSONWriter.cpp), and the
// reader that turns one node object back into SVG groups and paths (CanvasJSONReader.cpp).
//
// A canvas document is a JSON array whose first element is the canvas object: "version",
// "savedOn", "imageId", "imageModel" (the node object of the root svg element) and
// "imageLayerData" (each LAYER node's path data, keyed by the node's id). Nodes are GROUP
// (svg and g elements), LAYER (path elements) and TEXT (text elements); definitions,
// patterns and images are written as empty objects. The reader knows GROUP and LAYER only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "BvxSVG/Element.h"
#include "BvxSVG/ElementEnvironment.h"
#include "BvxSVG/Tool.h"

namespace bvx::canvas_json {

using JSON = nlohmann::json;

// The error of a canvas the reader cannot rebuild; its case name is the text callers match.
inline constexpr std::string_view invalidCanvas = "invalidCanvas";
[[noreturn]] void failWithInvalidCanvas();

// The nodes the reader rebuilds reach no deeper than the SVG parser reads back, with one
// level to spare for the svg element the converted node is wrapped into.
inline constexpr int maximumNodeDepth = 255;

// What a layer is cut or drawn with, in the host's words.
enum class OutputType {
  cut,
  draw,
  score,
  perfBasic,
  debossFine,
  wave,
  engrave,
  corvel,
  autoCutoff
};
// "CUT", "DRAW", "SCORE", "PERF_BASIC", "DEBOSS_FINE", "WAVE", "ENGRAVE", "CORVEL",
// "AUTO_CUTOFF".
std::string_view outputTypeText(OutputType type);
OutputType outputTypeOf(svg::Tool tool);
// The type an upper-cased text names exactly, or none.
std::optional<OutputType> outputTypeNamed(std::string_view text);
// The one tool the reader gives each output type.
svg::Tool toolFor(OutputType type);

// --- Writer ------------------------------------------------------------------------------------
// The environment a conversion starts from: the unit viewport and the SVG defaults.
svg::Element::Environment rootEnvironment();
// "#RRGGBB" in upper-case hexadecimal digits.
std::string colorText(const svg::Color& color);
// The document text of a parsed document's root: the array holding its canvas object,
// compact or indented by two, as nlohmann's dump() writes it; every node gets a fresh
// upper-case UUID. Written as the tree is walked, never held as a JSON value. A number
// that is not finite has no JSON form: the run fails rather than write null.
std::string canvasDocumentText(const svg::Element::SVG& root, std::int64_t imageId, bool pretty);

// --- Reader ------------------------------------------------------------------------------------
// The group or path a node object stands for, its children converted in order; fails with
// invalidCanvas for anything it cannot rebuild, returning nothing half-made.
svg::Element elementFromCanvasNode(const JSON& node, const JSON& layerData);

}  // namespace bvx::canvas_json
