// bvxgeo-server: the geometry engine as a child process; see ServerShells.h.
#include <string>
#include <vector>

#include "BvxGeoCommands/Commands.h"
#include "server/ServerShells.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return bvx::Commands::main(bvx::server::serverConfiguration(), arguments);
}
