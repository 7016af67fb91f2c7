// The tangential-tool device against the fake machine in two-byte framing: its command
// factory, the stored tool offsets, theta moves, status refresh, tool detection and
// the persistent defaults, checked by the bytes the machine received.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DeviceFixture.h"
#include "base/BridgeRunning.h"
#include "device/RequestBytes.h"
#include "device/orvida_/OrvidaAbortCuttingCommand.h"
#include "device/orvida_/OrvidaBluetoothAlertCommand.h"
#include "device/orvida_/OrvidaDevice.h"
#include "device/orvida_/OrvidaGetMachineStatusCommand.h"
#include "device/orvida_/OrvidaHomeThetaCommand.h"
#include "device/orvida_/OrvidaNewAESCommand.h"
#include "device/orvida_/OrvidaSendZerosCommand.h"
#include "device/orvida_/OrvidaSetMachineStateCommand.h"
#include "device/ulmar_/UlmarGetPersistentMemoryCommand.h"
#include "device/ulmar_/UlmarSetLEDStatesCommand.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

using Bytes = std::vector<uint8_t>;
using OrvidaFixture = DeviceFixtureOf<OrvidaDevice, 2>;

// Runs the device class against a fake machine whose replies and stored values a test fixes
// beforehand, then checks the device's record, its return values and the request bytes the machine
// saw. Fixture tests open the transport first; those without a fixture check construction, framing
// and serial lookup, which need no machine. StatusReply supplies the status payload, with the
// error word in its last four bytes, high byte first, so 54 ends in 00 00 00 36. Clearing the
// observations separates a step's traffic from what came before.
Bytes StatusReply(uint8_t status1, int32_t error) {
  return {0x60,
          status1,
          0x00,
          0x00,
          0x00,
          static_cast<uint8_t>(error >> 24),
          static_cast<uint8_t>(error >> 16),
          static_cast<uint8_t>(error >> 8),
          static_cast<uint8_t>(error)};
}

TEST(OrvidaDevice, ConstructedAsTypeElevenWithItsOwnCommands) {
  OrvidaDevice device;
  EXPECT_EQ(device.MachineType(), nm::ORVIDA_MT);
  EXPECT_EQ(device.Record().device_type_bt(), nm::ORVIDA_MT);
  EXPECT_EQ(device.Record().device_type(), "Orvida");
  EXPECT_EQ(device.GetToolState(), nm::NONE_TT);
  EXPECT_TRUE(device.CommandPacking());
  EXPECT_EQ(device.MaxPackedCommands(), 56);
  EXPECT_EQ(device.PackedCommandLimit(), 56);

  // The argument is the bridge's own command number, not the opcode sent to the machine: number
  // 15, for instance, gives the command with opcode 0x73.
  EXPECT_NE(dynamic_cast<OrvidaNewAESCommand*>(device.CreateCommand(6).get()), nullptr);
  EXPECT_NE(dynamic_cast<OrvidaGetMachineStatusCommand*>(device.CreateCommand(9).get()), nullptr);
  EXPECT_NE(dynamic_cast<OrvidaSetMachineStateCommand*>(device.CreateCommand(14).get()), nullptr);
  EXPECT_NE(dynamic_cast<OrvidaSendZerosCommand*>(device.CreateCommand(35).get()), nullptr);
  EXPECT_NE(dynamic_cast<OrvidaBluetoothAlertCommand*>(device.CreateCommand(42).get()), nullptr);
  EXPECT_NE(dynamic_cast<OrvidaHomeThetaCommand*>(device.CreateCommand(43).get()), nullptr);
  EXPECT_NE(dynamic_cast<OrvidaAbortCuttingCommand*>(device.CreateCommand(32).get()), nullptr);
  for (const auto& [id, opcode] :
       std::vector<std::pair<int, CommandType>>{{15, 0x73}, {28, 0xE2}, {45, 0x0B}, {47, 0xA4}}) {
    EXPECT_EQ(device.CreateCommand(id)->CommandId(), opcode) << id;
  }
  // The base protocol serves the rest.
  EXPECT_NE(dynamic_cast<UlmarGetPersistentMemoryCommand*>(device.CreateCommand(18).get()), nullptr);
  auto lights = device.CreateCommand(17);
  ASSERT_NE(dynamic_cast<UlmarSetLEDStatesCommand*>(lights.get()), nullptr);
  EXPECT_FALSE(dynamic_cast<UlmarSetLEDStatesCommand*>(lights.get())->legacy);
  // A number without a command gives a null pointer, not an exception, so a caller has to test the
  // result.
  EXPECT_EQ(device.CreateCommand(13), nullptr);
}

