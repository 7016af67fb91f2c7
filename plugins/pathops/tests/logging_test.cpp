// The program's log and debug documents: only with a log id and the marker folder on
// the desktop, and never with the path key in them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PathOpsProgram.h"

namespace {

using pathops_test::Answer;
using pathops_test::Envelope;
using pathops_test::PathOpsProgram;
using pathops_test::TestKeyBase64;

using pathops_test::ReadAll;

// Each test gives the program a fresh home folder, runs it once or more, and then reads what it
// left on that desktop. The request is one small concentric fill that differs between runs only by
// its log id, so the id and the marker folder decide what gets written. The marker has to be made
// before the run that should log. File numbers start at zero in each test, because no two tests
// share a desktop.
Envelope FillRequestLoggedAs(const std::string& logId) {
  Envelope request;
  request.set_log_id(logId);
  request.mutable_user_settings()->set_settings10(TestKeyBase64());
  auto* fill = request.mutable_request_path_operation_do_vector_fill();
  auto* path = fill->add_paths_to_fill();
  path->set_path("M 0 0 L 100 0 L 100 100 L 0 100 Z");
  path->mutable_transform()->set_a(1);
  path->mutable_transform()->set_d(1);
  fill->mutable_vector_fill_data()->set_fill_type(NativePathOperation::CONCENTRIC_VFT);
  fill->mutable_vector_fill_data()->set_tool_width(1);
  fill->mutable_vector_fill_data()->set_density(50);
  return request;
}

// Two runs under one id show that earlier output is kept: the second run writes run-1_001.log and
// VectorFillResult1.svg beside the files numbered 0.
TEST(PathOpsLogging, MarkerAndLogIdGiveALogAndADebugDocumentWithoutTheKey) {
  const PathOpsProgram program;
  const std::filesystem::path marker = program.CreateMarker();
  ASSERT_EQ(program.Run(FillRequestLoggedAs("run-1")).run.exitStatus, 0);
  ASSERT_EQ(program.Run(FillRequestLoggedAs("run-1")).run.exitStatus, 0);

  // ReadAll gives an empty text for a missing file, and an empty text would pass the search for
  // the key. The searches for expected lines prove that there is a log to look through.
  const std::string log = ReadAll(marker / "Logs" / "run-1_000.log");
  EXPECT_NE(log.find("::MAIN() Starting"), std::string::npos);
  EXPECT_NE(log.find("--> VectorFill"), std::string::npos);
  EXPECT_NE(log.find("RESPONSE:\n"), std::string::npos);
  EXPECT_NE(log.find("::MAIN() Exiting With Status [0]"), std::string::npos);
  EXPECT_EQ(log.find(TestKeyBase64()), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(marker / "Logs" / "run-1_001.log"));

  const std::string document = ReadAll(marker / "Logs" / "PathOperation" / "VectorFillResult0.svg");
  // With a start position of 0, rfind can match only at the very beginning, so this checks the
  // prefix of the document.
  EXPECT_EQ(document.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg version=\"1.1\"", 0), 0u);
  // The request sets only a and d of the transform; the other four members are unset and appear as
  // zeros in the matrix.
  EXPECT_NE(document.find("\t<g style=\"display:none\" class=\"inGroupPathsRaw\">\n"
                          "\t\t<path fill-opacity=\"0.4\" fill=\"red\" transform=\"matrix(1,0,0,1,0,0)\" "
                          "d=\"M 0 0 L 100 0 L 100 100 L 0 100 Z\" /> \n\t</g>\n"),
            std::string::npos)
      << document;
  EXPECT_NE(document.find("class=\"lWeldResult\""), std::string::npos);
  // The ending is 8 characters long. The size test comes first because size() - 8 would wrap
  // around on a shorter text and substr would throw.
  EXPECT_TRUE(document.size() > 8 && document.substr(document.size() - 8) == "</svg> \n");
  EXPECT_TRUE(std::filesystem::exists(marker / "Logs" / "PathOperation" / "VectorFillResult1.svg"));
}

TEST(PathOpsLogging, FailedRunsLogTheErrorWithoutTheKey) {
  const PathOpsProgram program;
  const std::filesystem::path marker = program.CreateMarker();
  Envelope request;
  request.set_log_id("failing");
  request.mutable_user_settings()->set_settings10(TestKeyBase64());
  request.mutable_request_path_decrypt()->set_path_item("bm90IGFuIGVudmVsb3Bl");
  // The item cannot be decrypted with the test key, so the run ends with status 5. The log must
  // still be written, up to its exit line.
  const Answer answer = program.Run(request);
  EXPECT_EQ(answer.run.exitStatus, 5);
  const std::string log = ReadAll(marker / "Logs" / "failing_000.log");
  EXPECT_NE(log.find("EXCEPTION THROWN"), std::string::npos);
  EXPECT_NE(log.find("::MAIN() Exiting With Status [5]"), std::string::npos);
  EXPECT_EQ(log.find(TestKeyBase64()), std::string::npos);
}

TEST(PathOpsLogging, LogIdCannotLeadTheLogOutOfItsFolder) {
  const PathOpsProgram program;
  const std::filesystem::path marker = program.CreateMarker();
  // Joined to the Logs folder, this id would resolve to the desktop itself, and a log written
  // there would make the desktop count 2. The request is still served, so an awkward id does not
  // cost the host its answer.
  ASSERT_EQ(program.Run(FillRequestLoggedAs("../../escape")).run.exitStatus, 0);
  // The desktop holds the marker and nothing else; the log stays in Logs.
  size_t desktopEntries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(program.Desktop())) ++desktopEntries;
  EXPECT_EQ(desktopEntries, 1u);
  size_t logs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(marker / "Logs")) {
    // Logs also receives the PathOperation folder with the debug documents, so only entries with
    // the log extension are counted.
    if (entry.path().extension() == ".log") ++logs;
  }
  EXPECT_EQ(logs, 1u);
}

// Each half leaves out one of the two conditions. The run without a marker has to come first,
// since a marker stays on the desktop once made. The folders must be wholly empty, so not even a
// Logs folder may appear.
TEST(PathOpsLogging, NoLogWithoutLogIdOrWithoutMarker) {
  const PathOpsProgram program;
  ASSERT_EQ(program.Run(FillRequestLoggedAs("no-marker")).run.exitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_empty(program.Desktop()));

  const std::filesystem::path marker = program.CreateMarker();
  ASSERT_EQ(program.Run(FillRequestLoggedAs("")).run.exitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_empty(marker));
}

}  // namespace
