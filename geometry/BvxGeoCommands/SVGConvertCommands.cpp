// The SVG conversion commands: an SVG document into Canvas JSON, and its path elements into
// path data in one common coordinate space, one path per line or all on one line.
#include <limits>
#include <variant>

#include "BvxGeoCommands/CanvasJSON.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/DocumentCommands.h"
#include "BvxGeoCommands/NestedRun.h"
#include "BvxSVG/Parser.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx::command_groups {

namespace {

using svg::Element;
using Environment = Element::Environment;

// Built during this file's static initialisation and read when a configuration is first requested,
// so those functions must not be called from another file's static initialisers.
const std::string svgPayloadHelp = "An SVG payload";

// The root of the document, or the parser's error as the command's error.
Element::SVG parsedDocument(const std::string& text) {
  svg::Parser::Result parsed = svg::Parser::parse(text);
  if (const auto* error = std::get_if<svg::Parser::Error>(&parsed)) {
    // Throwing here means callers only ever continue with a parsed root, and print nothing for a
    // document that failed.
    throw CommandError(std::string(svg::Parser::errorName(*error)));
  }
  return std::get<Element::SVG>(std::move(parsed));
}

struct SVGConvertCanvas final : ParsableCommand {
  std::string svg;
  bool pretty = false;

  void run() override {
    const Element::SVG root = parsedDocument(svg);
    printTakenLine(canvas_json::canvasDocumentText(root, 0, pretty));
  }
};

// The viewport a document is drawn into: the one given, or the root's own width and height
// in user units, percentages taken of its view box. A percentage with no view box to take
// it of gives the unit viewport.
Environment::Viewport rootViewport(const Element::SVG& root,
                                   const std::optional<Rectangle>& given) {
  // A given viewport wins outright, including its origin, and the root's width and height are then
  // not looked at.
  if (given) return {given->minX(), given->minY(), given->width(), given->height()};
  const auto isPercent = [](const svg::Length& length) {
    const auto* relative = std::get_if<svg::Length::Relative>(&length.value());
    return relative != nullptr && relative->unit == svg::Length::RelativeUnit::percent;
  };
  // One percentage is enough: width 100% and height 200 without a view box give 0,0,1,1, and the
  // 200 is dropped.
  if ((isPercent(root.width) || isPercent(root.height)) && !root.viewBox) return {0, 0, 1, 1};
  // Past the return above, a missing view box means neither side is a percentage, so NaN fills a
  // slot that no percentage has to be taken of.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double boxWidth = root.viewBox ? root.viewBox->width : nan;
  const double boxHeight = root.viewBox ? root.viewBox->height : nan;
  // Font-relative lengths on the root are measured against the default font size, since no other
  // font size is consulted here.
  const double fontSize = svg::FontSize::defaultSizeInUserUnits;
  const double xHeight = fontSize * svg::FontSize::defaultExsPerEm;
  // The two conversions differ only in the side a percentage refers to. With a 200 by 100 view
  // box, 50% is 100 for the width and 50 for the height, before the division below.
  const svg::Length::Conversion horizontal{svg::Length::PercentRelative::viewportWidth, boxWidth,
                                           boxHeight, fontSize, xHeight};
  const svg::Length::Conversion vertical{svg::Length::PercentRelative::viewportHeight, boxWidth,
                                         boxHeight, fontSize, xHeight};
  // The origin is 0,0 even when the view box starts elsewhere; only its size is used in this
  // function.
  return {0, 0, root.width.inUserUnits(horizontal) / svg::Length::pixelsPerUserUnit,
          root.height.inUserUnits(vertical) / svg::Length::pixelsPerUserUnit};
}

Transform geometryTransform(const svg::Transform& transform) {
  const svg::Transform::Matrix m = transform.asMatrix();
  // The matrix's e and f are the translation and land in the tx and ty places.
  return {m.a, m.b, m.c, m.d, m.e, m.f};
}

struct SVGConvertMultiPath final : ParsableCommand {
  std::string svg;
  std::optional<Rectangle> viewport;
  bool user = false;

