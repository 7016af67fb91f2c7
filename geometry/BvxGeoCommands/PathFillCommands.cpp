// The fill commands: the region of a path filled with a tiled content path, or with one of
// the built-in line patterns, half a kerf clear of the region's edge.
#include <string>

#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/RunChecks.h"
#include "BvxPath/PatternFill.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx::command_groups {

namespace {

constexpr const char* kerfHelpOpening =
    "Area around the edges of the filled region to leave empty. Half the kerf value will be ";

struct PathFill final : ParsableCommand {
  Path path;
  std::string contentPathData;
  double kerf = 0;
  bool mirror = false;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathFill>(
        "PathFill", "Fills the contained region of a path with another path, tiling if necessary",
        {positional(&PathFill::path, "path", helpEndingInFormat<Path>("Path of interest, as ")),
         positional(&PathFill::contentPathData, "contentPathData",
                    "Path data defining the content that will be tiled and clipped to create the "
                    "fill"),
         option(&PathFill::kerf, "kerf", shortAndLongName('k'),
                std::string(kerfHelpOpening) + "clear on each side of the region edge"),
         option(&PathFill::mirror, "mirror", shortAndLongName('m'),
                "Whether to flip the content path across the horizontal and vertical axes each "
                "time a tile is created, allowing the left & right edges and top & bottom edges "
                "of each tile to meet")});
    return configuration;
  }
  // The content is read as it comes: text that is no path data fills with what it holds.
  // A kerf that is no finite number leaves no region to fill.
  void run() override {
    requireFinite(kerf, "kerf");
    printLine(argumentText(fill(path, pathFromSVGPathData(contentPathData), kerf, mirror)));
  }
};

struct PathPatternFill final : ParsableCommand {
  Path path;
  Pattern pattern = Pattern::horizontalLines;
  double kerf = 1;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathPatternFill>(
        "PathPatternFill",
        "Fills the contained region of a path with another path, tiling if necessary",
        {positional(&PathPatternFill::path, "path",
                    helpEndingInFormat<Path>("Path of interest, as ")),
         option(&PathPatternFill::pattern, "pattern", shortAndLongName('p'),
                helpEndingInFormat<Pattern>("Pattern to use to create the fill, one of ")),
         option(&PathPatternFill::kerf, "kerf", shortAndLongName('k'),
                std::string(kerfHelpOpening) + "cleared on each side of the region edge")});
    return configuration;
  }
  void run() override {
    requireFinite(kerf, "kerf");
    printLine(argumentText(fill(path, pattern, kerf)));
  }
};

}  // namespace

Group pathFillCommands() {
  return {
      &PathFill::configuration(),         // path-fill
      &PathPatternFill::configuration(),  // path-pattern-fill
  };
}

}  // namespace bvx::command_groups