TEST(OrvidaDevice, FramesCarryATwoByteLength) {
  OrvidaDevice device;
  Bytes header;
  // 300 is 0x012C, sent high byte first. The header vector receives the two length bytes alone;
  // the payload is not appended.
  device.WriteFrameHeader(Bytes(300, 0x00), header);
  EXPECT_EQ(header, (Bytes{0x01, 0x2C}));
  int headerLength = 0;
  const Bytes reply{0x00, 0x05, 0x60};
  // The return value is the payload length stated in the header, 0x0005, even though just one
  // payload byte has come so far; the header's own size goes out through the last argument.
  EXPECT_EQ(device.ResponseHeaderLength(reply.data(), 3, headerLength), 5);
  EXPECT_EQ(headerLength, 2);
  EXPECT_EQ(device.ResponseHeaderLength(reply.data(), 1, headerLength), 0);
  EXPECT_TRUE(device.encrypt_command_bytes(reply.data(), 3).empty());  // no key yet
}

TEST(OrvidaDevice, RefreshTypeFollowsTheSerialsFirstLetter) {
  struct Case {
    const char* serial;
    nb::PBHardwareRefreshType type;
  };
  // A lower-case r is recognised, and an empty serial gives the original build, so the lookup has
  // to cope with a missing first letter.
  for (const Case& c : std::vector<Case>{{"P123", nb::LOKRENNIT_HRT},
                                         {"r123", nb::SLOKRENNIT_HRT},
                                         {"T9", nb::BREKRENNIT_HRT},
                                         {"E123", nb::ORIGINAL_BUILD_HRT},
                                         {"", nb::ORIGINAL_BUILD_HRT}}) {
    EXPECT_EQ(OrvidaDevice::RefreshTypeOfSerial(c.serial), c.type) << c.serial;
  }
}

