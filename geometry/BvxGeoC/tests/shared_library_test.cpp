// libBvxGeoC.so as built: its dynamic symbol table holds the six functions and nothing
// else of the engine, the schema or the libraries linked into it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "testkit/ProgramRun.h"

namespace {

TEST(SharedLibrary, ExportsExactlyTheSixFunctions) {
  testkit::ProgramRun run;
  run.path = "/usr/bin/nm";
  run.arguments = {"-D", "--defined-only", BVXGEOC_LIBRARY_PATH};
  const testkit::ProgramResult result = testkit::RunProgram(run);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  std::set<std::string> names;
  std::istringstream lines(result.out);
  std::string address, kind, name;
  while (lines >> address >> kind >> name) {
    EXPECT_EQ(kind, "T") << name;
    names.insert(name);
  }
  EXPECT_EQ(names, (std::set<std::string>{
                       "BvxGeoExecuteCommand", "BvxGeoExecuteCommandWithAllocatedResult",
                       "BvxGeoDeallocateExecuteCommandResult", "BvxGeoExecuteProtobufCommand",
                       "BvxGeoExecuteProtobufCommandWithAllocatedResponse",
                       "BvxGeoDeallocateExecuteProtobufCommandResponse"}));
}

}  // namespace
