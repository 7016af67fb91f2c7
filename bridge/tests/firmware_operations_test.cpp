// Firmware and bootloader operations on the base-protocol device behind a scripted
// transport: the batches programming writes over HID and Bluetooth (exact sizes,
// slots, zero filling, acknowledged packets), a batch never outliving its update,
// the bootloader status read with its unknown-serial retry and status bits, and the
// reboot, erase and reset with what they do to the registry.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "BridgeTestHooks.h"
#include "ScriptedTransport.h"
#include "TestDevices.h"
#include "device/BootloaderStatus.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/HidPacketBuilder.h"
#include "device/TransportAccess.h"
#include "device/operations/FirmwareOperations.h"
#include "device/operations/RegistryOpenClose.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

// Builds a device that is not yet registered. The key comes from the type, as in "machine 7",
// which lets tests look it up by name; two machines of one type would share a registry entry.
std::shared_ptr<UlmarDevice> Machine(int machineType, nb::PBConnectionType connection) {
  auto device = std::make_shared<UlmarDevice>();
  device->Record().set_key("machine " + std::to_string(machineType));
  device->Record().set_device_type_enum(static_cast<nm::PBMachineType>(machineType));
  device->Record().set_device_type_bt(static_cast<nm::PBMachineType>(machineType));
  device->Record().set_connection_type(connection);
  return device;
}

// Fills a block with bytes counting up from the seed, wrapping at 256, so blocks of different
// seeds can be told apart when one lands in the wrong slot. The default of 56 is the most data one
// packet takes.
Bytes Block(uint8_t seed, size_t length = 56) {
  Bytes block(length);
  for (size_t i = 0; i < length; ++i) block[i] = static_cast<uint8_t>(seed + i);
  return block;
}

// Checks one program packet's body (64 bytes): command, zeros, length, data, CRC.
void ExpectProgramPacket(const uint8_t* body, uint8_t command, const Bytes& block) {
  EXPECT_EQ(body[0], command);
  EXPECT_EQ(Bytes(body + 1, body + 5), Bytes(4, 0));
  EXPECT_EQ(body[5], block.size());
  EXPECT_EQ(Bytes(body + 6, body + 6 + block.size()), block);
  // The checksum covers the first 62 bytes, including the unused space after a short block, and is
  // stored low byte first. With 56 data bytes from offset 6 the data ends exactly at 62.
  const uint16_t crc = Crc16Arc(body, 62);
  EXPECT_EQ(body[62], crc & 0xFF);
  EXPECT_EQ(body[63], crc >> 8);
}

// Gives each test a scripted transport and a pauser that only notes the requested pauses, so the
// tests run without waiting and can check the lengths.
class FirmwareOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareChannelTest();
    transport.Install();
    SetDevicePauser([this](std::chrono::milliseconds pause) {
      std::lock_guard<std::mutex> lock(mMutex);
      pauses.push_back(pause);
    });
  }
  void TearDown() override {
    // The registry goes first, while the script and the pauser are still in place for whatever the
    // shutdown does. The pauser holds a pointer to the fixture and must be gone before the fixture
    // is destroyed.
    ShutdownDeviceRegistry();
    SetDevicePauser(nullptr);
    SetBridgeTransport(BridgeTransport{});
  }
  // Registers the device under its record's key and then makes it current. Earlier devices stay
  // registered, so a test can build up several.
  void MakeCurrent(std::shared_ptr<BrivexDevice> device) {
    ChangeRegisteredDevices(
        [&](DeviceMap& devices, const std::shared_ptr<BrivexDevice>&) { devices[device->Record().key()] = device; });
    SetCurrentDevice(device);
  }

  ScriptedTransport transport;
  std::mutex mMutex;
  std::vector<std::chrono::milliseconds> pauses;
};

