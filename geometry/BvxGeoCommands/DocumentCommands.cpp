// The thirteen document commands (canvas JSON, SVG documents, layouts, compositions and
// schemas) hold their places in the table by name and abstract. Until their work lands,
// every run of one fails with a run error instead of printing a result; whatever words
// they are given are taken, so a caller always meets that one failure.
#include <deque>

#include "BvxGeoCommands/CommandGroups.h"

namespace bvx::command_groups {

namespace {

struct UnavailableCommand final : ParsableCommand {
  std::vector<std::string> words;

  void run() override { throw CommandError("This command is not available in this build"); }
};

const CommandConfiguration& unavailable(std::string_view typeName, std::string abstract) {
  // Each configuration lives as long as the table that points at it.
  static std::deque<CommandConfiguration> configurations;
  CommandConfiguration& configuration = configurations.emplace_back(subcommand<UnavailableCommand>(
      typeName, std::move(abstract),
      {positionalList(&UnavailableCommand::words, "words", "").hidden().optional()}));
  return configuration;
}

}  // namespace

Group documentCommands() {
  static const Group group = {
      &unavailable("PathConvertCanvas", "Convert path data into a CanvasJSON payload"),
      &unavailable("PathMultiConvertCanvas", "Convert several paths into a canvas JSON payload"),
      &unavailable("CompositionLayout", "Compose path data on mats and output as an SVG payload"),
      &unavailable("LayoutPaths",
                   "Lays a collection of paths out into a region according to a strategy, with "
                   "laid-out paths emitted each on its own line"),
      &unavailable("CanvasImageDownload", "This command is disabled on this platform"),
      &unavailable("CanvasConvertSVG", "Convert a canvas to an SVG"),
      &unavailable("CanvasConvertPath", "Convert a canvas to a path"),
      &unavailable("CanvasConvertMultiPath", "Convert a canvas to a path"),
      &unavailable("SVGEmitXMLSchema", "Emit the Brivex SVG XML Schema"),
      &unavailable("SVGValidate", "Validate an SVG payload against the Brivex SVG XML Schema"),
      &unavailable("SVGConvertCanvas", "Convert an SVG payload to canvas JSON data"),
      &unavailable("SVGConvertPath",
                   "Convert an SVG payload to path data, transformed to a common coordinate "
                   "space"),
      &unavailable("SVGConvertMultiPath",
                   "Convert an SVG payload to multi-path data, with each path on its own line, "
                   "transformed to a common coordinate space"),
  };
  return group;
}

}  // namespace bvx::command_groups
