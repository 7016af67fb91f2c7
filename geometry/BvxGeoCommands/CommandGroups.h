// The subcommands of the geometry command line, group by group, each list in its order in
// the root's table. The root (CommandTable.cpp) joins them in the order of the groups.
#pragma once

#include <vector>

#include "BvxGeoCommands/ArgumentParser.h"

namespace bvx::command_groups {

using Group = std::vector<const CommandConfiguration*>;

// The help of a point argument, alike in every group that takes one.
inline constexpr const char* pointHelp = "Point of interest, as \"x,y\"";

Group curveCommands();                  // curve-value … curve-intersections
Group contourCommands();                // contour-curve-count … contour-intersections
Group pathStructureCommands();          // path-contour-count … path-intersections-self
Group pathClassificationCommands();     // path-classify, path-classification-violating-contours
Group pathContainmentCommands();        // path-contains … path-overlapping-pairs
Group pathOperationCommands();          // path-clip … path-slice
Group pathOffsetCommands();             // path-offset, path-multi-offset
Group pathFillCommands();               // path-fill, path-pattern-fill
Group pathTransformCommands();          // path-translate … path-transform
Group pathCommandConversionCommands();  // path-command-convert-mlqcz, -mlcz, -ml
Group pathConversionCommands();         // path-convert-polylines … path-multi-convert-svg
Group documentCommands();               // path-convert-canvas … svg-convert-multi-path

}  // namespace bvx::command_groups
