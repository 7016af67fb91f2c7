// Commands that are built from other commands run them inside their own run, through
// Commands::execute, which captures and restores the streams so that runs nest. An inner
// failure is not the outer command's error: its text is relayed on the error stream as it
// came back, nothing is printed on the output stream, and the outer run ends normally;
// callers recognise the failure by the error text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bvx::command_groups {

// The inner command line's output, or none after relaying its error text.
std::optional<std::string> runNested(std::vector<std::string> arguments);

// Runs the inner command line and prints its output unchanged, or relays its error text.
void runNestedAndPrint(std::vector<std::string> arguments);

}  // namespace bvx::command_groups
