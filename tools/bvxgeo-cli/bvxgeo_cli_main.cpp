// bvxgeo-cli: runs one command line of the geometry command set, printing its result to
// standard output; help and the version end with status 0, words it does not take with
// 64, a failed run with 1.
#include <string>
#include <vector>

#include "BvxGeoCommands/Commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return bvx::Commands::main(arguments);
}
