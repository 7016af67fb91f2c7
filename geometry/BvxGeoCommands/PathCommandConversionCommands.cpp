// The command-set conversion commands: a path's data rewritten with fewer kinds of SVG
// path commands, one line each.
#include <string>

#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"

namespace bvx::command_groups {

namespace {

const std::string& pathHelp() {
  static const std::string help =
      "Path of interest as " + std::string(ArgumentResultConvertable<Path>::format());
  return help;
}

struct PathCommandConvertMLQCZ final : ParsableCommand {
  Path path;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathCommandConvertMLQCZ>(
        "PathCommandConvertMLQCZ",
        "Convert path data to path data containing only M,L,Q,C,Z commands",
        {positional(&PathCommandConvertMLQCZ::path, "path", pathHelp())});
    return configuration;
  }
  void run() override { printLine(argumentText(path)); }
};

}  // namespace

Group pathCommandConversionCommands() { return {&PathCommandConvertMLQCZ::configuration()}; }

}  // namespace bvx::command_groups
