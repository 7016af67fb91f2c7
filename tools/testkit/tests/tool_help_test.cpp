// Every tool a newcomer runs, and the programs the host starts beside them, answer --help with
// their usage on standard output and status 0, so that asking is never mistaken for a failure
// (nor starts the bridge's main loop or waits for a request). The geometry server's help is
// tested with the server.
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
      {"bridge-probe", "usage: bridge-probe "},
      {"bvxgeo-cli", "OVERVIEW: "},
      {"bvxgeo-probe", "usage: bvxgeo-probe "},
      {"fake-machine", "usage: fake-machine "},
      {"localdata-client", "usage: localdata-client "},
      {"pathops-client", "usage: pathops-client "},
      {"svg-parse-dump", "usage: svg-parse-dump "},
      {"util-echo", "usage: util-echo "},
      {"judge-case", "usage: judge-case "},
      {"device-bridge", "usage: device-bridge "},
      {"BrivexPluginPathOperations", "usage: BrivexPluginPathOperations "},
      {"BrivexPluginLocalData", "usage: BrivexPluginLocalData "},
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
