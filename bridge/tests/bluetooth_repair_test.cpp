// The repair of a type-14 or type-15 machine's Bluetooth module against the fake
// machine in its module mode: which machines are left alone, the module dialogue line
// by line, the marker in persistent memory, and the faults that must commit nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "device/BluetoothModuleRepair.h"
#include "device/DeviceServices.h"
#include "device/channel/ChannelState.h"
#include "device/ulmar_/UlmarBluetoothUARTCommand.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using Lines = std::vector<std::string>;

namespace {

// Calls FixBluetoothModuleSettings, and once the device's whole Initialize, against a fake machine
// in module mode, then judges the repair by the lines the fake module received, the settings it
// holds afterwards and the marker committed in the machine. The fixture builds a record for which
// the repair applies and a marker that says it is due; each test then changes one condition.
// Device, fake machine and transport are shared within a test, and the module's line log only
// grows, so a second call is measured against what the first one left.
constexpr uint32_t kRepairNotMade = 0x00000005;

// The whole dialogue with a damaged RN4678 on a type-14 machine.
const Lines kFullRepair = {"$$$",     "v",  "R,1",   "$$$", "GX,03",       "SX,03,00", "GO",   "SO,,", "GQ",
                           "SQ,D4C1", "GU", "SU,00", "GN",  "S-,Krennit3", "GG",       "SG,2", "R,1"};

class BluetoothRepair : public DeviceFixtureOf<LongFrameUlmarDevice, 2> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    machine.SetBluetoothModuleMode(true);
    // 0x05 is 0000 0101: the top three bits are 000, so the repair is due. Success turns it into
    // 0x25, 0010 0101, with the low five bits kept.
    machine.Model().SetStoredValue(kBluetoothRepairMarkerIndex, kRepairNotMade);
    // The repair depends on these values: the test of machines left alone changes the type, the
    // connection or the serial's first letter and expects no request at all.
    auto& record = device->Record();
    record.set_device_type_enum(nm::BRELLOC_MT);
    record.set_device_type_bt(nm::BRELLOC_MT);
    record.set_connection_type(nb::USB_CT);
    record.set_serial("P12345678901");
    OpenTransport();
  }

  fake_machine::BluetoothModuleModel& Module() { return machine.BluetoothModule(); }
  // A value the test stores itself also reads back here, so the fault cases expect 0x05 and not an
  // empty optional.
  std::optional<uint32_t> CommittedMarker() { return machine.Model().CommittedValue(kBluetoothRepairMarkerIndex); }
  // Searches the whole request history for exactly these two bytes, so it tells that the switch
  // was asked for, not when or how often.
  bool PassThroughRequested() const {
    for (const auto& request : machine.PlainRequests()) {
      if (request == std::vector<uint8_t>{0x3B, 0x20}) return true;
    }
    return false;
  }
};

TEST_F(BluetoothRepair, RewritesADamagedModuleAndCommitsTheMarker) {
  // False means not forced: the repair runs here only because the marker says it is due.
  EXPECT_EQ(FixBluetoothModuleSettings(device.get(), false), nb::kSuccess);
  EXPECT_EQ(Module().Lines(), kFullRepair);
  EXPECT_TRUE(PassThroughRequested());
  EXPECT_EQ(Module().BaudRates(), (std::vector<uint32_t>{921600}));
  // One reboot for each "R,1" in the dialogue: the third line and the last.
  EXPECT_EQ(Module().Reboots(), 2);
  EXPECT_EQ(Module().Setting("X,03"), "00");
  EXPECT_EQ(Module().Setting("O"), "NULL");
  EXPECT_EQ(Module().Setting("Q"), "D4C1");
  EXPECT_EQ(Module().Setting("U"), "00");
  // The line sent is "S-,Krennit3"; the module adds the dash and its own suffix.
  EXPECT_EQ(Module().Setting("N"), "Krennit3-4F2A");
  EXPECT_EQ(Module().Setting("G"), "2");
  // The low byte's top three bits become 001: the repair shows as made.
  EXPECT_EQ(CommittedMarker(), std::optional<uint32_t>(0x25));
  // The machine's UART pause after the switch, recorded instead of slept.
  EXPECT_EQ(Pauses(), (std::vector<std::chrono::milliseconds>{std::chrono::seconds(3)}));
}