// 45 blocks make two full batches of 20 during the calls and leave 5 gathered; the call with no
// data and length 0 sends those. A write is 20 * 64 = 1280 bytes even when it is partly filled.
TEST_F(FirmwareOperationsTest, BluetoothBlocksGoOutTwentyToAWriteAndTheLastBatchOnTheClosingCall) {
  MakeCurrent(Machine(10, nb::BLUETOOTH_CT));
  ASSERT_EQ(EraseFirmware(), nb::kSuccess);
  // Taken after the erase, which writes a packet of its own, so only the batches are counted from
  // here.
  const size_t erased = transport.Written().size();
  for (int i = 0; i < 45; ++i) {
    const Bytes block = Block(static_cast<uint8_t>(i));
    EXPECT_EQ(ProgramFirmwareBlock(block.data(), 56), nb::kSuccess);
  }
  EXPECT_EQ(ProgramFirmwareBlock(nullptr, 0), nb::kSuccess);

  const auto& written = transport.Written();
  ASSERT_EQ(written.size() - erased, 3u);
  for (size_t batch = 0; batch < 3; ++batch) {
    const Bytes& bytes = written[erased + batch];
    ASSERT_EQ(bytes.size(), 1280u);
    const size_t filled = batch < 2 ? 20 : 5;
    for (size_t slot = 0; slot < filled; ++slot) {
      ExpectProgramPacket(bytes.data() + slot * 64, 5, Block(static_cast<uint8_t>(batch * 20 + slot)));
    }
    // The unused slots must be zero: in the last batch 15 * 64 = 960 bytes, with nothing left over
    // from the batch before.
    EXPECT_EQ(Bytes(bytes.begin() + filled * 64, bytes.end()), Bytes((20 - filled) * 64, 0)) << batch;
  }
  EXPECT_EQ(transport.writeTimeouts.back(), 600);
  // One pause of 100 ms for each batch. Only pauses of that length are counted, so others do not
  // disturb the check.
  EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 100ms), 3);
  EXPECT_EQ(ProgramFirmwareBlock(nullptr, 0), nb::kSuccess) << "nothing gathered, nothing written";
  EXPECT_EQ(written.size() - erased, 3u);
}

// HID gathers nothing. A block goes out at once as a report byte and the 64-byte packet, so the
// closing call has nothing to send and no pause is made. The lengths 20, 21 and 22 cover short
// blocks.
TEST_F(FirmwareOperationsTest, EveryHidBlockIsOnePacketOfSixtyFiveBytes) {
  MakeCurrent(Machine(11, nb::HID_CT));
  for (int i = 0; i < 3; ++i) {
    const Bytes block = Block(static_cast<uint8_t>(10 * i), 20 + i);
    EXPECT_EQ(ProgramFirmwareBlock(block.data(), static_cast<int32_t>(block.size())), nb::kSuccess);
  }
  EXPECT_EQ(ProgramFirmwareBlock(nullptr, 0), nb::kSuccess);
  const auto& written = transport.Written();
  ASSERT_EQ(written.size(), 3u) << "the closing call writes nothing on HID";
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(written[i].size(), 65u);
    EXPECT_EQ(written[i][0], 0) << "the report byte";
    ExpectProgramPacket(written[i].data() + 1, 5, Block(static_cast<uint8_t>(10 * i), 20 + i));
  }
  EXPECT_TRUE(pauses.empty());
  // One byte over the limit of 56 is refused as a whole, and the write count stays at 3.
  const Bytes tooLong(57, 1);
  EXPECT_EQ(ProgramFirmwareBlock(tooLong.data(), 57), nb::kInvalidData) << "a block cut short would break the firmware";
  EXPECT_EQ(written.size(), 3u);
}

