// Opening a base-protocol machine on the fake machine's pty: the initialisation it
// runs, byte for byte, what it learns, the packing limits by machine type and firmware,
// the session key negotiated afterwards, and how it copes with replies that are lost,
// corrupted, cut short or late, with a transport that will not open and with a stopped
// bridge.
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "base/BridgeRunning.h"
#include "device/RequestBytes.h"
#include "device/SerialNumbers.h"
#include "device/channel/SessionKey.h"

namespace nb = NativeModel::Bridge;

namespace {

using Bytes = std::vector<uint8_t>;

// The index goes high byte first: 163 becomes A0 00 A3. The fake machine's stored values use the
// same indexes, so a test can preset what a read will find.
Bytes PersistentRead(uint16_t index) { return {0xA0, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)}; }

// Every request the initialisation of a machine with command counting sends, in order.
std::vector<Bytes> InitialisationRequests() {
  // Compared element by element, so a moved, added or dropped request fails the test. The session
  // reset is left out because its bytes vary. Indexes 163 and 155 feed the two gear ratios, and 17
  // decides the recalibration flag, which is false once 42 is stored there.
  return {{0x12, 0x00, 0x00, 0x00},
          {0x77},
          {0x03},
          {0x60, 0x00, 0x00, 0x00},
          PersistentRead(81),
          PersistentRead(82),
          PersistentRead(83),
          PersistentRead(84),
          {0xB9},
          PersistentRead(163),
          PersistentRead(155),
          PersistentRead(17)};
}

TEST_F(UlmarFixture, OpenInitialisesTheMachineAndLearnsItsState) {
  machine.Model().SetCarriagePosition(1.5f, 2.25f);
  machine.Model().SetStoredValue(163, FloatBits(2.0f));
  machine.Model().SetStoredValue(155, FloatBits(0.5f));

  ASSERT_EQ(device->Open(), nb::kSuccess);

  std::vector<Bytes> requests = Requests();
  ASSERT_FALSE(requests.empty());
  // The session reset carries random bytes after its opcode.
  EXPECT_EQ(requests.front().size(), 4u);
  EXPECT_EQ(requests.front()[0], 0xCF);
  requests.erase(requests.begin());
  EXPECT_EQ(requests, InitialisationRequests());

  const auto& record = device->Record();
  EXPECT_EQ(record.firmware().version().firmware_hi(), 1520);
  // 1520.000007 divided by 1000 gives 1.520000007; EXPECT_DOUBLE_EQ allows for the rounding of the
  // division.
  EXPECT_DOUBLE_EQ(record.firmware_version_simple(), (1520 + 0.000007) / 1000);
  EXPECT_EQ(record.serial(), kSerialOnMachine);
  EXPECT_EQ(record.last_known_position().x(), 1.5);
  EXPECT_EQ(record.last_known_position().y(), 2.25);
  EXPECT_EQ(record.gear_ratio_a(), 2.0f);
  EXPECT_EQ(record.gear_ratio_b(), 0.5f);
  EXPECT_TRUE(record.fiducial_sensor_should_be_recalibrated());
  EXPECT_TRUE(record.machine().initialized());
  EXPECT_FALSE(record.machine().mat_loaded());
  EXPECT_EQ(record.total_cut_commands_sent_v2(), 0);
  // The device counts one ahead of what the machine has taken.
  EXPECT_EQ(device->CommandCounter(), static_cast<int>(Requests().size()) + 1);
  EXPECT_TRUE(device->CommandPacking());
  EXPECT_EQ(device->MaxPackedCommands(), 13);
  EXPECT_EQ(device->PackedCommandLimit(), 13);
  EXPECT_TRUE(RecordedNotices().empty());
}

TEST_F(UlmarFixture, SessionKeyNegotiatedAfterOpeningEnciphersTheOperations) {
  machine.Model().SetStoredValue(17, 42);
  ASSERT_EQ(device->Open(), nb::kSuccess);
  EXPECT_FALSE(device->Record().fiducial_sensor_should_be_recalibrated());
  ASSERT_TRUE(NegotiateSessionKey(device.get()));
  EXPECT_EQ(device->SessionKey(), *machine.SessionKey());

  // Emptied first, so that the serial found below can only have come through the enciphered reads.
  device->Record().clear_serial();
  const size_t before = machine.ReceivedBytes().size();
  ASSERT_EQ(ReadDeviceSerial(device.get()), nb::kSuccess);
  EXPECT_EQ(device->Record().serial(), kSerialOnMachine);
  // Each persistent read went as a cipher frame: header with the enciphered flag and 16
  // cipher bytes.
  const Bytes wire = machine.ReceivedBytes();
  ASSERT_EQ(wire.size() - before, 4 * 17u);
  // 0x90 is the flag 0x80 plus the length 16.
  EXPECT_EQ(wire[before], 0x90);
}

