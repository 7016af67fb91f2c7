// The shipped local-data program carries no test seam: no setting of the environment can
// make it fail, fill, end or stall its writes, since neither the names of the seams'
// settings nor the code that reads them are in it. The program's target is the same in
// every build (the release build's too) and never links the seams; test builds only add
// the program with test seams beside it, which shows that the search finds the names
// where they are.
#include <gtest/gtest.h>

#include "LocalDataSession.h"
#include "TestSeams.h"
#include "testkit/ProgramRun.h"

namespace localdata_test {
namespace {

TEST(LocalDataShippedProgram, HoldsNoTestSeam) {
  const std::string shipped = ReadFile(testkit::ProgramPath("BrivexPluginLocalData"));
  const std::string seamed = ReadFile(testkit::ProgramPath("BrivexPluginLocalDataWithSeams"));
  ASSERT_FALSE(shipped.empty());
  ASSERT_FALSE(seamed.empty());
  for (const char* name : {kDiskFaultVariable, kSeamSignalsVariable, kPauseVariable, kLockWaitVariable,
                           "InstallTestSeams", "disk step %lu", "waiting for another session"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(seamed.find(name), std::string::npos);
    EXPECT_EQ(shipped.find(name), std::string::npos);
  }
  EXPECT_EQ(shipped.find("BRIVEX_LOCALDATA_"), std::string::npos);
}

}  // namespace
}  // namespace localdata_test
