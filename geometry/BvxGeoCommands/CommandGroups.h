// The subcommands of the geometry command line, group by group, each list in its order in
// the root's table. The root (CommandTable.cpp) joins them in the order of the groups. Each
// group's table (in the file named below) gives every command's command-line name beside
// its handler, so that searching for the name the host sends ("path-union") finds it.
#pragma once

#include <vector>

#include "BvxGeoCommands/ArgumentParser.h"

namespace bvx::command_groups {

using Group = std::vector<const CommandConfiguration*>;

// The help of a point argument, alike in every group that takes one.
inline constexpr const char* pointHelp = "Point of interest, as \"x,y\"";

Group curveCommands();                  // CurveCommands.cpp
Group contourCommands();                // ContourCommands.cpp
Group pathStructureCommands();          // PathStructureCommands.cpp
Group pathClassificationCommands();     // PathClassificationCommands.cpp
Group pathContainmentCommands();        // PathContainmentCommands.cpp
Group pathOperationCommands();          // PathOperationCommands.cpp
Group pathOffsetCommands();             // PathOffsetCommands.cpp
Group pathFillCommands();               // PathFillCommands.cpp
Group pathTransformCommands();          // PathTransformCommands.cpp
Group pathCommandConversionCommands();  // PathCommandConversionCommands.cpp
Group pathConversionCommands();         // PathConversionCommands.cpp
Group documentCommands();               // DocumentCommands.cpp (one file per kind of document)

}  // namespace bvx::command_groups
