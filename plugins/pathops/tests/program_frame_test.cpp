// The program's frame: version switch, reading, unserved request cases, the answer's
// housekeeping fields and the exit status.
#include <gtest/gtest.h>

#include "PathOpsProgram.h"
#include "testkit/Frames.h"

namespace {

using pathops_test::Answer;
using pathops_test::Envelope;
using pathops_test::PathOpsProgram;

// Feeds the program raw bytes or whole envelopes and checks the outer protocol, not the path work.
// A run ends with status 0 when it has answered or had nothing to do, and with 5 when the answer
// carries an error. Even input that cannot be parsed gets a framed envelope back. Ids survive into
// the answer, while the user settings are removed from successful and refused requests alike.
TEST(PathOpsProgramFrame, VersionSwitchAnywhereAnswersSevenBytesWithoutReading) {
  const PathOpsProgram program;
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{"-v"}, {"--version"}, {"a", "b", "--version"}, {"x", "-v", "y"}}) {
    // The input is no valid request, so reading it would end in status 5; status 0 shows that the
    // switch was handled first.
    const Answer answer = program.RunBytes("not a frame at all", arguments);
    EXPECT_EQ(answer.run.exitStatus, 0);
    // The length is given because the text ends in a zero byte, which the plain string constructor
    // would drop: six characters and the zero make seven.
    EXPECT_EQ(answer.run.out, std::string("v3.0.0\0", 7)) << arguments.back();
  }
}

// Closing the input before the first byte is no error. Two bytes of a length are already a request
// cut short, which the next test expects to fail.
TEST(PathOpsProgramFrame, InputClosedWithoutAByteEndsQuietly) {
  const PathOpsProgram program;
  const Answer answer = program.RunBytes(std::string());
  EXPECT_EQ(answer.run.exitStatus, 0);
  EXPECT_EQ(answer.run.out, "");
}

TEST(PathOpsProgramFrame, UnreadableRequestsAreAnsweredWithAnError) {
  const PathOpsProgram program;
  // The first two rows try a length below and one above the accepted range. In the third the frame
  // is whole but its body is no message: every 0xff byte says that another byte follows, and none
  // does.
  const struct {
    std::string input;
    std::string error;
  } cases[] = {
      {testkit::LengthPrefix(-1) + "abcd", "frame length out of range"},
      {testkit::LengthPrefix(0x7FFFFFFF) + "abcd", "frame length out of range"},
      {testkit::Frame("\xff\xff\xff"), "outMessage.ParseFromArray FAILED"},
      // Requests cut short: in the length, and in the body.
      {std::string("\x05\0", 2), "outMessage.ParseFromArray FAILED"},
      {testkit::LengthPrefix(32) + "abc", "outMessage.ParseFromArray FAILED"},
      {testkit::Frame("abcdef").substr(0, 7), "outMessage.ParseFromArray FAILED"},
  };
  for (const auto& c : cases) {
    const Answer answer = program.RunBytes(c.input);
    EXPECT_EQ(answer.run.exitStatus, 5);
    ASSERT_TRUE(answer.envelope.has_value());
    EXPECT_EQ(answer.envelope->response_error(), c.error);
    // Nothing could be parsed, so there is no request to hand back, unlike in the refusals below.
    EXPECT_EQ(answer.envelope->request_case(), Envelope::REQUEST_NOT_SET);
  }
}

TEST(PathOpsProgramFrame, UnservedRequestCasesAreRefused) {
  const PathOpsProgram program;
  // The first envelope is left without a request member, so it covers the unset case; the other
  // six each select a member that the program does not serve.
  std::vector<Envelope> requests(7);
  requests[1].mutable_request_meta_data();
  requests[2].mutable_request_path_transform()->set_path("M 0 0 L 1 1");
  requests[3].mutable_request_path_get_bounds()->set_path("M 0 0 L 1 1");
  requests[4].mutable_request_path_operation_weld_simple();
  requests[5].mutable_request_path_operation_slice_simple();
  requests[6].mutable_request_path_operation_update_path_points();
  for (size_t i = 0; i < requests.size(); ++i) {
    Envelope request = requests[i];
    // A different guid for each request shows that the refusal still carries the id of the request
    // it answers.
    request.set_message_guid("guid-" + std::to_string(i));
    request.mutable_user_settings()->set_settings10(pathops_test::TestKeyBase64());
    const Answer answer = program.Run(request);
    EXPECT_EQ(answer.run.exitStatus, 5) << i;
    ASSERT_TRUE(answer.envelope.has_value()) << i;
    EXPECT_EQ(answer.envelope->response_error(), "lMessage.request_case INVALID") << i;
    EXPECT_EQ(answer.envelope->message_guid(), "guid-" + std::to_string(i));
    EXPECT_FALSE(answer.envelope->has_user_settings()) << i;
    // The request member the program refused stays beside the error.
    EXPECT_EQ(answer.envelope->request_case(), request.request_case()) << i;
  }
}

TEST(PathOpsProgramFrame, AnswerKeepsIdsAndStampsTheHandlingTime) {
  const PathOpsProgram program;
  Envelope request;
  request.set_message_guid("the-guid");
  // No marker is created here, so the log id only has to travel back and no log is written.
  request.set_log_id("the-log");
  // This is a setting other than the key: the settings are dropped as a whole, not just the member
  // that holds the key.
  request.mutable_user_settings()->set_settings1("other setting");
  request.mutable_request_path_operation_get_path_direction()->set_path("M 0 0 L 0 10 L 10 10 L 10 0 Z");
  const Answer answer = program.Run(request);
  EXPECT_EQ(answer.run.exitStatus, 0);
  ASSERT_TRUE(answer.envelope.has_value());
  EXPECT_EQ(answer.envelope->message_guid(), "the-guid");
  EXPECT_EQ(answer.envelope->log_id(), "the-log");
  EXPECT_FALSE(answer.envelope->has_user_settings());
  EXPECT_GE(answer.envelope->processing_time(), 0);
  // The bounds are wide because the time differs from run to run; they only rule out negative and
  // absurd values.
  EXPECT_LT(answer.envelope->processing_time(), 60000);
  EXPECT_TRUE(answer.envelope->response_path_operation_get_path_direction().clockwise());
}

}  // namespace
