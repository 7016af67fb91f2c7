// composition-layout: paths placed on as many mats as they need, every mat cut from one
// template given in inches, printed as the composition's SVG document.
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/DocumentCommands.h"
#include "BvxGraphic/Composition.h"
#include "BvxSVGPath/SVGComposition.h"

namespace bvx::command_groups {

namespace {

// The command line speaks inches; mats and compositions measure in points.
constexpr double pointsPerInch = 72;

// Multiplies each edge by 72 and passes the four in the order minX, maxX, minY, maxY. They share
// one type, so a swapped pair would still compile and put the space on the wrong edge. The default
// margin's 1 and 0.5 inches become 72 and 36 points.
Inset inPoints(const Inset& inches) {
  return {inches.minX * pointsPerInch, inches.maxX * pointsPerInch, inches.minY * pointsPerInch,
          inches.maxY * pointsPerInch};
}

struct CompositionLayout final : ParsableCommand {
  // This size and the insets below stay in inches until run() converts them; the default 13 by 13
  // backing becomes 936 by 936 points there.
  Size backingSize{13, 13};
  Inset margin = Inset::fromEdges(1, 0.5, 1, 0.5);
  Inset border;
  Inset padding = Inset::fromEdges(0.25, 0.25, 0.25, 0.25);
  std::vector<Path> paths;

  void run() override {
    std::vector<Graphic> graphics;
    graphics.reserve(paths.size());
    // Path coordinates are not scaled: they count as points already, and only the template's sizes
    // go through the inch conversion.
    for (const Path& path : paths) graphics.emplace_back(PathGraphic(path, Transform::identity));
    const SimpleMat matTemplate = SimpleMat::withBackingSize(
        std::nullopt, Size{backingSize.width * pointsPerInch, backingSize.height * pointsPerInch},
        inPoints(margin), inPoints(border), inPoints(padding));
    // The graphics are moved in here and must not be read afterwards. An absent result means the
    // paths could not be placed, and the throw below then ends the run before anything is printed.
    const std::optional<SimpleComposition> composition =
        SimpleComposition::placing(std::move(graphics), {matTemplate});
    if (!composition) throw CommandError("couldNotPlace");
    printLine(svg(*composition));
  }
};

}  // namespace

const CommandConfiguration& compositionLayoutConfiguration() {
  static const CommandConfiguration configuration = subcommand<CompositionLayout>(
      "CompositionLayout", "Compose path data on mats and output as an SVG payload",
      {option(&CompositionLayout::backingSize, "backingSize", shortAndLongName('s'),
              "Template mat backing size in inches, as \"width,height\""),
       option(&CompositionLayout::margin, "margin", shortAndLongName('m'),
              "Distances from the mat backing edges to material edges, in inches"),
       option(&CompositionLayout::border, "border", shortAndLongName('b'),
              "Distances from the mat material edges to plot area edges, in inches"),
       option(&CompositionLayout::padding, "padding", shortAndLongName('p'),
              "Distances from the mat plot area edges to content area edges, in inches"),
       positionalList(&CompositionLayout::paths, "paths",
                      helpEndingInFormat<Path>("One or more paths, as "))});
  return configuration;
}

}  // namespace bvx::command_groups