// Types above 10 get command 11 instead of 5 for the packets they acknowledge; type 10 itself gets
// 5 throughout. The two types run the same sequence, so the boundary is tested on both sides.
TEST_F(FirmwareOperationsTest, BootloadersAboveTypeTenAnswerEveryThousandthBlockAndAnEmptyOne) {
  for (const int machineType : {11, 10}) {
    MakeCurrent(Machine(machineType, nb::HID_CT));
    EraseFirmware();
    const size_t start = transport.Written().size();
    const Bytes block = Block(1);
    for (int i = 0; i < 1001; ++i) ProgramFirmwareBlock(block.data(), 56);
    // A valid pointer with length 0 is not the closing call, which passes a null pointer: this one
    // writes a packet, making 1001 + 1 = 1002.
    ProgramFirmwareBlock(block.data(), 0);
    const auto& written = transport.Written();
    ASSERT_EQ(written.size() - start, 1002u);
    const uint8_t acknowledged = machineType > 10 ? 11 : 5;
    EXPECT_EQ(written[start + 998][1], 5) << machineType;
    // Counting starts at 1, so block 1000 is at offset 999, and its neighbours on both sides must
    // carry the plain command. Byte 1 is the command because byte 0 is the report byte.
    EXPECT_EQ(written[start + 999][1], acknowledged) << "block 1000 of type " << machineType;
    EXPECT_EQ(written[start + 1000][1], 5) << machineType;
    EXPECT_EQ(written[start + 1001][1], acknowledged) << "a block without data of type " << machineType;
  }
}

TEST_F(FirmwareOperationsTest, ABatchNeverOutlivesItsUpdate) {
  MakeCurrent(Machine(10, nb::BLUETOOTH_CT));
  EraseFirmware();
  // Five blocks are fewer than twenty, so they are only gathered and nothing is written for them.
  for (int i = 0; i < 5; ++i) ProgramFirmwareBlock(Block(0xA0).data(), 56);  // stopped before its flush
  // The new erase must drop the five gathered blocks. Without that, the block below would land in
  // slot 5 behind old data.
  EraseFirmware();
  const size_t start = transport.Written().size();
  ProgramFirmwareBlock(Block(0x10).data(), 56);
  ProgramFirmwareBlock(nullptr, 0);
  ASSERT_EQ(transport.Written().size() - start, 1u);
  const Bytes& batch = transport.Written().back();
  ExpectProgramPacket(batch.data(), 5, Block(0x10));
  EXPECT_EQ(Bytes(batch.begin() + 64, batch.end()), Bytes(19 * 64, 0)) << "nothing of the update given up";

  // A failed write is reported and empties the batch too.
  BridgeTransport refusing;
  refusing.write = [](const uint8_t*, int, int& status, int) { status = nb::kDeviceNotOpen; };
  SetBridgeTransport(refusing);
  // This call only gathers the block, so the refusal shows on the closing call, the first to
  // write.
  ProgramFirmwareBlock(Block(0x20).data(), 56);
  EXPECT_EQ(ProgramFirmwareBlock(nullptr, 0), nb::kDeviceNotOpen);
  transport.Install();
  const size_t after = transport.Written().size();
  ProgramFirmwareBlock(Block(0x30).data(), 56);
  ProgramFirmwareBlock(nullptr, 0);
  ASSERT_EQ(transport.Written().size() - after, 1u);
  // Slot 0 holds the 0x30 block, so the 0x20 block of the failed write was dropped and not sent
  // again.
  ExpectProgramPacket(transport.Written().back().data(), 5, Block(0x30));
}

// Twenty blocks would complete a Bluetooth batch, so the empty script shows that a unit device
// really writes nothing. Without a writer even the unit device gets kDeviceNotOpen.
TEST_F(FirmwareOperationsTest, ProgrammingNeedsADeviceAndAWriterAndSendsNothingForAUnitDevice) {
  EXPECT_EQ(ProgramFirmwareBlock(Block(0).data(), 56), nb::kDeviceNotOpen);
  auto unit = Machine(11, nb::BLUETOOTH_CT);
  unit->SetUnitDevice(true);
  MakeCurrent(unit);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ProgramFirmwareBlock(Block(0).data(), 56), nb::kSuccess);
  EXPECT_TRUE(transport.Written().empty());
  SetBridgeTransport(BridgeTransport{});
  EXPECT_EQ(ProgramFirmwareBlock(Block(0).data(), 56), nb::kDeviceNotOpen);
}

