// The canvas conversion commands: a Canvas JSON document rebuilt as an SVG document sized
// to its paths, and the path data of that document, on one line or one path per line.
#include "BvxGeoCommands/CanvasJSON.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/DocumentCommands.h"
#include "BvxGeoCommands/NestedRun.h"
#include "BvxSVG/Schema.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx::command_groups {

namespace {

using canvas_json::JSON;
using svg::Element;

// The parsed document; only an array or an object is a JSON document here.
JSON parsedJSON(const std::string& text) {
  JSON document;
  try {
    document = JSON::parse(text);
  } catch (const JSON::parse_error& error) {
    throw CommandError(std::string("The canvas is not JSON: ") + error.what());
  }
  if (!document.is_array() && !document.is_object()) {
    throw CommandError("The canvas is not JSON: its top level is neither an array nor an object");
  }
  return document;
}

const JSON& emptyObject() {
  static const JSON empty = JSON::object();
  return empty;
}

// The first element of an array of objects; anything else holds no canvas. Values are
// handed on by reference: copying a deeply nested value would recurse as deep as it goes.
const JSON& canvasObject(const JSON& document) {
  if (!document.is_array() || document.empty()) return emptyObject();
  for (const JSON& element : document) {
    if (!element.is_object()) return emptyObject();
  }
  return document.front();
}

const JSON& objectMember(const JSON& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_object()) return emptyObject();
  return *found;
}

// The bounds of the element's paths where the document places them, measured by
// svg-convert-path on the element alone; none after relaying that run's failure.
std::optional<Rectangle> measuredBounds(const Element& element) {
  const std::string document =
      "<svg xmlns=\"" + std::string(svg::Schema::svgNamespaceURI) + "\" xmlns:brivex=\"" +
      std::string(svg::Schema::brivexSVGNamespaceURI) + "\">" + element.serialize() + "</svg>";
  const std::optional<std::string> pathData = runNested({"svg-convert-path", "--", document});
  if (!pathData) return std::nullopt;
  return pathFromSVGPathData(*pathData).bounds();
}

struct CanvasConvertSVG final : ParsableCommand {
  std::string canvas;

  void run() override {
    const JSON document = parsedJSON(canvas);
    const JSON& canvasJSON = canvasObject(document);
    const Element element = canvas_json::elementFromCanvasNode(
        objectMember(canvasJSON, "imageModel"), objectMember(canvasJSON, "imageLayerData"));
    const std::optional<Rectangle> bounds = measuredBounds(element);
    if (!bounds) return;

    Element::SVG root;
    root.viewBox = svg::ViewBox{bounds->minX(), bounds->minY(), bounds->width(), bounds->height()};
    root.x = svg::Length::user(0);
    root.y = svg::Length::user(0);
    // User units are points; the document states its size in inches.
    root.width = svg::Length::absolute(bounds->width() / svg::Length::pointsPerInch,
                                       svg::Length::AbsoluteUnit::inches);
    root.height = svg::Length::absolute(bounds->height() / svg::Length::pointsPerInch,
                                        svg::Length::AbsoluteUnit::inches);
    root.elements = svg::ElementList{element};
    printLine(root.serialize());
  }
};

// The SVG document of the canvas, then the path data the second command makes of it in the
// document's user coordinates.
template <const char* pathCommand>
struct CanvasConvertToPaths final : ParsableCommand {
  std::string canvas;

  void run() override {
    const std::optional<std::string> document = runNested({"canvas-convert-svg", "--", canvas});
    if (!document) return;
    runNestedAndPrint({pathCommand, "--user", "--", *document});
  }
};

constexpr char svgConvertPath[] = "svg-convert-path";
constexpr char svgConvertMultiPath[] = "svg-convert-multi-path";

template <class C>
CommandConfiguration canvasCommand(std::string_view typeName, std::string abstract,
                                   std::string canvasHelp) {
  return subcommand<C>(typeName, std::move(abstract),
                       {positional(&C::canvas, "canvas", std::move(canvasHelp))});
}

}  // namespace

const CommandConfiguration& canvasConvertSVGConfiguration() {
  static const CommandConfiguration configuration = canvasCommand<CanvasConvertSVG>(
      "CanvasConvertSVG", "Convert a canvas to an SVG", "A CanvasJSON payload");
  return configuration;
}

const CommandConfiguration& canvasConvertPathConfiguration() {
  static const CommandConfiguration configuration =
      canvasCommand<CanvasConvertToPaths<svgConvertPath>>(
          "CanvasConvertPath", "Convert a canvas to a path", "A Canvas JSON payload");
  return configuration;
}

const CommandConfiguration& canvasConvertMultiPathConfiguration() {
  static const CommandConfiguration configuration =
      canvasCommand<CanvasConvertToPaths<svgConvertMultiPath>>(
          "CanvasConvertMultiPath", "Convert a canvas to a path", "A Canvas JSON payload");
  return configuration;
}

}  // namespace bvx::command_groups
