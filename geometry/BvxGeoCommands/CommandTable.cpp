// The root of the geometry command line and its table of 93 subcommands. The order is part
// of the contract: the root's help lists them in it, and the command service numbers its
// command cases in it.
#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"

namespace bvx {

const CommandConfiguration& Commands::configuration() {
  static const CommandConfiguration root = [] {
    CommandConfiguration configuration;
    configuration.commandName = std::string(name);
    configuration.abstract = "Brivex Geometry Command Line Interface";
    configuration.version = std::string(version);
    using namespace command_groups;
    for (const Group& group :
         {curveCommands(), contourCommands(), pathStructureCommands(), pathClassificationCommands(),
          pathContainmentCommands(), pathOperationCommands(), pathOffsetCommands(),
          pathFillCommands(), pathTransformCommands(), pathCommandConversionCommands(),
          pathConversionCommands(), documentCommands()}) {
      configuration.subcommands.insert(configuration.subcommands.end(), group.begin(), group.end());
    }
    return configuration;
  }();
  return root;
}

}  // namespace bvx
