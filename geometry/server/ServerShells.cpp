// The root of the server program and the records of its two shells, which run without end
// until their input gives out.
#include "server/ServerShells.h"

#include <unistd.h>

#include "BvxGeoCommands/Commands.h"
#include "server/ProtobufLog.h"

namespace bvx::server {

namespace {

// Builds the server's command tree, whose two shells loop over standard input in their run()
// methods. The protobuf shell ends at a clean end of input or by an exception, the text shell by
// an exception from processCommand. The tree is built once, on the first call of
// serverConfiguration().
struct ProtobufShell final : ParsableCommand {
  void run() override {
    keepProtobufMessagesBounded();
    const int frames = reserveStandardOutputForFrames();
    while (processProtobufMessage(STDIN_FILENO, frames)) {
    }
  }
};

struct TextShell final : ParsableCommand {
  void run() override {
    while (true) processCommand(stdin);
  }
};

}  // namespace

const CommandConfiguration& serverConfiguration() {
  static const CommandConfiguration protobufShell = subcommand<ProtobufShell>(
      "ProtobufShell",
      "Process Protobuf encoded BvxGeoCLI commands from standard input serially until the "
      "program is killed",
      {});
  static const CommandConfiguration textShell = subcommand<TextShell>(
      "TextShell",
      "Process BvxGeoCLI commands from standard input serially until the program is killed", {});
  static const CommandConfiguration root = [] {
    CommandConfiguration configuration;
    configuration.commandName = "bvxgeo-server";
    configuration.abstract = "Brivex Geometry Command Execution Server";
    configuration.version = Commands::configuration().version;
    // The root keeps the addresses of the shells, so these are static too; plain locals would
    // leave it dangling once the function returns.
    configuration.subcommands = {&protobufShell, &textShell};
    configuration.defaultSubcommand = &protobufShell;
    return configuration;
  }();
  return root;
}

}  // namespace bvx::server
