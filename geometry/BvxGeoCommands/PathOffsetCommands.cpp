// The offset commands: one path, or several merged or each by itself, grown or shrunk by a
// uniform distance with the chosen join.
#include <string>
#include <vector>

#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/RunChecks.h"
#include "BvxPath/PathOffset.h"

namespace bvx::command_groups {

namespace {

constexpr const char* deltaHelp = "Amount to offset (or inset) the path by";

// The join names come from the format of the join's argument type, so this help needs no list of
// its own to keep in step.
std::string joinHelp() {
  return helpEndingInFormat<Contour::Join>(
      "Join type to use to connect path segments that are separated after offset, one of ");
}

struct PathOffset final : ParsableCommand {
  double delta = 0;
  Contour::Join join = Contour::Join::bevel;
  Path path;

  static const CommandConfiguration& configuration() {
    // The positionals are read in this order: distance, join, path. None is marked optional, so
    // the initial values above are not advertised as defaults.
    static const CommandConfiguration configuration = subcommand<PathOffset>(
        "PathOffset", "Offset a path by a uniform distance to form another path",
        {positional(&PathOffset::delta, "delta", deltaHelp),
         positional(&PathOffset::join, "join", joinHelp()),
         positional(&PathOffset::path, "path", helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  // An offset by a distance that is no finite number has no outline to give.
  void run() override {
    // Must precede the offset, so that neither NaN nor an infinity enters the geometry. Zero and
    // negative distances are finite and go through.
    requireFinite(delta, "delta");
    printLine(argumentText(offset(path, delta, join)));
  }
};

struct PathMultiOffset final : ParsableCommand {
  double delta = 0;
  Contour::Join join = Contour::Join::bevel;
  std::vector<Path> paths;
  // Decides both the grouping and the number of lines: three paths give three lines when set and
  // one line when not.
  bool separate = false;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathMultiOffset>(
        "PathMultiOffset", "Offset one or more paths by a uniform distance to form another path",
        {positional(&PathMultiOffset::delta, "delta", deltaHelp),
         positional(&PathMultiOffset::join, "join", joinHelp()),
         positionalList(&PathMultiOffset::paths, "paths",
                        helpEndingInFormat<Path>("One or more paths, as ")),
         flag(&PathMultiOffset::separate, "separate", shortAndLongName('s'),
              "Offset input paths separately with each resulting offset path on its own line")});
    return configuration;
  }
  void run() override {
    requireFinite(delta, "delta");
    if (separate) {
      // Each path is offset without regard to the others, and the lines follow the input order.
      // Lines are printed as they are made, so a failure at a later path comes after the earlier
      // ones were printed.
      for (const Path& path : paths) printLine(argumentText(offset(path, delta, join)));
    } else {
      // The paths become one path before the offset, which therefore works on all their contours
      // together.
      printLine(argumentText(offset(Path::fromPaths(paths), delta, join)));
    }
  }
};

}  // namespace

Group pathOffsetCommands() {
  return {
      &PathOffset::configuration(),       // path-offset
      &PathMultiOffset::configuration(),  // path-multi-offset
  };
}

}  // namespace bvx::command_groups
