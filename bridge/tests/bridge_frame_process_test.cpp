// The device-bridge program driven through its pipes as the host drives it: the
// version switch, the requests it answers without a device, the stop, and how it
// treats broken input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BridgeChild.h"
#include "ChildClockSpeed.h"
#include "DeviceBridgeRun.h"
#include "NativeModel.Bridge.pb.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"
#include "util/Base64.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// Runs the real device-bridge program as a child process and checks its replies, exit status and
// output. RunBridge hands over the whole input at once and collects the result at the end, which
// suits switches and input that ends the program. BridgeProcess keeps one child alive and talks to
// it frame by frame, so the effect of one request shows in the answer to a later one. Requests
// that get no answer are checked by sending one that does and seeing its reply come next.
// StopAndExpectExit then ends the child and catches surplus output.
testkit::ProgramResult RunBridge(const std::vector<std::string>& arguments, const std::string& input) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("device-bridge");
  run.arguments = arguments;
  run.input = input;
  run.timeout = 60s;
  // The speed reaches the child through its environment, so it must be in place before the program
  // is started.
  SpeedUpChildClock(run.environment);
  return testkit::RunProgram(run);
}

class BridgeProcess : public ::testing::Test {
 protected:
  // Sends one request and takes the next reply as its answer, so it must not be used for requests
  // that are answered with silence, nor while an earlier reply is still unread. A missing reply
  // fails the test but yields an empty message, so the checks that follow can still run.
  nb::PBCommonBridge Reply(const nb::PBCommonBridge& request) {
    bridge.Send(request);
    auto reply = bridge.NextReply();
    if (!reply) ADD_FAILURE() << "no reply to " << request.ShortDebugString();
    return reply.value_or(nb::PBCommonBridge());
  }

  // The next reply must be the one to the stop; an extra reply to an earlier request would be
  // taken here and fail the status check. Output is looked at after the exit, when no more can
  // come.
  void StopAndExpectExit() {
    bridge.Send(MethodAction(nb::STOP_BRIDGE_MA));
    const auto closing = bridge.NextReply();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->status(), nb::riCloseInteractionSuccess);
    EXPECT_EQ(bridge.WaitForExit(), 0);
    EXPECT_EQ(bridge.PendingOutput(), "");
  }

  BridgeChild bridge;
};

}  // namespace

TEST(BridgeVersionSwitch, AnswersWhereverItStandsWithoutReading) {
  const std::vector<std::vector<std::string>> cases = {
      {"-v"}, {"--version"}, {"a", "b", "-v"}, {"x", "--version", "--fixbluetooth"}};
  for (const auto& arguments : cases) {
    // The input is a length of zero, which ends a normal run with status 5. Status 0 therefore
    // shows that the switch is answered before anything is read.
    const testkit::ProgramResult result = RunBridge(arguments, testkit::LengthPrefix(0));
    // The zero byte is part of the output, eight bytes in all; the s suffix keeps it in the
    // expected string.
    EXPECT_EQ(result.out, "v5.4.23\0"s) << arguments.back();
    EXPECT_EQ(result.exitStatus, 0);
  }
}

