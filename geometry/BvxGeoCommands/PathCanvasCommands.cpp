// Paths as Canvas JSON: the SVG document of the path (or paths) made by path-convert-svg
// (path-multi-convert-svg), then converted by svg-convert-canvas, whose output is printed
// unchanged. The two documents differ, and so do the canvases: darkgray on lightgray for
// one path, black outlines without fill for several.
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/DocumentCommands.h"
#include "BvxGeoCommands/NestedRun.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx::command_groups {

namespace {

void printCanvasOfDocument(std::vector<std::string> documentCommand, bool pretty) {
  const std::optional<std::string> document = runNested(std::move(documentCommand));
  if (!document) return;
  std::vector<std::string> conversion{"svg-convert-canvas"};
  if (pretty) conversion.push_back("-p");
  conversion.push_back("--");
  conversion.push_back(*document);
  runNestedAndPrint(std::move(conversion));
}

struct PathConvertCanvas final : ParsableCommand {
  Path path;
  bool pretty = false;

  void run() override {
    printCanvasOfDocument({"path-convert-svg", "--", svgPathData(path)}, pretty);
  }
};

struct PathMultiConvertCanvas final : ParsableCommand {
  std::vector<Path> paths;
  bool pretty = false;

  void run() override {
    std::vector<std::string> documentCommand{"path-multi-convert-svg", "--"};
    for (const Path& path : paths) documentCommand.push_back(svgPathData(path));
    printCanvasOfDocument(std::move(documentCommand), pretty);
  }
};

}  // namespace

const CommandConfiguration& pathConvertCanvasConfiguration() {
  static const CommandConfiguration configuration = subcommand<PathConvertCanvas>(
      "PathConvertCanvas", "Convert path data into a CanvasJSON payload",
      {positional(&PathConvertCanvas::path, "path",
                  helpEndingInFormat<Path>("Path of interest as ")),
       flag(&PathConvertCanvas::pretty, "pretty", shortAndLongName('p'),
            "Format JSON output in a human-readable way")});
  return configuration;
}

const CommandConfiguration& pathMultiConvertCanvasConfiguration() {
  static const CommandConfiguration configuration = subcommand<PathMultiConvertCanvas>(
      "PathMultiConvertCanvas", "Convert several paths into a canvas JSON payload",
      {positionalList(&PathMultiConvertCanvas::paths, "paths",
                      helpEndingInFormat<Path>("One or more paths, as ")),
       flag(&PathMultiConvertCanvas::pretty, "pretty", shortAndLongName('p'),
            "Print JSON output in a human-readable way")});
  return configuration;
}

}  // namespace bvx::command_groups