TEST_F(OrvidaFixture, StoredOffsetsFallBackToTheToolsDefault) {
  OpenTransport();
  struct Case {
    nm::PBToolType tool;
    float valueA;
  };
  // With nothing stored the value comes back as NaN. Value A replaces that with a default that
  // depends on the tool, while value B hands the NaN to the caller, who has to check for it.
  for (const Case& c : std::vector<Case>{{nm::TANGENTIAL_BLADE_TT, 0.11811f}, {nm::ROLLING_BLADE_TT, 0.0197f}}) {
    device->SetToolState(c.tool);
    EXPECT_EQ(device->ReadToolStateValueA(), c.valueA) << c.tool;
    EXPECT_TRUE(std::isnan(device->ReadToolStateValueB())) << "never written reads back as it is";
  }

  // The engraving tool takes value A from index 213 and value B from 212, so the higher index
  // comes first.
  machine.Model().SetStoredValue(213, FloatBits(0.25f));
  machine.Model().SetStoredValue(212, FloatBits(0.5f));
  device->SetToolState(nm::ENGRAVE_TOOL_TT);
  EXPECT_EQ(device->ReadToolStateValueA(), 0.25f);
  EXPECT_EQ(device->ReadToolStateValueB(), 0.5f);

  ClearObservations();
  device->SetToolState(nm::DRAG_KNIFE_TT);
  EXPECT_EQ(device->ReadToolStateValueA(), 0.0f);
  EXPECT_EQ(device->ReadToolStateValueB(), 0.0f);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(OrvidaFixture, CalibrationProbeReadsTheKnifeAndEngravingOffsets) {
  OpenTransport();
  // The wave tool is neither of the two whose offsets are probed, so finding it still set
  // afterwards shows that the probe leaves the tool state as it was.
  device->SetToolState(nm::WAVE_TOOL_TT);
  device->ProbeThetaCalibrationValues();
  EXPECT_FALSE(device->Record().knife_blade_has_been_calibrated());
  EXPECT_TRUE(device->Record().rolling_blade_has_been_calibrated());  // not a type-14 machine
  EXPECT_EQ(device->GetToolState(), nm::WAVE_TOOL_TT);

  machine.Model().SetStoredValue(208, FloatBits(0.004f));
  // The same object now counts as type 14, for which value 212 matters. That value was not stored,
  // so the flag that was true above turns false, while the stored 208 makes the knife flag true.
  device->Record().set_device_type_enum(nm::BRELLOC_MT);
  device->ProbeThetaCalibrationValues();
  EXPECT_TRUE(device->Record().knife_blade_has_been_calibrated());
  EXPECT_FALSE(device->Record().rolling_blade_has_been_calibrated());
}

TEST_F(OrvidaFixture, ThetaMovesAndHoming) {
  OpenTransport();
  device->RotateTheta(-1);
  device->RotateTheta(0);
  EXPECT_EQ(device->HomeTheta(0), nb::kSuccess);
  EXPECT_EQ(device->HomeTheta(1), nb::kSuccess);
  EXPECT_EQ(device->HomeTheta(9), nb::kSuccess);
  const Bytes zeros(12, 0x00);
  Bytes minusTurn{0xF1, 0x17};
  minusTurn.insert(minusTurn.end(), zeros.begin(), zeros.end());
  Bytes noTurn = minusTurn;
  // The angle is in radians, high byte first: 0xC0C90FDB is -6.2831855, one whole turn backwards
  // for the argument -1.
  minusTurn.insert(minusTurn.end(), {0xC0, 0xC9, 0x0F, 0xDB});
  noTurn.insert(noTurn.end(), {0x00, 0x00, 0x00, 0x00});
  std::vector<Bytes> moves;
  for (const Bytes& request : Requests()) {
    if (request[0] == 0xF1 || request[0] == 0xF0) moves.push_back(request);
  }
  EXPECT_EQ(moves, (std::vector<Bytes>{minusTurn, noTurn, {0xF0, 0x02}, {0xF0, 0x20}, {0xF0, 0x08}}));

  machine.DropNextReplies(20, 0xF1);
  EXPECT_EQ(device->RotateTheta(1), nb::kCriticalError);
}

// Older firmware has its erroneous status refused by the channel itself, so the
// family's sorting is seen on firmware that lets the status through.
TEST_F(OrvidaFixture, StatusRefreshSortsMotorErrorsAndGradesKnifeErrors) {
  OpenTransport();
  struct Case {
    const char* name;
    int32_t error;
    int firmwareHi;
    nm::PBToolType tool;
    bool motorError;
    bool reported;
    nb::PBSeverity severity;
  };
  // The tool decides the path. With a tangential or rolling blade, 54 and 85 count as motor errors
  // and 17 is not reported at all. With a drag knife the motor sorting does not apply: 54 and 17
  // alike are reported with the severity the machine gives.
  const std::vector<Case> cases = {
      {"motor limit", 54, 4153, nm::TANGENTIAL_BLADE_TT, true, true, nb::BENIGN_RES},
      {"motor limit on theta", 85, 4200, nm::ROLLING_BLADE_TT, true, true, nb::BENIGN_RES},
      {"other error", 17, 4153, nm::TANGENTIAL_BLADE_TT, false, false, nb::BENIGN_RES},
      {"graded by the machine", 17, 4153, nm::DRAG_KNIFE_TT, false, true, nb::CRITICAL_RES},
      {"motor limit graded instead", 54, 4153, nm::DRAG_KNIFE_TT, false, true, nb::CRITICAL_RES},
      {"no error", 0, 4153, nm::DRAG_KNIFE_TT, false, false, nb::BENIGN_RES},
  };
  // The answer to the severity request, where 3 means critical; rows with an error that expect
  // BENIGN_RES would fail if this grade were applied to them.
  machine.SetReply(0x0B, {0x0B, 0x03});
  for (const Case& c : cases) {
    // Both flags start as the opposite of what the row expects, so a refresh that leaves one
    // untouched fails.
    device->SetMotorError(!c.motorError);
    device->SetErrorReported(!c.reported);
    device->SetErrorSeverity(nb::BENIGN_RES);
    device->Record().mutable_firmware()->mutable_version()->set_firmware_hi(c.firmwareHi);
    device->SetToolState(c.tool);
    machine.SetReply(0x60, StatusReply(0x00, c.error));
    device->RefreshMachineStatus();
    EXPECT_EQ(device->HasMotorError(), c.motorError) << c.name;
    EXPECT_EQ(device->IsErrorReported(), c.reported) << c.name;
    EXPECT_EQ(device->ErrorSeverity(), c.severity) << c.name;
    EXPECT_EQ(LastMachineError(), c.error) << c.name;
  }

  // A status that never comes changes nothing.
  device->SetMotorError(true);
  machine.DropNextReplies(20, 0x60);
  device->RefreshMachineStatus();
  EXPECT_TRUE(device->HasMotorError());
}

TEST_F(OrvidaFixture, ToolDetectionSetsTheToolOrStopsTheBridge) {
  OpenTransport();
  machine.SetReply(0xEA, {0xEA, 0xFF, 0x6C});
  EXPECT_EQ(device->SelectToolState(0), nm::TANGENTIAL_BLADE_TT);
  EXPECT_EQ(device->GetToolState(), nm::TANGENTIAL_BLADE_TT);
  EXPECT_TRUE(IsBridgeRunning());

  // A reply with the wrong opcode yields the drag knife as the fallback and also stops the bridge,
  // so the return value alone does not show the failure.
  machine.SetReply(0xEA, {0xEB, 0x05});
  EXPECT_EQ(device->SelectToolState(0), nm::DRAG_KNIFE_TT);
  EXPECT_FALSE(IsBridgeRunning());
}

TEST_F(OrvidaFixture, DefaultPersistentValuesAreWrittenButNotCommitted) {
  OpenTransport();
  EXPECT_EQ(device->WriteDefaultPersistentValues(), nb::kSuccess);
  for (const auto& [index, value] :
       std::vector<std::pair<uint16_t, uint32_t>>{{93, 10000}, {95, 75000}, {130, 10000}, {132, 75000}}) {
    EXPECT_EQ(machine.Model().StoredValue(index), value) << index;
    EXPECT_FALSE(machine.Model().CommittedValue(index).has_value()) << index;
  }
  for (const uint8_t opcode : Opcodes()) EXPECT_NE(opcode, 0xA3);

  machine.DropNextReplies(20, 0xA1);
  EXPECT_EQ(device->WriteDefaultPersistentValues(), nb::kCriticalError);
}

TEST_F(OrvidaFixture, PressureForMaterialSetsOnlyTheToolPosition) {
  OpenTransport();
  device->SetToolValue(0.5f, 0.25f);
  EXPECT_EQ(device->ToolSettings().current_setting().parallel_offset(), 0.5f);
  EXPECT_EQ(device->ToolSettings().current_setting().lagging_offset(), 0.25f);
  ClearObservations();
  // The sizes are rounded up to whole units in the request: 8.5 becomes 0x09 and 11.0 stays 0x0B.
  EXPECT_EQ(device->ApplyPressureForMaterial(0, 8.5, 11.0), nb::kSuccess);
  // The stored pressure tables are read first; the machine state comes last.
  ASSERT_FALSE(Requests().empty());
  const Bytes state = Requests().back();
  ASSERT_EQ(state.size(), 13u);
  // The last two bytes, which carry the low sixteen bits of the encoder counts, are left out of
  // the comparison.
  EXPECT_EQ(Bytes(state.begin(), state.begin() + 11),
            (Bytes{0x30, 0x88, 0x00, 0x00, 0x09, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(OrvidaFixture, ABluetoothAlertNeverSentOverUsbAndHidMeansBootloader) {
  OpenTransport();
  device->DetectBootloaderState();
  EXPECT_TRUE(Requests().empty());
  // With no reply set up for it, the HID connection type is enough to raise the bootloader flag.
  device->Record().set_connection_type(nb::HID_CT);
  device->DetectBootloaderState();
  EXPECT_TRUE(device->Record().bootloader());
}

}  // namespace
