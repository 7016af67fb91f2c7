// The heat presses' app-mode exchange against a scripted press behind the transport:
// exact request reports, the packed serial text both ways, firmware versions, serials
// and information fields from answers (short, odd and missing ones included), the
// presses outside app mode and the unit devices, and the device operations that reach
// the exchange (the host's commands that do: host_device_commands_test.cpp).
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "BridgeTestHooks.h"
#include "ScriptedPress.h"
#include "TestDevices.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/DeviceServices.h"
#include "device/HeatPressExchange.h"
#include "device/SerialNumbers.h"
#include "device/TransportAccess.h"
#include "device/operations/HeatPressInfoAndWrites.h"
#include "device/operations/SerialNumberWrite.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using Bytes = std::vector<uint8_t>;

namespace {

const std::vector<int> kCalvexWrite = {0, 7, 8};
const std::vector<int> kAmbrixWrite = {0, 1, 2, 9, 10};
// The read tables count differently from the write tables: they index the hexadecimal digits of
// the answer after its opcode byte, so each entry is twice a byte index. In 4B 12 34 56 49 4B 78
// 90 the letters are bytes 0, 4 and 5, hence 0, 8 and 10. A change of serial layout has to be made
// in both kinds of table.
const std::vector<int> kCalvexRead = {0, 8, 10};
const std::vector<int> kAmbrixRead = {0, 2, 4, 12, 14};

// Requests are compared as whole 64-byte reports, so stray bytes after the expected start fail a
// test too.
Bytes Report(Bytes start) {
  start.resize(64, 0);
  return start;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The machine class is the same for both families here, so code under test has to tell Calvex from
// Ambrix by the machine type. A unit device differs from a real press just by its flag.
std::shared_ptr<TestDevice> Press(int machineType, bool unit = false) {
  auto device = std::make_shared<TestDevice>();
  auto& record = device->Record();
  record.set_device_type_enum(static_cast<nm::PBMachineType>(machineType));
  record.set_device_type_bt(static_cast<nm::PBMachineType>(machineType));
  record.set_machine_class(nm::MC_CALVEX);
  record.set_connection_type(nb::HID_CT);
  device->SetUnitDevice(unit);
  return device;
}

// The running flag, the current device and the device services outlive a test, so they are set or
// put back around each one. The scripted press is a member and therefore starts every test with no
// recorded requests.
class HeatPressTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallRunningFlag(true); }
  void TearDown() override {
    SetCurrentDevice(nullptr);
    UpdateDeviceServices([](DeviceServices& services) { services = DeviceServices{}; });
  }
  ScriptedPress press;
};

TEST(HeatPressSerialText, PacksAndUnpacksTheSerialsOfBothFamilies) {
  EXPECT_EQ(EncodeHeatPressSerialText("H000000IU0000", kCalvexWrite, 13),
            (Bytes{0x48, 0x00, 0x00, 0x00, 0x49, 0x55, 0x00, 0x00}));
  EXPECT_EQ(EncodeHeatPressSerialText("CMP123456I10987", kAmbrixWrite, 15),
            (Bytes{0x43, 0x4D, 0x50, 0x12, 0x34, 0x56, 0x49, 0x31, 0x09, 0x87}));
  EXPECT_EQ(EncodeHeatPressSerialText("H000000IU000", kCalvexWrite, 13), Bytes{}) << "one character short";
  EXPECT_EQ(EncodeHeatPressSerialText("L123456IK7890-extra", kCalvexWrite, 13).size(), 8u) << "only 13 are sent";

  // The leading 0x04 is the opcode repeated by the press and is not part of the serial.
  const Bytes calvex = {0x04, 0x4B, 0x12, 0x34, 0x56, 0x49, 0x4B, 0x78, 0x90};
  EXPECT_EQ(DecodeHeatPressSerialText(calvex, kCalvexRead, 13), "K123456IK7890");
  const Bytes ambrix = {0x04, 0x43, 0x4D, 0x50, 0x12, 0x34, 0x56, 0x49, 0x32, 0x09, 0x87};
  EXPECT_EQ(DecodeHeatPressSerialText(ambrix, kAmbrixRead, 15), "CMP123456I20987");
  // The first byte, a line feed, is at a letter position and is dropped as unprintable. What
  // remains is "123456IK78909999", cut to 13 characters. Cutting before dropping would give one
  // character fewer.
  const Bytes noisy = {0x04, 0x0A, 0x12, 0x34, 0x56, 0x49, 0x4B, 0x78, 0x90, 0x99, 0x99};
  EXPECT_EQ(DecodeHeatPressSerialText(noisy, kCalvexRead, 13), "123456IK78909") << "unprintables dropped, then cut";
  EXPECT_EQ(DecodeHeatPressSerialText({}, kCalvexRead, 13), "");
  EXPECT_EQ(DecodeHeatPressSerialText({0x04}, kCalvexRead, 13), "");
}