TEST_F(UlmarFixture, CloseForgetsTheChannelAndToolStateButKeepsTheRecord) {
  ASSERT_EQ(device->Open(), nb::kSuccess);
  ASSERT_TRUE(NegotiateSessionKey(device.get()));
  // The angle and tool are set away from the values expected after the close, so a close that
  // resets nothing would fail.
  device->SetBladeAngle(30.0, true);
  device->SetToolState(NativeModel::PEN_DT_TT);

  device->Close(false);
  EXPECT_TRUE(transport.IsOpen()) << "without notify the transport stays open";
  EXPECT_FALSE(device->HasSessionKey());
  EXPECT_FALSE(device->ResponsesEnciphered());
  EXPECT_FALSE(device->BladeAngleKnown());
  EXPECT_EQ(device->CurrentBladeAngle(), 0.0);
  EXPECT_EQ(device->GetToolState(), NativeModel::DRAG_KNIFE_TT);
  EXPECT_EQ(device->CurrentLineType(), NativeModel::CUT_ART_TYPE);
  EXPECT_FALSE(device->CommandPacking());
  EXPECT_EQ(device->PackedCommandLimit(), 1);
  EXPECT_EQ(device->Record().serial(), kSerialOnMachine);

  // A second close is allowed; with notify set it also shuts the transport that the first one left
  // open.
  device->Close(true);
  EXPECT_FALSE(transport.IsOpen());
}

// One way to spoil a reply. The inject function arms the fault on the fake machine, and
// retriedOpcode names the request expected more than once; 0 skips that check, since a late reply
// need not cause a repeat.
struct FaultCase {
  const char* name;
  std::function<void(fake_machine::FakeMachine&)> inject;
  uint8_t retriedOpcode;
};

TEST_F(UlmarFixture, OpenSurvivesOneLostCorruptTruncatedOrLateReply) {
  const std::vector<FaultCase> cases{
      {"firmware reply lost", [](auto& m) { m.DropNextReplies(1, 0x12); }, 0x12},
      {"status reply corrupted", [](auto& m) { m.CorruptNextReplies(1, 0x60); }, 0x60},
      {"serial reply cut short", [](auto& m) { m.TruncateNextReplies(1, 0xA0); }, 0xA0},
      {"command count late", [](auto& m) { m.SetReplyDelay(std::chrono::milliseconds(40)); }, 0},
  };
  for (const FaultCase& c : cases) {
    ClearObservations();
    c.inject(machine);
    // Close(true) ends the previous case's connection so that Open runs the whole initialisation
    // again. In the first case the device was never opened, and the close must tolerate that.
    device->Close(true);
    EXPECT_EQ(device->Open(), nb::kSuccess) << c.name;
    EXPECT_EQ(device->Record().serial(), kSerialOnMachine) << c.name;
    // The delay lasts until it is reset, unlike the faults counted in replies, and would otherwise
    // carry over.
    machine.SetReplyDelay(std::chrono::milliseconds(0));
    const auto opcodes = Opcodes();
    if (c.retriedOpcode != 0) {
      EXPECT_GT(std::count(opcodes.begin(), opcodes.end(), c.retriedOpcode), 1) << c.name;
    }
  }
  EXPECT_TRUE(IsBridgeRunning());
}

TEST_F(UlmarFixture, MachineThatStopsAnsweringEndsOpenWithTheFailureAndStopsTheBridge) {
  // A hundred drops outlast the retries, so no try of 0x12 is ever answered.
  machine.DropNextReplies(100, 0x12);
  EXPECT_EQ(device->Open(), nb::kCriticalError);
  EXPECT_FALSE(IsBridgeRunning());
  EXPECT_FALSE(transport.IsOpen());
  const auto opcodes = Opcodes();
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0x12), 3) << "three timed-out tries";
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0x60), 0) << "nothing after the failure";
  bool failureNoticed = false;
  for (const auto& notice : RecordedNotices()) {
    failureNoticed |= notice.interaction() == nb::riCommandFailedNotice && notice.bridge_error() == nb::kDeviceTimeout;
  }
  EXPECT_TRUE(failureNoticed);
}