TEST(BridgeVersionSwitch, FirstMatchingSwitchDecides) {
  // The repair switch stands first, so the version is not printed. With no machine to repair the
  // program still ends with status 0, and its message has no line end.
  const testkit::ProgramResult result = RunBridge({"--fixbluetooth", "-v"}, "");
  EXPECT_EQ(result.out, "no usb device available, exiting...");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(BridgeProcess, AnswersMethodActionsThatNeedNoDevice) {
  const nb::PBCommonBridge version = Reply(MethodAction(nb::GET_PLUGIN_VERSION_MA));
  EXPECT_EQ(version.method_action(), nb::GET_PLUGIN_VERSION_MA);
  EXPECT_EQ(version.plugin_version(), "v5.4.23");
  EXPECT_EQ(version.handle().current_interaction(), nb::riPing);

  nb::PBCommonBridge openDevice = MethodAction(nb::GET_OPEN_DEVICE_MA);
  // No machine is open, so the key finds nothing: the reply comes without a device and without
  // success.
  openDevice.mutable_device()->set_key("Machine-1");
  const nb::PBCommonBridge noDevice = Reply(openDevice);
  EXPECT_FALSE(noDevice.has_device());
  EXPECT_FALSE(noDevice.success());

  nb::PBCommonBridge command = MethodAction(nb::EXECUTE_COMMAND_MA);
  command.mutable_command()->mutable_clv_class();
  // Set to true in the request, so the false in the reply must have been written by the bridge and
  // is not an echo.
  command.mutable_command()->set_success(true);
  EXPECT_FALSE(Reply(command).command().success());

  nb::PBCommonBridge raw = MethodAction(nb::EXECUTE_RAW_COMMAND);
  raw.mutable_raw_custom_command()->set_request_command(9);
  raw.mutable_raw_custom_command()->set_request_command_bytes("\x01\x02");
  // Without a device the raw command comes back unchanged, byte for byte.
  EXPECT_EQ(Reply(raw).raw_custom_command().SerializeAsString(), raw.raw_custom_command().SerializeAsString());

  EXPECT_EQ(Reply(MethodAction(nb::ENUMERATE_MA)).device_list_size(), 0);

  const nb::PBCommonBridge defaults = Reply(MethodAction(nb::GET_MACHINE_DEFAULT_STATES_MA));
  EXPECT_EQ(defaults.machine_default_states().id(), "v5.4.23");
  EXPECT_EQ(defaults.machine_default_states().available_machines_size(), 7);

  // The command-log folder is taken silently: the next answer is the next request's.
  nb::PBCommonBridge commandLog = MethodAction(nb::GET_COMMAND_LOG_MA);
  commandLog.set_message("");
  bridge.Send(commandLog);
  EXPECT_EQ(Reply(MethodAction(nb::GET_PLUGIN_VERSION_MA)).method_action(), nb::GET_PLUGIN_VERSION_MA);

  StopAndExpectExit();
}

TEST_F(BridgeProcess, EncryptsAndDecryptsPathsAndSurvivesABadKey) {
  std::string key;
  const std::vector<uint8_t> keyBytes(48, 0x5A);
  Encoding::Base64::ToBase64(keyBytes.data(), keyBytes.size(), key);

  nb::PBCommonBridge encrypt = MethodAction(nb::ENCRYPT_AES_PATH_MA);
  encrypt.mutable_auth_data()->set_settings10(key);
  encrypt.set_message("M 0 0 L 72 72 Z");
  const nb::PBCommonBridge encrypted = Reply(encrypt);
  // Success is told by the empty exception text; the refused key below fills it.
  EXPECT_TRUE(encrypted.exception().empty());
  EXPECT_NE(encrypted.message(), "M 0 0 L 72 72 Z");

  nb::PBCommonBridge decrypt = MethodAction(nb::DECRYPT_AES_PATH_MA);
  decrypt.mutable_auth_data()->set_settings10(key);
  // The enciphered text goes back exactly as it was received, so the two requests together must
  // restore the path.
  decrypt.set_message(encrypted.message());
  EXPECT_EQ(Reply(decrypt).message(), "M 0 0 L 72 72 Z");

  // A copy of the request that worked, so only the key can be the cause of the refusal. The answer
  // still names the method action it belongs to.
  nb::PBCommonBridge badKey = encrypt;
  badKey.mutable_auth_data()->set_settings10("c2hvcnQ=");
  const nb::PBCommonBridge refused = Reply(badKey);
  EXPECT_EQ(refused.status(), nb::riError);
  EXPECT_EQ(refused.method_action(), nb::ENCRYPT_AES_PATH_MA);
  EXPECT_FALSE(refused.exception().empty());

  // The refusal must not end the program: the next request is answered as usual.
  EXPECT_EQ(Reply(MethodAction(nb::GET_PLUGIN_VERSION_MA)).plugin_version(), "v5.4.23");
  StopAndExpectExit();
}

TEST_F(BridgeProcess, AnswersDirectStatuses) {
  const nb::PBCommonBridge state = Reply(DirectStatus(nb::riGetUnitDeviceState));
  EXPECT_EQ(state.status(), nb::riGetUnitDeviceState);
  EXPECT_EQ(state.unit_devices_state(), nb::UDS_DISABLE);
  EXPECT_TRUE(state.plugin_version().empty()) << "sent as it is, not stamped";

  nb::PBCommonBridge record = DirectStatus(nb::riSetUnitDeviceState);
  record.set_unit_devices_state(nb::UDS_RECORD);
  // Setting the state brings no reply, hence Send and not Reply; the question that follows shows
  // the new state.
  bridge.Send(record);
  EXPECT_EQ(Reply(DirectStatus(nb::riGetUnitDeviceState)).unit_devices_state(), nb::UDS_RECORD);
  EXPECT_EQ(Reply(DirectStatus(nb::riGetRecording)).recording_repo().transmissions_size(), 0);

  nb::PBCommonBridge recording = DirectStatus(nb::riSetRecording);
  NativeModel::PBTransmission* transmission = recording.mutable_recording_repo()->add_transmissions();
  transmission->set_id("9");
  transmission->set_emission_id("AQID");
  bridge.Send(recording);
  // Handing over a recording also moves the state, from UDS_RECORD to UDS_ENABLE.
  EXPECT_EQ(Reply(DirectStatus(nb::riGetUnitDeviceState)).unit_devices_state(), nb::UDS_ENABLE);

  // None of these is answered. A stray reply would be taken for the version reply below and fail
  // its check.
  for (const auto status : {nb::riSetCommandTimeout1x, nb::riSetCommandTimeout2x, nb::riSetCommandTimeout4x}) {
    bridge.Send(DirectStatus(status));
  }
  nb::PBCommonBridge flags = DirectStatus(nb::riSetFeatureFlags);
  flags.add_feature_flags(nb::SABREL_FF);
  bridge.Send(flags);
  // The flags were set by an earlier message; the bridge keeps them and puts them on this reply,
  // though the request carries none.
  const nb::PBCommonBridge stamped = Reply(MethodAction(nb::GET_PLUGIN_VERSION_MA));
  ASSERT_EQ(stamped.feature_flags_size(), 1);
  EXPECT_EQ(stamped.feature_flags(0), nb::SABREL_FF);

  StopAndExpectExit();
}

TEST_F(BridgeProcess, ClosesNothingAndRefusesAnUnknownInteraction) {
  nb::PBCommonBridge close = DirectStatus(nb::riCloseInteraction);
  close.mutable_handle()->set_current_interaction(nb::riCloseInteraction);
  // No interaction is open, and closing still reports success.
  EXPECT_EQ(Reply(close).status(), nb::riCloseInteractionSuccess);

  // Codes that name no interaction of this bridge are answered as unknown.
  for (const auto code : {static_cast<nb::PBInteractionStatus>(4321), nb::riError}) {
    nb::PBCommonBridge start;
    start.set_interaction(code);
    const nb::PBCommonBridge refused = Reply(start);
    EXPECT_EQ(refused.status(), nb::riError);
    // Both codes get the same error, and the bridge goes on to take the stop.
    EXPECT_EQ(refused.bridge_error(), nb::kInvalidJSON);
  }
  StopAndExpectExit();
}

TEST_F(BridgeProcess, KeepsTrailingZeroBytesThatBelongToTheMessage) {
  nb::PBCommonBridge request = MethodAction(nb::GET_PLUGIN_VERSION_MA);
  request.add_feature_flags(nb::SABREL_FF);
  request.add_feature_flags(nb::DEFAULT_FF);
  // Confirms that the message really ends in a zero byte, which the last flag brings. If the
  // reader cut zeros off the end as padding, that byte would go too and the second flag would not
  // come back.
  ASSERT_EQ(request.SerializeAsString().back(), '\0');
  const nb::PBCommonBridge reply = Reply(request);
  ASSERT_EQ(reply.feature_flags_size(), 2);
  EXPECT_EQ(reply.feature_flags(1), nb::DEFAULT_FF);
  StopAndExpectExit();
}

TEST_F(BridgeProcess, DropsABodyThatDoesNotParseAndGoesOn) {
  // Each 0xff byte says that another byte of the number follows, so not even the first field tag
  // can be read. The length of 16 is acceptable in itself, which is why the program drops the body
  // and goes on instead of ending.
  bridge.SendBytes(EncipheredFrameOfBytes(std::string(16, '\xff')));
  EXPECT_EQ(Reply(MethodAction(nb::GET_PLUGIN_VERSION_MA)).method_action(), nb::GET_PLUGIN_VERSION_MA);
  StopAndExpectExit();
}

TEST_F(BridgeProcess, LogsUnderTheFirstRequestsLogId) {
  nb::PBCommonBridge first = MethodAction(nb::GET_PLUGIN_VERSION_MA);
  first.set_log_id("run7");
  Reply(first);
  // A dropped request is logged by the reader, which knows nothing of log ids.
  bridge.SendBytes(EncipheredFrameOfBytes(std::string(16, '\xff')));
  // The log is read only after the program has exited, when it is complete.
  StopAndExpectExit();

  std::ifstream log(bridge.Folder() + "/data/Brivex Vellumo/Native/Logs/run7_000.log");
  ASSERT_TRUE(log) << "no log file for the log id";
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("does not parse"), std::string::npos) << text.str();
}