TEST_F(FirmwareOperationsTest, TheStatusReadRetriesAnUnknownSerialOnceOnTypeTenOverHid) {
  const std::string unknown = "XXXXXXXXXXXX";
  const struct {
    int machineType;
    std::vector<Bytes> answers;
    int result;
    std::string serial;
    size_t requests;
  } cases[] = {
      {10, {BootloaderStatusAnswer(unknown), BootloaderStatusAnswer(unknown)}, nb::kInvalidFirmware, unknown, 2},
      {10, {BootloaderStatusAnswer(unknown), BootloaderStatusAnswer("SAB123456789")}, nb::kSuccess, "SAB123456789", 2},
      {10, {BootloaderStatusAnswer("SAB123456789")}, nb::kSuccess, "SAB123456789", 1},
      {10, {BootloaderStatusAnswer("QAB123456789")}, nb::kSuccess, "S200101I1234", 1},  // not a type-10 serial
      // Other types take the unknown serial as it is, and their serial rule replaces it.
      {7, {BootloaderStatusAnswer(unknown)}, nb::kSuccess, "E200101I1234", 1},
  };
  for (const auto& c : cases) {
    // A new script for each case, so leftover answers and request counts do not carry over.
    ScriptedTransport scripted;
    scripted.Install();
    for (const Bytes& answer : c.answers) scripted.Queue(answer);
    auto device = Machine(c.machineType, nb::HID_CT);
    EXPECT_EQ(ReadHIDStatus(device.get()), c.result) << c.machineType << " " << c.serial;
    EXPECT_EQ(device->Record().serial(), c.serial) << c.machineType;
    EXPECT_EQ(scripted.Written().size(), c.requests);
    for (const Bytes& request : scripted.Written()) {
      ASSERT_EQ(request.size(), 65u);
      EXPECT_EQ(request[1], 2) << "the status packet";
    }
  }
}

TEST_F(FirmwareOperationsTest, TheStatusReadFillsTheRecordFromTheBootloader) {
  auto device = Machine(11, nb::HID_CT);
  // Values other than 0 are put in first, so the zeros checked below show that the old status and
  // version were really replaced.
  device->Record().mutable_machine_status()->set_tries(4);
  device->Record().mutable_firmware()->mutable_version()->set_firmware_hi(4);
  transport.Queue(BootloaderStatusAnswer("QAB123456789"));
  EXPECT_EQ(ReadHIDStatus(device.get()), nb::kSuccess);
  const auto& record = device->Record();
  EXPECT_EQ(record.serial(), "QAB123456789");
  EXPECT_EQ(record.firmware().version().processor(), 1);
  EXPECT_EQ(record.firmware().version().bt_vendor(), 2);
  EXPECT_EQ(record.firmware().version().firmware_hi(), 0) << "the bootloader's version replaces the application's";
  EXPECT_DOUBLE_EQ(record.firmware_version_simple(), device->FirmwareVersionNumber());
  ASSERT_TRUE(record.has_machine_status());
  EXPECT_EQ(record.machine_status().tries(), 0) << "the old status was dropped";
  EXPECT_EQ(record.machine_status().programming_in_progress(), 0);

  // An empty answer counts as no answer and gives the same result as a null device.
  transport.Queue({});
  EXPECT_EQ(ReadHIDStatus(device.get()), nb::kDeviceNotOpen) << "no answer";
  EXPECT_EQ(ReadHIDStatus(nullptr), nb::kDeviceNotOpen);
}