TEST_F(HeatPressTest, TemperatureGoesOutAsHexadecimalDigitsWithALineEnd) {
  SetCurrentDevice(Press(-110));
  EXPECT_EQ(HeatPressWriteTemperature(300), nb::kSuccess);
  ASSERT_EQ(press.requests.size(), 1u);
  // 300 is 0x12C, sent as the lower-case text "12c" (31 32 63) between '#' with opcode 0x29 and CR
  // LF.
  EXPECT_EQ(press.requests[0], Report({0x23, 0x29, 0x31, 0x32, 0x63, 0x0D, 0x0A}));

  EXPECT_EQ(HeatPressWriteTemperature(0), nb::kSuccess);
  // Zero still needs one digit, '0'; there is no padding to a fixed width.
  EXPECT_EQ(press.requests[1], Report({0x23, 0x29, 0x30, 0x0D, 0x0A}));
  EXPECT_EQ(HeatPressWriteTemperature(-5), nb::kInvalidData) << "would read as a huge temperature";
  press.refuseWrites = true;
  EXPECT_EQ(HeatPressWriteTemperature(300), nb::kCriticalError);
  // Still the two requests from above: the negative temperature was rejected before anything was
  // sent, and the refused write was not recorded.
  EXPECT_EQ(press.requests.size(), 2u);
}

TEST_F(HeatPressTest, OnlyAmbrixPressesInAppModeAreAskedAnything) {
  struct Case {
    int machineType;
    bool unit;
    bool current;
    int result;
  };
  // Success does not mean that something was sent: three rows return it with no request. Having no
  // current device is the one case here that is an error.
  const Case cases[] = {
      // clang-format off
      {-112, false, true, nb::kSuccess},       // sent
      {-108, false, true, nb::kSuccess},       // outside app mode: nothing sent
      {-101, false, true, nb::kSuccess},       // Calvex: its own requests only
      {-110, true, true, nb::kSuccess},        // unit device
      {-110, false, false, nb::kDeviceNotOpen},
      // clang-format on
  };
  for (const Case& c : cases) {
    press.requests.clear();
    SetCurrentDevice(c.current ? Press(c.machineType, c.unit) : nullptr);
    EXPECT_EQ(HeatPressWriteTemperature(200), c.result) << c.machineType;
    EXPECT_EQ(press.requests.size(), c.machineType == -112 ? 1u : 0u) << c.machineType;
  }
}

// The byte 0x12 is read by its digits as 12, not 18, and multiplied by 1000, giving 12000.
TEST_F(HeatPressTest, CalvexFirmwareVersionIsTheThirdAnswerByteReadAsDecimal) {
  auto device = Press(-101);
  press.answers[2] = {0x02, 0x00, 0x12};
  EXPECT_EQ(ReadCalvexFirmwareVersion(device.get()), nb::kSuccess);
  EXPECT_EQ(press.requests.at(0), Report({0x23, 0x02})) << "no line end for the Calvex family";
  EXPECT_EQ(device->Record().firmware().version().firmware_hi(), 12000);
  // The simple version must be refreshed together with the detailed one, since the update options
  // are worked out from it.
  EXPECT_DOUBLE_EQ(device->Record().firmware_version_simple(), device->FirmwareVersionNumber());

  // The three failures differ in their status: an answer that is short or absent is a critical
  // error, a refused write is "unable to write". The version already in the record survives.
  press.answers[2] = {0x02, 0x00};
  EXPECT_EQ(ReadCalvexFirmwareVersion(device.get()), nb::kCriticalError) << "too short to hold the version";
  EXPECT_EQ(device->Record().firmware().version().firmware_hi(), 12000) << "left as it was";
  press.answers.erase(2);
  EXPECT_EQ(ReadCalvexFirmwareVersion(device.get()), nb::kCriticalError) << "no answer";
  press.refuseWrites = true;
  EXPECT_EQ(ReadCalvexFirmwareVersion(device.get()), nb::kUnableToWriteData);
  EXPECT_EQ(ReadCalvexFirmwareVersion(nullptr), nb::kDeviceNotOpen);

  // Writes are still refused at this point, so the success shows that a unit device gets its fixed
  // version without a request.
  auto unit = Press(-101, true);
  EXPECT_EQ(ReadCalvexFirmwareVersion(unit.get()), nb::kSuccess);
  EXPECT_DOUBLE_EQ(unit->Record().firmware_version_simple(), 999.999);
}