TEST(BridgeProcessLogging, WithoutAnApplicationDataFolderLogsToStandardError) {
  // mkdtemp writes the chosen name into this array, so it cannot be a constant string.
  char pattern[] = "/tmp/bridge-cwd-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path workingFolder = pattern;
  nb::PBCommonBridge first = MethodAction(nb::GET_PLUGIN_VERSION_MA);
  first.set_log_id("run8");

  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("device-bridge");
  // Both variables are empty, so no application data folder can be found from them.
  run.environment = {{"HOME", ""}, {"XDG_DATA_HOME", ""}};
  SpeedUpChildClock(run.environment);
  run.workingFolder = workingFolder.string();
  // The order matters: the first frame brings the log id, the second causes the log line that is
  // looked for, and the stop ends the program with status 0.
  run.input = EncipheredFrame(first) + EncipheredFrameOfBytes(std::string(16, '\xff')) +
              EncipheredFrame(MethodAction(nb::STOP_BRIDGE_MA));
  run.timeout = 60s;
  const testkit::ProgramResult result = testkit::RunProgram(run);

  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.err.find("does not parse"), std::string::npos) << result.err;
  // The folder was made new for this run, so a log written to a relative path would show up here.
  EXPECT_TRUE(std::filesystem::is_empty(workingFolder)) << "the bridge wrote into its working folder";
  std::filesystem::remove_all(workingFolder);
}