// Three different reasons not to ask: a USB connection, a unit device, and the press's machine
// class. In each case the read succeeds without a request, clears the status word and leaves the
// serial alone.
TEST_F(FirmwareOperationsTest, DevicesOutsideTheirBootloaderOnlyClearTheStatusWord) {
  auto application = Machine(11, nb::USB_CT);
  auto unit = Machine(11, nb::HID_CT);
  unit->SetUnitDevice(true);
  auto press = Machine(-110, nb::HID_CT);
  press->Record().set_machine_class(nm::MC_CALVEX);
  for (const auto& device : {application, unit, press}) {
    device->Record().mutable_firmware()->mutable_version()->set_hid_status(5);
    device->Record().set_serial("kept");
    EXPECT_EQ(ReadHIDStatus(device.get()), nb::kSuccess);
    EXPECT_EQ(device->Record().firmware().version().hid_status(), 0);
    EXPECT_EQ(device->Record().serial(), "kept");
  }
  EXPECT_TRUE(transport.Written().empty());
}

TEST_F(FirmwareOperationsTest, RebootingIntoTheBootloaderForgetsEveryDevice) {
  auto machine = Machine(11, nb::USB_CT);
  MakeCurrent(machine);
  MakeCurrent(Machine(7, nb::USB_CT));
  // MakeCurrent has just made the type 7 machine current, so the one to reboot is selected again.
  // The other is there to show that devices not being rebooted are forgotten too.
  SetCurrentDevice(machine);
  EXPECT_EQ(RebootToBootloader(), nb::kSuccess);
  ASSERT_FALSE(transport.Written().empty());
  const Bytes& reboot = transport.Written().back();
  // Only the last four bytes are compared, so the check does not depend on what the framing puts
  // in front of them.
  EXPECT_EQ(Bytes(reboot.end() - 4, reboot.end()), (Bytes{0x63, 0x0D, 0x0E, 0x0A}));
  EXPECT_EQ(GetCurrentDevice(), nullptr);
  EXPECT_EQ(FindDeviceByName(machine->Record().key()), nullptr);
  EXPECT_EQ(FindDeviceByName("machine 7"), nullptr);
  EXPECT_GE(transport.closes, 1);
  EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{500ms, 500ms}));

  MakeCurrent(Machine(7, nb::USB_CT));
  // Clears the selection but leaves the machine registered, so the test can tell the failed reboot
  // from the clearing of the registry, which happens regardless.
  SetCurrentDevice(nullptr);
  EXPECT_EQ(RebootToBootloader(), nb::kDeviceNotOpen) << "no current device";
  EXPECT_EQ(FindDeviceByName("machine 7"), nullptr) << "forgotten all the same";
}

TEST_F(FirmwareOperationsTest, EraseAndResetSendTheirPackets) {
  auto machine = Machine(10, nb::HID_CT);
  MakeCurrent(machine);
  EXPECT_EQ(EraseFirmware(), nb::kSuccess);
  // Byte 1 is the packet's command, after the report byte: 4 for the erase and 8 for the reset.
  EXPECT_EQ(transport.Written().back()[1], 4);
  EXPECT_EQ(ResetFromBootloader(), nb::kSuccess);
  EXPECT_EQ(transport.Written().back()[1], 8);
  EXPECT_EQ(GetCurrentDevice(), nullptr) << "every device closed";

  // For a unit device the reset only clears the bootloader flag in the record and writes no
  // packet.
  auto unit = Machine(10, nb::HID_CT);
  unit->SetUnitDevice(true);
  unit->Record().set_bootloader(true);
  MakeCurrent(unit);
  const size_t before = transport.Written().size();
  EXPECT_EQ(ResetFromBootloader(), nb::kSuccess);
  EXPECT_FALSE(unit->Record().bootloader());
  EXPECT_EQ(transport.Written().size(), before);

  // Without a current device both operations report kDeviceNotOpen.
  SetCurrentDevice(nullptr);
  EXPECT_EQ(EraseFirmware(), nb::kDeviceNotOpen);
  EXPECT_EQ(ResetFromBootloader(), nb::kDeviceNotOpen);
}

}  // namespace
