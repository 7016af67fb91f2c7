// layout-paths: paths laid into a region by one of the layout strategies, around the corner
// copies of an optional fiducial. The laid-out paths come in the order they were given,
// then the fiducial copies, then (when asked for) the paths that found no place.
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/DocumentCommands.h"
#include "BvxLayout/Layout.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx::command_groups {

namespace {

struct LayoutPaths final : ParsableCommand {
  // A blank region is refused by the contour's text form, before any layout runs.
  Contour region;
  Layout::Strategy strategy = Layout::Strategy::identity;
  std::vector<Path> paths;
  Path fiducialPath;
  bool violations = false;

  void run() override {
    std::vector<PathGraphic> graphics;
    graphics.reserve(paths.size());
    for (const Path& path : paths) graphics.emplace_back(path, Transform::identity);
    std::optional<PathGraphic> fiducial;
    if (!fiducialPath.isEmpty()) fiducial.emplace(fiducialPath, Transform::identity);

    // Keyed by position in the list, so the maps give the input order.
    const Layout::GraphicPaths laidOut =
        Layout::layout(graphics, fiducial, region, strategy).paths(graphics, fiducial);
    for (const auto& [position, path] : laidOut.paths) printLine(svgPathData(path));
    for (const Path& path : laidOut.fiducials) printLine(svgPathData(path));
    if (!violations) return;
    printLine("Violations:");
    for (const auto& [position, path] : laidOut.violations) printLine(svgPathData(path));
  }
};

}  // namespace

const CommandConfiguration& layoutPathsConfiguration() {
  static const CommandConfiguration configuration = subcommand<LayoutPaths>(
      "LayoutPaths",
      "Lays a collection of paths out into a region according to a strategy, with laid-out "
      "paths emitted each on its own line",
      {positional(&LayoutPaths::region, "region",
                  helpEndingInFormat<Contour>(
                      "A closed contour representing the region into which the paths should be "
                      "fit, as ")),
       positional(&LayoutPaths::strategy, "strategy",
                  helpEndingInFormat<Layout::Strategy>(
                      "The strategy to employ to fit the paths into the region, one of ")),
       positionalList(&LayoutPaths::paths, "paths",
                      helpEndingInFormat<Path>("One or more paths, as ")),
       option(&LayoutPaths::fiducialPath, "fiducialPath", shortAndLongName('f'),
              helpEndingInFormat<Path>(
                  "A path describing fiducial marks that must be accomodated into the layout, "
                  "as ")),
       flag(&LayoutPaths::violations, "violations", shortAndLongName('v'),
            "Emit a violations section, denoted by 'Violations:', with paths that could not be "
            "fit into the region, each on its own line")});
  return configuration;
}

}  // namespace bvx::command_groups