TEST_F(BridgeProcess, ReadsAFrameThatArrivesInPiecesAndTwoFramesAtOnce) {
  const std::string frame = EncipheredFrame(MethodAction(nb::GET_PLUGIN_VERSION_MA));
  // Each piece goes only once the bridge has read the one before, so each comes to it
  // in a read of its own.
  bridge.SendBytes(frame.substr(0, 2));
  ASSERT_TRUE(bridge.WaitUntilInputTaken());
  bridge.SendBytes(frame.substr(2, 7));
  ASSERT_TRUE(bridge.WaitUntilInputTaken());
  bridge.SendBytes(frame.substr(9));
  ASSERT_TRUE(bridge.NextReply());

  // Two frames in a single send: the bytes after the first frame must be kept for the next one,
  // and the replies come in the order of the requests.
  bridge.SendBytes(EncipheredFrame(DirectStatus(nb::riGetUnitDeviceState)) +
                   EncipheredFrame(MethodAction(nb::GET_PLUGIN_VERSION_MA)));
  // A third reply would be caught by the stop: its reply must be the next one.
  const auto first = bridge.NextReply();
  const auto second = bridge.NextReply();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->status(), nb::riGetUnitDeviceState);
  EXPECT_EQ(second->method_action(), nb::GET_PLUGIN_VERSION_MA);
  StopAndExpectExit();
}

TEST(BridgeProcessFailure, AnUnusableLengthEndsWithStatusFiveAndOneErrorMessage) {
  nb::PBCommonBridge expected;
  expected.set_exception("outMessage.ParseFromArray FAILED");
  // Zero, a negative length and 17, which is one more than the 16-byte body other tests send
  // without ending the program. The last two carry as many bytes as the number says, so it is the
  // length that is refused, not a lack of data.
  const std::vector<std::string> inputs = {
      testkit::LengthPrefix(0),
      testkit::LengthPrefix(-16) + std::string(16, '\0'),
      testkit::LengthPrefix(17) + std::string(17, '\x01'),
  };
  for (const std::string& input : inputs) {
    const testkit::ProgramResult result = RunBridge({}, input);
    EXPECT_EQ(result.exitStatus, 5);
    // The whole output is compared, so there must be exactly one frame with nothing before or
    // after it.
    EXPECT_EQ(result.out, testkit::Frame(expected.SerializeAsString()));
  }
}
