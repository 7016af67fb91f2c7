// Every program a newcomer runs from tools/ answers --help with its usage on standard
// output and status 0, so that asking is never mistaken for a failure.
#include <gtest/gtest.h>

#include <string>

#include "testkit/ProgramRun.h"

namespace {

struct HelpCase {
  std::string program;  // under the build's bin/ folder, or a path from it
  std::string usageStart;
};

TEST(ToolHelp, EveryToolAnswersItsUsageWithStatusZero) {
  const HelpCase cases[] = {
      {"bridge-probe", "usage: bridge-probe "},          {"bvxgeo-cli", "OVERVIEW: "},
      {"bvxgeo-probe", "usage: bvxgeo-probe "},          {"fake-machine", "usage: fake-machine "},
      {"localdata-client", "usage: localdata-client "},  {"pathops-client", "usage: pathops-client "},
      {"svg-parse-dump", "usage: svg-parse-dump "},      {"util-echo", "usage: util-echo "},
      {"../fuzz/pathops_engine_fuzz_replay", "usage: "},
  };
  for (const HelpCase& c : cases) {
    testkit::ProgramRun run;
    run.path = testkit::ProgramPath(c.program);
    run.arguments = {"--help"};
    const testkit::ProgramResult result = testkit::RunProgram(run);
    EXPECT_EQ(result.exitStatus, 0) << c.program << "\n" << result.err;
    EXPECT_EQ(result.out.rfind(c.usageStart, 0), 0u) << c.program << " wrote:\n" << result.out;
  }
}

}  // namespace
