// The command-set conversion commands: a path's data rewritten with fewer kinds of SVG
// path commands, one line each.
#include <string>

#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/FlatteningBudget.h"
#include "BvxSVGPath/SVGPathData.h"
#include "BvxSVGPath/SVGPathDebug.h"

namespace bvx::command_groups {

namespace {

// The three differ only in their texts and the writer.
template <std::string (*write)(const Path&)>
struct CommandSetConversion : ParsableCommand {
  Path path;

  static const CommandConfiguration& declared(std::string_view typeName, std::string abstract) {
    static const CommandConfiguration configuration = subcommand<CommandSetConversion>(
        typeName, std::move(abstract),
        {positional(&CommandSetConversion::path, "path",
                    helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  void run() override { printLine(write(path)); }
};

std::string quadraticAndCubicData(const Path& path) { return svgPathData(path); }

// Straight segments only: a flattening, held to the point budget.
std::string straightData(const Path& path) {
  requirePolylinesWithinBudget(path, defaultFlatness, fixedFlatnessRemedy);
  return svgPolylinePathData(path);
}

}  // namespace

Group pathCommandConversionCommands() {
  return {
      &CommandSetConversion<quadraticAndCubicData>::declared(
          "PathCommandConvertMLQCZ",  // path-command-convert-mlqcz
          "Convert path data to path data containing only M,L,Q,C,Z commands"),
      &CommandSetConversion<svgLineCubicPathData>::declared(
          "PathCommandConvertMLCZ",  // path-command-convert-mlcz
          "Convert path data to path data containing only M,L,C,Z commands"),
      &CommandSetConversion<straightData>::declared(
          "PathCommandConvertML",  // path-command-convert-ml
          "Convert path data to path data containing only M,L commands"),
  };
}

}  // namespace bvx::command_groups