  void run() override {
    const Element::SVG root = parsedDocument(svg);
    const Environment environment = Environment::withViewport(rootViewport(root, viewport));
    Element(root).traverse(environment, [&](const Element& element, const Environment& own) {
      const Element::Path* path = element.as<Element::Path>();
      // Elements that are not paths are passed over, so a document without any prints nothing.
      if (path == nullptr) return;
      // The viewport goes into the environment in both cases; the flag only chooses which
      // transform is read from it.
      const svg::Transform& transform = user ? own.userSpaceTransform : own.transform();
      printLine(svgPathData(
          pathFromSVGPathData(path->d.view()).transformed(geometryTransform(transform))));
    });
  }
};

// Runs the multi-path command on the same arguments, captures its output and joins the lines into
// one, so both commands share a single conversion.
struct SVGConvertPath final : ParsableCommand {
  std::string svg;
  std::optional<Rectangle> viewport;
  bool user = false;

  void run() override {
    // The arguments are rebuilt as command-line text, so an option added to
    // pathConversionArguments must be forwarded here too.
    std::vector<std::string> arguments{"svg-convert-multi-path"};
    if (viewport) {
      arguments.push_back("--viewport");
      arguments.push_back(argumentText(*viewport));
    }
    if (user) arguments.push_back("--user");
    // Ends the options, so that a payload starting with a dash is still taken as the positional
    // argument.
    arguments.push_back("--");
    arguments.push_back(svg);
    std::optional<std::string> lines = runNested(std::move(arguments));
    // With no captured text there is nothing to join, and not even an empty line is printed.
    if (!lines) return;
    for (char& c : *lines) {
      // Each character is replaced one for one, so the length stays the same and neighbouring
      // paths remain separated by a space.
      if (c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f') c = ' ';
    }
    printLine(*lines);
  }
};

// The options svg-convert-path and svg-convert-multi-path share.
template <class C>
std::vector<ArgumentDeclaration> pathConversionArguments() {
  // C must have members svg, viewport and user, as the declarations point into the struct itself.
  return {positional(&C::svg, "svg", svgPayloadHelp),
          option(&C::viewport, "viewport", longName,
                 "Viewport to use instead of the SVG x,y,width,height arguments, of the form "
                 "\"x,y,width,height\""),
          flag(&C::user, "user", longName,
               "Ignore the viewport indicated by the SVG, emitting path data in SVG user "
               "coordinates")};
}

}  // namespace

// Gives other files access to a command whose struct is hidden here; the reference stays valid
// because the object is static.
const CommandConfiguration& svgConvertCanvasConfiguration() {
  static const CommandConfiguration configuration =
      subcommand<SVGConvertCanvas>("SVGConvertCanvas", "Convert an SVG payload to canvas JSON data",
                                   {positional(&SVGConvertCanvas::svg, "svg", svgPayloadHelp),
                                    flag(&SVGConvertCanvas::pretty, "pretty", shortAndLongName('p'),
                                         "Print JSON output in a human-readable way")});
  return configuration;
}

const CommandConfiguration& svgConvertPathConfiguration() {
  static const CommandConfiguration configuration = subcommand<SVGConvertPath>(
      "SVGConvertPath",
      "Convert an SVG payload to path data, transformed to a common coordinate space",
      pathConversionArguments<SVGConvertPath>());
  return configuration;
}

// SVGConvertPath::run starts this command by its spelled-out name, so a rename has to be made
// there as well.
const CommandConfiguration& svgConvertMultiPathConfiguration() {
  static const CommandConfiguration configuration = subcommand<SVGConvertMultiPath>(
      "SVGConvertMultiPath",
      "Convert an SVG payload to multi-path data, with each path on its own line, transformed "
      "to a common coordinate space",
      pathConversionArguments<SVGConvertMultiPath>());
  return configuration;
}

}  // namespace bvx::command_groups