TEST_F(BluetoothRepair, AskedSettingsThatAreRightAreNotSetAgain) {
  Module().SetSetting("Q", "d4c1");  // compared without regard to case
  // The suffix differs from the module's usual 4F2A and still no "S-" line follows, so the repair
  // does not insist on a particular suffix.
  Module().SetSetting("N", "Krennit3-0001");
  Module().SetSetting("G", "2");
  ASSERT_EQ(FixBluetoothModuleSettings(device.get(), false), nb::kSuccess);
  // The seventeen lines of kFullRepair without "SQ,D4C1", "S-,Krennit3" and "SG,2". Nothing was
  // preset for X,03, O and U, so those are still set.
  const Lines expected = {"$$$",  "v",  "R,1", "$$$",   "GX,03", "SX,03,00", "GO",
                          "SO,,", "GQ", "GU",  "SU,00", "GN",    "GG",       "R,1"};
  EXPECT_EQ(Module().Lines(), expected);
  EXPECT_EQ(Module().Setting("N"), "Krennit3-0001");
}

TEST_F(BluetoothRepair, ATypeFifteenMachineAdvertisesItsOwnName) {
  // device_type_bt stays BRELLOC_MT, so the name follows device_type_enum.
  device->Record().set_device_type_enum(nm::QUORVIN_MT);
  ASSERT_EQ(FixBluetoothModuleSettings(device.get(), false), nb::kSuccess);
  EXPECT_EQ(Module().Setting("N"), "Ostrel3-4F2A");
  EXPECT_EQ(Module().Setting("U"), "00");
}

TEST_F(BluetoothRepair, AModuleOfAnotherKindIsOnlyRebooted) {
  Module().SetVersionText("BM70 V1.01");
  EXPECT_EQ(FixBluetoothModuleSettings(device.get(), false), nb::kSuccess);
  // These three lines open the full repair too. The version answer is judged after them and before
  // the machine is asked to switch to the module.
  EXPECT_EQ(Module().Lines(), (Lines{"$$$", "v", "R,1"}));
  EXPECT_FALSE(PassThroughRequested());
  EXPECT_TRUE(Module().BaudRates().empty());
  // Nothing of this kind needs the settings: later openings leave it alone.
  EXPECT_EQ(CommittedMarker(), std::optional<uint32_t>(0x25));
}