// An answer is used if it has the full 14 bytes and a fitting first letter. The row starting with
// 0x5A ('Z') and the row of 13 bytes both fall back to the template, although their digits are
// readable. A lower-case 'l' is accepted and stored as it came.
TEST_F(HeatPressTest, CalvexSerialsComeFromTheAnswerOrTheTypesTemplate) {
  const struct {
    int machineType;
    bool unit;
    Bytes answer;
    std::string serial;
    int result;
  } cases[] = {
      {-101, false, {0x04, 0x48, 0x00, 0x00, 0x00, 0x49, 0x55, 0x00, 0x00, 0, 0, 0, 0, 0}, "H000000IU0000", 1},
      {-101, false, {0x04, 0x6C, 0x12, 0x34, 0x56, 0x49, 0x4B, 0x78, 0x90, 0, 0, 0, 0, 0}, "l123456IK7890", 1},
      {-101, false, {0x04, 0x5A, 0x12, 0x34, 0x56, 0x49, 0x4B, 0x78, 0x90, 0, 0, 0, 0, 0}, "H000000IU0000", 1},
      {-101, false, {0x04, 0x4B, 0x12, 0x34, 0x56, 0x49, 0x4B, 0x78, 0x90, 0, 0, 0, 0}, "H000000IU0000", 1},
      {-101, false, {}, "H000000IU0000", 1},
      {-101, true, {}, "H000000IU0000", 1},
      {-107, false, {}, "L000000IK0000", 1},
      {-106, false, {}, "K000000IK0000", 1},
      {-105, false, {}, "H000000IK0000", 1},
      {-104, false, {}, "L000000IU0000", 1},
      {-103, false, {}, "K000000IU0000", 1},
      {-102, false, {}, "H000000IU0000", 1},
      {-108, false, {}, "unchanged", nb::kNotSupported},
  };
  for (const auto& c : cases) {
    press.requests.clear();
    press.answers[4] = c.answer;
    auto device = Press(c.machineType, c.unit);
    // A marker value, so that the unsupported type -108 can be seen to leave the serial alone and
    // the other rows to replace it.
    device->Record().set_serial("unchanged");
    EXPECT_EQ(ReadCalvexSerial(device.get()), c.result) << c.machineType;
    EXPECT_EQ(device->Record().serial(), c.serial) << c.machineType << " " << c.answer.size();
    // Of these types just -101 is asked over the transport, and not as a unit device; the rest
    // take their template straight from the type.
    const bool asked = c.machineType == -101 && !c.unit;
    EXPECT_EQ(press.requests, asked ? std::vector<Bytes>{Report({0x23, 0x04})} : std::vector<Bytes>{});
  }
}

