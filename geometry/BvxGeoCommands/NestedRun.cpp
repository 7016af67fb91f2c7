// Nested command runs: what the inner run printed is handed on without a terminator, so
// its own line feeds are the only ones.
#include "BvxGeoCommands/NestedRun.h"

#include "BvxGeoCommands/Commands.h"

namespace bvx::command_groups {

std::optional<std::string> runNested(std::vector<std::string> arguments) {
  Commands::Result result = Commands::execute(std::move(arguments));
  if (!result.error.empty()) {
    Commands::errorStream().print(result.error, "");
    return std::nullopt;
  }
  return std::move(result.output);
}

void runNestedAndPrint(std::vector<std::string> arguments) {
  if (const std::optional<std::string> output = runNested(std::move(arguments))) {
    Commands::outputStream().print(*output, "");
  }
}

}  // namespace bvx::command_groups