// The reset is the first request, so when its three tries fail, nothing else has been sent. Open
// then returns kDeviceNotOpen, not the kCriticalError seen when the firmware request goes
// unanswered.
TEST_F(UlmarFixture, UnansweredSessionResetIsNoSuccess) {
  machine.DropNextReplies(100, 0xCF);
  EXPECT_EQ(device->Open(), nb::kDeviceNotOpen);
  EXPECT_FALSE(IsBridgeRunning());
  EXPECT_EQ(Opcodes(), Bytes(3, 0xCF));
}

TEST_F(UlmarFixture, StoppedBridgeEndsOpenAtOnce) {
  // Open checks the flag before it touches the transport, so the open count stays zero.
  InstallRunningFlag(false);
  EXPECT_EQ(device->Open(), nb::kDeviceNotOpen);
  EXPECT_TRUE(machine.ReceivedBytes().empty());
  EXPECT_EQ(transport.OpenCount(), 0);
}

TEST_F(UlmarFixture, TransportThatWillNotOpenIsTriedTwice) {
  // This transport replaces the fixture's, so the fake machine receives nothing. One half-second
  // pause belongs to each of the two tries.
  TtyTransport missing("/nonexistent/machine");
  missing.Install();
  EXPECT_EQ(device->Open(), -4);
  EXPECT_EQ(Pauses(),
            (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(500), std::chrono::milliseconds(500)}));
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

// A machine of a given type and firmware, opened on a fake machine of its frame family.
template <typename Device, int HeaderBytes>
int PackedCommandsAfterOpen(int machineType, int firmwareHi) {
  // The function builds its own machine, transport and device instead of using the fixture's. A
  // failed open returns its own code, which then shows up as a wrong limit in the comparison.
  fake_machine::FakeMachineOptions options;
  options.headerBytes = HeaderBytes;
  options.identity.firmwareHi = firmwareHi;
  options.identity.firmwareLo = 0;
  fake_machine::FakeMachine machine(options);
  TtyTransport transport(machine.DevicePath());
  transport.Install();
  auto device = std::make_shared<Device>();
  device->Record().set_device_type_enum(static_cast<NativeModel::PBMachineType>(machineType));
  device->Record().set_device_type_bt(static_cast<NativeModel::PBMachineType>(machineType));
  SetCurrentDevice(device);
  const int opened = device->Open();
  // The globals are cleared before the local machine and transport they refer to are destroyed on
  // return.
  SetCurrentDevice(nullptr);
  UninstallTransport();
  return opened == nb::kSuccess ? device->PackedCommandLimit() : opened;
}

TEST_F(UlmarFixture, PackingLimitsFollowMachineTypeAndFirmware) {
  struct Case {
    int machineType;
    int firmwareHi;
    int expected;
  };
  for (const Case& c : {Case{7, 1520, 13}, Case{9, 1520, 13}, Case{10, 9000, 13}}) {
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((PackedCommandsAfterOpen<UlmarDevice, 1>(c.machineType, c.firmwareHi)), c.expected) << c.machineType;
  }
  // The pairs sit on either side of a firmware threshold: type 13 reaches 215 from 7111 and type
  // 16 from 11005, while one version lower gives 56. Type 11 at 9000 stays at 56.
  for (const Case& c :
       {Case{13, 7111, 215}, Case{13, 7110, 56}, Case{16, 11005, 215}, Case{16, 11004, 56}, Case{11, 9000, 56}}) {
    EXPECT_EQ((PackedCommandsAfterOpen<LongFrameUlmarDevice, 2>(c.machineType, c.firmwareHi)), c.expected)
        << c.machineType << " " << c.firmwareHi;
  }
}

TEST_F(UlmarFixture, FirmwareBeforeCommandCountingIsNotAskedForItsCount) {
  fake_machine::FakeMachineOptions options = Options();
  options.identity.firmwareHi = 1034;
  fake_machine::FakeMachine old(options);
  TtyTransport oldTransport(old.DevicePath());
  // Installed over the fixture's transport, so the fixture's device now opens the old machine.
  oldTransport.Install();
  ASSERT_EQ(device->Open(), nb::kSuccess);
  const auto requests = old.PlainRequests();
  EXPECT_TRUE(std::none_of(requests.begin(), requests.end(), [](const Bytes& r) { return r[0] == 0x77; }));
  EXPECT_FALSE(device->MarksEncipheredRequests());
}

}  // namespace