// The serial writers take no device and act on the current one, so it has to be set first. Both
// use opcode 0x03, but only the Ambrix request ends in CR LF.
TEST_F(HeatPressTest, SerialsAreWrittenPackedToTheCurrentPress) {
  SetCurrentDevice(Press(-101));
  EXPECT_EQ(WriteCalvexSerial("K123456IK7890"), nb::kSuccess);
  EXPECT_EQ(press.requests.at(0), Report({0x23, 0x03, 0x4B, 0x12, 0x34, 0x56, 0x49, 0x4B, 0x78, 0x90}));
  // One character short: the encoder returns nothing and no request goes out. Neither this nor the
  // refused write below is recorded, which is why the Ambrix request further down is number 1.
  EXPECT_EQ(WriteCalvexSerial("K123456IK789"), nb::kUnableToWriteData);
  press.refuseWrites = true;
  EXPECT_EQ(WriteCalvexSerial("K123456IK7890"), nb::kUnableToWriteData);
  press.refuseWrites = false;

  SetCurrentDevice(Press(-110));
  EXPECT_EQ(WriteAmbrixSerial("CMP123456I10987"), nb::kSuccess);
  EXPECT_EQ(press.requests.at(1),
            Report({0x23, 0x03, 0x43, 0x4D, 0x50, 0x12, 0x34, 0x56, 0x49, 0x31, 0x09, 0x87, 0x0D, 0x0A}));
  EXPECT_EQ(WriteAmbrixSerial("CMP123456I1098"), nb::kUnableToWriteData);
  EXPECT_EQ(press.requests.size(), 2u);

  SetCurrentDevice(Press(-110, true));
  EXPECT_EQ(WriteAmbrixSerial("short"), nb::kSuccess) << "a unit device takes anything";
  SetCurrentDevice(nullptr);
  EXPECT_EQ(WriteCalvexSerial("K123456IK7890"), nb::kDeviceNotOpen);
}

TEST_F(HeatPressTest, AmbrixFirmwareVersionIsFourAnswerBytesReadAsDecimal) {
  auto device = Press(-112);
  // The digits of the bytes 01 and 02 are read as 102; the last byte, 03, does not enter that
  // number.
  press.answers[2] = {0x02, 0x00, 0x01, 0x02, 0x03};
  EXPECT_EQ(ReadAmbrixFirmwareVersion(device.get()), nb::kSuccess);
  EXPECT_EQ(press.requests.at(0), Report({0x23, 0x02, 0x0D, 0x0A}));
  EXPECT_EQ(device->Record().firmware().version().firmware_hi(), 102);
  EXPECT_EQ(device->Record().firmware().version().hardware(), 1);

  // Unlike the Calvex reader, this one returns success for an answer that is too short. Callers
  // cannot conclude from the status that the version is fresh.
  press.answers[2] = {0x02, 0x00, 0x01, 0x02};
  EXPECT_EQ(ReadAmbrixFirmwareVersion(device.get()), nb::kSuccess);
  EXPECT_EQ(device->Record().firmware().version().firmware_hi(), 102) << "a short answer changes nothing";
  press.refuseWrites = true;
  EXPECT_EQ(ReadAmbrixFirmwareVersion(device.get()), nb::kCriticalError);

  // Writes are still refused, so success here means that no request was tried for a press outside
  // app mode.
  auto outsideAppMode = Press(-108);
  EXPECT_EQ(ReadAmbrixFirmwareVersion(outsideAppMode.get()), nb::kSuccess);
  EXPECT_EQ(outsideAppMode->Record().firmware().version().hardware(), 0);
}

