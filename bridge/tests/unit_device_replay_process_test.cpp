// Unit devices end to end, as the host drives two runs of the device-bridge program:
// the first records what the fake tangential machine answers (UDS_RECORD) and fetches
// the recording (140); the second loads it (141) and has a unit device of the same
// machine type answer the same requests from it, by their command keys. A request the
// recording never saw is answered by nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BridgeChild.h"
#include "DeviceBridgeRun.h"
#include "FakeMachineSessionKey.h"
#include "NativeModel.Bridge.pb.h"
#include "device/operations/DeviceFactory.h"
#include "fake_machine/FakeMachine.h"
#include "testkit/Frames.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

nb::PBCommonBridge UnitDeviceState(nb::PBUnitDevicesState state) {
  nb::PBCommonBridge request = DirectStatus(nb::riSetUnitDeviceState);
  request.set_unit_devices_state(state);
  return request;
}

nb::PBCommonBridge Open(const std::string& key) {
  nb::PBCommonBridge request = MethodAction(nb::SET_OR_UPDATE_DEVICE_MA);
  request.mutable_device()->set_key(key);
  return request;
}

// A raw request of one opcode with no bytes after it.
nb::PBCommonBridge Raw(int opcode) {
  nb::PBCommonBridge request = MethodAction(nb::EXECUTE_RAW_COMMAND);
  request.mutable_raw_custom_command()->set_request_command(opcode);
  return request;
}

std::vector<nb::PBRawCommandRequestResponse> RawAnswers(const std::vector<nb::PBCommonBridge>& replies) {
  std::vector<nb::PBRawCommandRequestResponse> answers;
  for (const auto& reply : replies) {
    if (reply.method_action() == nb::EXECUTE_RAW_COMMAND) answers.push_back(reply.raw_custom_command());
  }
  return answers;
}

TEST(UnitDeviceReplay, AUnitDeviceAnswersWhatTheRecordedMachineAnswered) {
  if (!BuiltInDeviceClass(nm::ORVIDA_MT).make) GTEST_SKIP() << "no device class for machine type 11";
  fake_machine::FakeMachineOptions options;
  options.family = fake_machine::MachineFamily::kTangential;
  options.machineType = nm::ORVIDA_MT;
  options.headerBytes = 2;
  options.identity.firmwareHi = 8030;
  fake_machine::FakeMachine machine(options);
  // The machine's status and its interface state, asked twice in a row.
  const std::vector<int> asked = {0x60, 0x73, 0x60, 0x73};

  std::vector<nb::PBCommonBridge> recordRun = {UnitDeviceState(nb::UDS_RECORD), MethodAction(nb::ENUMERATE_MA),
                                               Open("USB: " + machine.DevicePath())};
  for (const int opcode : asked) recordRun.push_back(Raw(opcode));
  recordRun.push_back(DirectStatus(nb::riGetRecording));
  const std::vector<nb::PBCommonBridge> recorded = DeviceBridgeReplies(recordRun, machine.DevicePath() + ":20d3:15");
  const auto fetched = std::find_if(recorded.begin(), recorded.end(), [](const nb::PBCommonBridge& reply) {
    return reply.status() == nb::riGetRecording;
  });
  ASSERT_NE(fetched, recorded.end());
  const nm::PBDataRepo recording = fetched->recording_repo();
  ASSERT_GT(recording.transmissions_size(), 0);
  EXPECT_EQ(recording.transmissions_size() % 5, 0) << "each reply under its five keys";
  const std::vector<nb::PBRawCommandRequestResponse> machineAnswers = RawAnswers(recorded);
  ASSERT_EQ(machineAnswers.size(), asked.size());
  for (const auto& answer : machineAnswers) ASSERT_GT(answer.response_total_size(), 0) << answer.DebugString();

  nb::PBCommonBridge load = DirectStatus(nb::riSetRecording);
  *load.mutable_recording_repo() = recording;
  std::vector<nb::PBCommonBridge> replayRun = {UnitDeviceState(nb::UDS_ENABLE_ONLY_UNIT_DEVICES), load,
                                               DirectStatus(nb::riGetUnitDeviceState), MethodAction(nb::ENUMERATE_MA),
                                               Open("Krennit-UNIT")};
  for (const int opcode : asked) replayRun.push_back(Raw(opcode));
  // An opcode the machine was never asked: nothing answers it.
  replayRun.push_back(Raw(0x3F));
  const std::vector<nb::PBCommonBridge> replayed = DeviceBridgeReplies(replayRun, "");
  ASSERT_GE(replayed.size(), 2u);
  EXPECT_EQ(replayed[0].status(), nb::riGetUnitDeviceState);
  EXPECT_EQ(replayed[0].unit_devices_state(), nb::UDS_ENABLE) << "a loaded recording enables the unit devices";
  const std::vector<nb::PBRawCommandRequestResponse> unitAnswers = RawAnswers(replayed);
  ASSERT_EQ(unitAnswers.size(), asked.size() + 1);
  for (size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(unitAnswers[i].response_command(), machineAnswers[i].response_command());
    EXPECT_EQ(unitAnswers[i].response_command_bytes(), machineAnswers[i].response_command_bytes());
    EXPECT_EQ(unitAnswers[i].response_total_size(), machineAnswers[i].response_total_size());
  }
  EXPECT_EQ(unitAnswers.back().response_total_size(), 0);
  EXPECT_EQ(unitAnswers.back().response_command_bytes(), "");
}

// A recording whose keys name no request of the unit device: every request goes
// unanswered, and the state the host set stays.
TEST(UnitDeviceReplay, ARecordingOfUnknownKeysAnswersNothing) {
  if (!BuiltInDeviceClass(nm::ORVIDA_MT).make) GTEST_SKIP() << "no device class for machine type 11";
  nb::PBCommonBridge load = DirectStatus(nb::riSetRecording);
  for (const char* id : {"zz", "ff_ff", "not a key"}) {
    nm::PBTransmission& transmission = *load.mutable_recording_repo()->add_transmissions();
    transmission.set_id(id);
    transmission.set_emission_id("AAcHYEgBAAAAAA==");
  }
  const std::vector<nb::PBCommonBridge> replies =
      DeviceBridgeReplies({UnitDeviceState(nb::UDS_ENABLE_ONLY_UNIT_DEVICES), load, MethodAction(nb::ENUMERATE_MA),
                           Open("Krennit-UNIT"), Raw(0x60), Raw(0x73)},
                          "");
  const std::vector<nb::PBRawCommandRequestResponse> answers = RawAnswers(replies);
  ASSERT_EQ(answers.size(), 2u);
  for (const auto& answer : answers) {
    EXPECT_EQ(answer.response_total_size(), 0);
    EXPECT_EQ(answer.response_command_bytes(), "");
  }
}

}  // namespace