TEST_F(BluetoothRepair, ModuleFaultsCommitNothing) {
  struct Case {
    const char* name;
    std::function<void(fake_machine::FakeMachine&)> fault;
    Lines lines;
  };
  // The expected lines show how far each repair got. The switch to the module comes after the
  // first "R,1", so a machine that ignores it leaves the same three lines as an empty version
  // text.
  const std::vector<Case> cases = {
      {"unreadable answers: command mode is never reached, even at 115200",
       [](fake_machine::FakeMachine& m) { m.BluetoothModule().SetAnswersGarbage(true); },
       {"$$$", "$$$"}},
      {"a version answer without text: rebooted, not recorded",
       [](fake_machine::FakeMachine& m) { m.BluetoothModule().SetVersionText(""); },
       {"$$$", "v", "R,1"}},
      {"the machine does not take the switch to the module",
       [](fake_machine::FakeMachine& m) { m.DropNextReplies(10, 0x3B); },
       {"$$$", "v", "R,1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine for each case, so that the line log and the marker start afresh; the fixture's
    // device is used again.
    fake_machine::FakeMachine faulty(Options());
    faulty.SetBluetoothModuleMode(true);
    faulty.Model().SetStoredValue(kBluetoothRepairMarkerIndex, kRepairNotMade);
    c.fault(faulty);
    TtyTransport tty(faulty.DevicePath());
    // These cases include reads that get no answer; the cap keeps each of them short.
    tty.SetReadWaitCap(std::chrono::milliseconds(300));
    // The device now talks to the faulty machine, until the fixture's transport is installed again
    // at the end of the round, before this one is destroyed.
    tty.Install();
    ASSERT_TRUE(tty.Open());
    EXPECT_EQ(FixBluetoothModuleSettings(device.get(), false), nb::kCriticalError);
    EXPECT_EQ(faulty.Model().CommittedValue(kBluetoothRepairMarkerIndex), std::optional<uint32_t>(kRepairNotMade));
    EXPECT_EQ(faulty.BluetoothModule().Lines(), c.lines);
    transport.Install();
  }
}

TEST_F(BluetoothRepair, MachinesWithoutTheModuleOrAlreadyRepairedAreLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(nb::PBBrivexDeviceSerialized&)> change;
  };
  const std::vector<Case> cases = {
      {"over Bluetooth", [](auto& r) { r.set_connection_type(nb::BLUETOOTH_CT); }},
      {"a serial starting with T", [](auto& r) { r.set_serial("T12345678901"); }},
      {"the later hardware refresh", [](auto& r) { r.set_refresh_type(nb::BREKRENNIT_HRT); }},
      {"machine type 13", [](auto& r) { r.set_device_type_enum(nm::TAMSEL_MT); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back after each case, so that every case differs from a repairable record in one field.
    const nb::PBBrivexDeviceSerialized kept = device->Record();
    c.change(device->Record());
    // Forced, yet nothing is sent: forcing overrides the marker but not these conditions.
    EXPECT_EQ(FixBluetoothModuleSettings(device.get(), true), nb::kSuccess);
    EXPECT_TRUE(machine.PlainRequests().empty());
    device->Record() = kept;
  }

  // 0x20 has 001 in its top three bits, so the repair counts as made: the unforced call succeeds
  // without a line, and the forced one runs the whole dialogue.
  machine.Model().SetStoredValue(kBluetoothRepairMarkerIndex, 0x20);
  EXPECT_EQ(FixBluetoothModuleSettings(device.get(), false), nb::kSuccess);
  EXPECT_TRUE(Module().Lines().empty());
  EXPECT_EQ(FixBluetoothModuleSettings(device.get(), true), nb::kSuccess);
  EXPECT_EQ(Module().Lines(), kFullRepair);
  EXPECT_EQ(FixBluetoothModuleSettings(nullptr, true), nb::kDeviceNotOpen);
}

TEST_F(BluetoothRepair, InitialisationRepairsOnlyUnmadeOrAfterAModuleError) {
  ASSERT_EQ(device->Initialize(), nb::kSuccess);
  EXPECT_EQ(Module().Lines(), kFullRepair);
  EXPECT_EQ(CommittedMarker(), std::optional<uint32_t>(0x25));

  // The machine's last error decides: 76 and 77 tell of a module that lost its
  // settings again. Firmware 5.0 reports errors in its status without failing it.
  machine.SetReply(0x12, {0x00, 0x03, 0x00, 0x01, 0x13, 0x88});
  // The marker is 0x25 from here on, so a further repair can only come from the error number.
  const std::vector<std::pair<int32_t, bool>> cases = {{0, false}, {12, false}, {76, true}, {77, true}};
  for (const auto& [error, repaired] : cases) {
    SCOPED_TRACE(error);
    // A wrong value that only a repair puts right, so the setting shows what happened as well as
    // the line count.
    Module().SetSetting("X,03", "01");
    const size_t before = Module().Lines().size();
    // Only the status tells of the error, as after a module that stopped answering.
    machine.SetReply(0x60, {0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, static_cast<uint8_t>(error)});
    ASSERT_EQ(device->Initialize(), nb::kSuccess);
    EXPECT_EQ(Module().Lines().size() > before, repaired);
    EXPECT_EQ(Module().Setting("X,03"), repaired ? "00" : "01");
  }
}

}  // namespace
