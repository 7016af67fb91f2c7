// A host request the manager serves itself whose machine command fails for good (the
// raw command's reply never comes, or comes short), against the fake machine on its
// pty: the channel stops the bridge, yet the host hears the failure as the answer to
// that request, and every later request is answered again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "HostCapture.h"
#include "base/BridgeRunning.h"
#include "device/channel/ChannelState.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr uint8_t kCommandCountOpcode = 0x77;

nb::PBCommonBridge HostAsks(nb::PBMethodAction action) {
  nb::PBCommonBridge request;
  request.set_method_action(action);
  return request;
}

class HostCommandFailingForGood : public UlmarFixture {
 protected:
  void SetUp() override {
    UlmarFixture::SetUp();
    OpenTransport();
  }

  // The messages the manager sent for `action`, in order.
  std::vector<nb::PBCommonBridge> AnswersTo(nb::PBMethodAction action) const {
    std::vector<nb::PBCommonBridge> answers;
    for (const nb::PBCommonBridge& message : host.Sent()) {
      if (message.method_action() == action) answers.push_back(message);
    }
    return answers;
  }

  HostCapture host;
};

TEST_F(HostCommandFailingForGood, TheFailedRequestIsAnsweredWithItsFailureAndTheNextOneToo) {
  struct Case {
    const char* name;
    std::function<void(fake_machine::FakeMachine&)> fault;
  };
  const std::vector<Case> cases = {
      {"no reply", [](fake_machine::FakeMachine& m) { m.DropNextReplies(100, kCommandCountOpcode); }},
      {"a reply short", [](fake_machine::FakeMachine& m) { m.TruncateNextReplies(100, kCommandCountOpcode); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The failure closed the port the round before.
    if (!transport.IsOpen()) {
      ASSERT_TRUE(transport.Open());
    }
    c.fault(machine);
    const size_t before = host.Sent().size();

    nb::PBCommonBridge raw = HostAsks(nb::EXECUTE_RAW_COMMAND);
    raw.mutable_raw_custom_command()->set_request_command(kCommandCountOpcode);
    EXPECT_EQ(host.Manager().OnInteractionUpdate(raw), 1);
    EXPECT_EQ(LastMachineError(), -1) << "the command failed for good";
    EXPECT_EQ(transport.IsOpen(), false) << "and the channel closed the port";

    const std::vector<nb::PBCommonBridge> answers = AnswersTo(nb::EXECUTE_RAW_COMMAND);
    ASSERT_FALSE(answers.empty());
    const nb::PBCommonBridge& answer = answers.back();
    EXPECT_EQ(answer.status(), nb::riError);
    EXPECT_EQ(answer.bridge_error(), nb::kDeviceTimeout);
    EXPECT_EQ(answer.raw_custom_command().response_command(), 0) << "no reply was taken";
    EXPECT_TRUE(IsBridgeRunning());

    host.Manager().OnInteractionUpdate(HostAsks(nb::GET_PLUGIN_VERSION_MA));
    const std::vector<nb::PBCommonBridge> sent = host.Sent();
    ASSERT_GT(sent.size(), before);
    EXPECT_EQ(sent.back().method_action(), nb::GET_PLUGIN_VERSION_MA);
    EXPECT_EQ(sent.back().plugin_version(), "v5.4.23");
    machine.DropNextReplies(0);
    machine.TruncateNextReplies(0);
  }
}

// A request whose command goes through is answered as it always was.
TEST_F(HostCommandFailingForGood, ARawCommandThatIsAnsweredCarriesTheReply) {
  nb::PBCommonBridge raw = HostAsks(nb::EXECUTE_RAW_COMMAND);
  raw.mutable_raw_custom_command()->set_request_command(kCommandCountOpcode);
  host.Manager().OnInteractionUpdate(raw);
  const std::vector<nb::PBCommonBridge> answers = AnswersTo(nb::EXECUTE_RAW_COMMAND);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].bridge_error(), 0);
  EXPECT_EQ(answers[0].raw_custom_command().response_command(), kCommandCountOpcode);
}

}  // namespace
