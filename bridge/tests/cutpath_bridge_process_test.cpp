// Cut-path planning through the device-bridge program, as the host asks for it: the
// draw vectors of a device path (method action 32) and the mat-cut plan (method action
// 34), the plan compared with golden replies kept as text.
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "BridgeChild.h"
#include "DrawVectorText.h"

namespace nb = NativeModel::Bridge;

namespace {

nb::PBCommonBridge FromTextFile(const std::string& name) {
  std::ifstream in(std::string(BRIDGE_TEST_DATA_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  nb::PBCommonBridge message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text.str(), &message)) << name;
  return message;
}

class CutPathThroughTheBridge : public ::testing::Test {
 protected:
  nb::PBCommonBridge Ask(const nb::PBCommonBridge& request) {
    bridge.Send(request);
    auto reply = bridge.NextReply();
    if (!reply) ADD_FAILURE() << "no reply";
    return reply.value_or(nb::PBCommonBridge());
  }

  void TearDown() override {
    nb::PBCommonBridge stop;
    stop.set_method_action(nb::STOP_BRIDGE_MA);
    bridge.Send(stop);
    EXPECT_EQ(bridge.WaitForExit(), 0);
  }

  // The reply to a request kept in the data folder against its golden reply; the plan's
  // id is random.
  void ExpectGoldenPlan(const std::string& fixture) {
    nb::PBCommonBridge reply = Ask(FromTextFile(fixture + "_request.textproto"));
    EXPECT_EQ(reply.matcut_execution_plan().id().size(), 8u);
    reply.mutable_matcut_execution_plan()->clear_id();
    const nb::PBCommonBridge golden = FromTextFile(fixture + "_reply.textproto");
    std::string differences;
    google::protobuf::util::MessageDifferencer differencer;
    differencer.ReportDifferencesToString(&differences);
    EXPECT_TRUE(differencer.Compare(golden, reply)) << fixture << ":\n" << differences;
  }

  BridgeChild bridge;
};

}  // namespace

TEST_F(CutPathThroughTheBridge, DevicePathBecomesDrawVectorsAndTheirText) {
  nb::PBCommonBridge request;
  request.set_method_action(nb::DRAW_DEVICE_CUT_PATH_MA);
  request.mutable_device_path_payload()->set_path("M 10 20 L 30 20 Z");
  request.mutable_device_path_payload()->set_algorithm(nb::PTP_FORCE_USE_CURVES);
  const nb::PBCommonBridge reply = Ask(request);
  EXPECT_EQ(reply.method_action(), nb::DRAW_DEVICE_CUT_PATH_MA);
  EXPECT_EQ(VectorsText(reply.draw_vectors()), "M 10 20, L 10 20, L 30 20, L 10 20, M 10 20");
  EXPECT_EQ(reply.message(), " M 10 20 L 10 20 L 30 20 L 10 20 M 10 20");

  // The drag knife with the request's blade offset.
  request.mutable_device_path_payload()->set_path("M 0 0 L 10 0");
  request.mutable_device_path_payload()->set_algorithm(nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET);
  request.mutable_device_path_payload()->set_bladeoffset(2.0);
  EXPECT_EQ(Ask(request).message(), " M 2 0 L 12 0 M 12 0");
}

TEST_F(CutPathThroughTheBridge, MatPlanMatchesItsGoldenReply) { ExpectGoldenPlan("mat_plan"); }

TEST_F(CutPathThroughTheBridge, EncryptedPathWithoutKeyComesBackWithoutVectors) {
  ExpectGoldenPlan("mat_plan_encrypted");
}

TEST_F(CutPathThroughTheBridge, PlanRefusalsAndDefaults) {
  nb::PBCommonBridge request = FromTextFile("mat_plan_request.textproto");
  // A path text with a comma is refused by the preparation.
  request.mutable_mat_path_data()->mutable_image_data(2)->set_path_data("M 1,2 L 3 4");
  nb::PBCommonBridge reply = Ask(request);
  EXPECT_EQ(reply.result(), nb::kInvalidJSON);
  EXPECT_EQ(reply.mat_path_data().image_data_size(), 0);

  // A line type without a tool.
  request = FromTextFile("mat_plan_request.textproto");
  request.mutable_tool_info()->mutable_tools()->RemoveLast();
  EXPECT_EQ(Ask(request).result(), nb::kInvalidMaterialSetting);

  // Nothing but the action: an empty plan.
  request.Clear();
  request.set_method_action(nb::GENERATE_MATCUT_EXECUTION_PLAN_MA);
  reply = Ask(request);
  EXPECT_EQ(reply.result(), nb::kSuccess);
  EXPECT_EQ(reply.matcut_execution_plan().id().size(), 8u);
  EXPECT_EQ(reply.matcut_execution_plan().sorting_distances().move_distances_size(), 0);
}
