// Runs the bvxgeo-cli program with the arguments, as a person or a script does.
#pragma once

#include <string>
#include <vector>

#include "testkit/ProgramRun.h"

inline testkit::ProgramResult runCli(std::vector<std::string> arguments) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("bvxgeo-cli");
  run.arguments = std::move(arguments);
  return testkit::RunProgram(run);
}