TEST_F(HeatPressTest, HeatPressInformationFillsEveryFieldFromItsOwnAnswer) {
  auto device = Press(-110);
  // Text answers begin with their opcode, which disappears because unprintable bytes are dropped,
  // as is the line end. Opcode 42 is '*', a printable character, so it stays and the temperature
  // reads "*185". The literals are split because a digit or A to F after a \x escape would become
  // part of it.
  press.answers = {
      // clang-format off
      {2, {0x02, 0x00, 0x02, 0x05, 0x00}},
      {4, {0x04, 0x43, 0x4D, 0x50, 0x12, 0x34, 0x56, 0x49, 0x31, 0x09, 0x87}},
      {1, Text("\x01" "AP-120\r\n")},
      {42, Text("\x2A" "185")},
      {14, Text("\x0E" "30")},
      {13, Text("\x0D" "E0")},
      {16, Text("\x10" "120V")},
      {22, Text("\x16" "90")},
      // clang-format on
  };
  // A leftover value, to prove that the field is replaced by this reading.
  device->Record().mutable_heat_press_info()->set_error_code("stale");
  EXPECT_EQ(ReadHeatPressInfo(device.get()), nb::kSuccess);
  const auto& record = device->Record();
  EXPECT_EQ(record.firmware().version().firmware_hi(), 205);
  EXPECT_EQ(record.serial(), "CMP123456I10987");
  EXPECT_EQ(record.heat_press_info().model_information(), "AP-120");
  EXPECT_EQ(record.heat_press_info().current_temp(), "*185");
  EXPECT_EQ(record.heat_press_info().time_count_down(), "30");
  EXPECT_EQ(record.heat_press_info().error_code(), "E0");
  EXPECT_EQ(record.heat_press_info().voltage_version(), "120V");
  EXPECT_EQ(record.heat_press_info().bottom_temp(), "90");
  std::vector<uint8_t> opcodes;
  for (const Bytes& request : press.requests) opcodes.push_back(request[1]);
  // The version and the serial are asked before the text fields, one request per opcode; a new
  // field changes this list.
  EXPECT_EQ(opcodes, (std::vector<uint8_t>{2, 4, 1, 42, 14, 13, 16, 22}));

  // A missing serial does not stop the sequence: the template is stored and the later fields are
  // still read.
  press.answers.erase(4);
  EXPECT_EQ(ReadHeatPressInfo(device.get()), nb::kSuccess);
  EXPECT_EQ(device->Record().serial(), "CMP000000I10000") << "no serial answer: the template";
  EXPECT_EQ(device->Record().heat_press_info().error_code(), "E0");

  // The first refused write ends the reading with an error, but by then the old fields are already
  // gone.
  press.refuseWrites = true;
  EXPECT_EQ(ReadHeatPressInfo(device.get()), nb::kCriticalError);
  EXPECT_EQ(device->Record().heat_press_info().error_code(), "") << "the fields were cleared first";

  auto unit = Press(-110, true);
  EXPECT_EQ(ReadHeatPressInfo(unit.get()), nb::kSuccess);
  EXPECT_EQ(unit->Record().serial(), "CMP000000I10000");
}

// Type -108 has the template with I1, type -114 the one with I2. No request is sent for either.
TEST_F(HeatPressTest, AmbrixSerialsOutsideAppModeComeFromTheirType) {
  const struct {
    int machineType;
    std::string serial;
  } cases[] = {{-108, "CMP000000I10000"}, {-114, "CMP000000I20000"}};
  for (const auto& c : cases) {
    auto device = Press(c.machineType);
    EXPECT_EQ(ReadAmbrixSerial(device.get()), nb::kSuccess);
    EXPECT_EQ(device->Record().serial(), c.serial);
  }
  EXPECT_TRUE(press.requests.empty());
  // Right length but starting with 'X' (0x58) instead of 'C', so the template of type -112
  // replaces it.
  press.answers[4] = {0x04, 0x58, 0x4D, 0x50, 0x12, 0x34, 0x56, 0x49, 0x31, 0x09, 0x87};
  auto odd = Press(-112);
  EXPECT_EQ(ReadAmbrixSerial(odd.get()), nb::kSuccess);
  EXPECT_EQ(odd->Record().serial(), "CMP000000I20000") << "an answer that is no Ambrix serial";
}

// The general operations must choose the Calvex exchange from the record alone. The answer for
// opcode 4 is padded to 14 bytes because a shorter one would be replaced by the template.
TEST_F(HeatPressTest, DeviceOperationsReachTheExchange) {
  auto calvex = Press(-101);
  press.answers[4] = {0x04, 0x4C, 0x12, 0x34, 0x56, 0x49, 0x55, 0x78, 0x90, 0, 0, 0, 0, 0};
  press.answers[2] = {0x02, 0x00, 0x07};
  EXPECT_EQ(ReadDeviceSerial(calvex.get()), nb::kSuccess);
  EXPECT_EQ(calvex->Record().serial(), "L123456IU7890");
  EXPECT_EQ(ReadFirmwareVersion(calvex.get()), nb::kSuccess);
  EXPECT_EQ(calvex->Record().firmware().version().firmware_hi(), 7000);
  // The write acts on the current device, so passing the press as an argument is not enough.
  SetCurrentDevice(calvex);
  EXPECT_EQ(WriteSerialNumber(calvex.get(), "H000000IU0000"), nb::kSuccess);
  EXPECT_EQ(press.requests.back(), Report({0x23, 0x03, 0x48, 0x00, 0x00, 0x00, 0x49, 0x55, 0x00, 0x00}));
}

}  // namespace
