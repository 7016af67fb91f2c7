// The host's platform sequence: sent at once to a machine already in its bootloader,
// or after a reboot that brings the machine back as a HID bootloader, which the
// bridge finds by listing; a machine that never comes back answers false. The
// device layer's pauses are recorded instead of slept.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "BridgeTestHooks.h"
#include "DeviceWorld.h"
#include "ScriptedTransport.h"
#include "TestDevices.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/TransportAccess.h"
#include "interaction/HostDeviceCommands.h"
#include "interaction/PlatformSequence.h"
#include "transport/UsbIdTables.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

nb::PBSetPlatformSequence Sequence() {
  nb::PBSetPlatformSequence sequence;
  sequence.set_i_value_0(1);
  sequence.set_i_value_1(2);
  sequence.set_i_value_7(0xA);
  return sequence;
}

class PlatformSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scripted transport stands in for the program's; its open always succeeds.
    transport.Install();
    BridgeTransport entries = *CurrentBridgeTransport();
    entries.openTransport = [](nb::PBCommonBridge& envelope) { envelope.set_result(nb::kSuccess); };
    SetBridgeTransport(entries);
    SetDevicePauser([this](std::chrono::milliseconds pause) {
      std::lock_guard<std::mutex> lock(mMutex);
      pauses.push_back(pause);
    });
  }
  void TearDown() override { SetDevicePauser(nullptr); }

  // A base-protocol machine of type 10.
  std::shared_ptr<BrivexDevice> Registered(nb::PBConnectionType connection) {
    auto device = std::make_shared<UlmarDevice>();
    device->Record().set_device_type_enum(nm::FENRIK2_MT);
    device->Record().set_device_type_bt(nm::FENRIK2_MT);
    device->Record().set_key("machine");
    device->Record().set_connection_type(connection);
    ChangeRegisteredDevices(
        [&](DeviceMap& devices, const std::shared_ptr<BrivexDevice>&) { devices["machine"] = device; });
    SetCurrentDevice(device);
    return device;
  }
  // The HID command bytes of the packets written (the body's first byte).
  std::vector<int> HidCommands() const {
    std::vector<int> commands;
    for (const Bytes& packet : transport.Written()) commands.push_back(packet.size() == 65 ? packet[1] : -1);
    return commands;
  }

  DeviceWorld world{{10}};
  ScriptedTransport transport;
  std::mutex mMutex;
  std::vector<std::chrono::milliseconds> pauses;
};

TEST_F(PlatformSequenceTest, AMachineInItsBootloaderGetsTheSequenceAtOnce) {
  auto device = Registered(nb::HID_CT);
  transport.Queue(Bytes(34, 0));
  EXPECT_TRUE(RunSetPlatformSequence(Sequence(), device));
  ASSERT_FALSE(transport.Written().empty());
  const Bytes& packet = transport.Written()[0];
  ASSERT_EQ(packet.size(), 65u);
  EXPECT_EQ(packet[1], 9);
  EXPECT_EQ(Bytes(packet.begin() + 2, packet.begin() + 6), (Bytes{0x21, 0x00, 0x00, 0xA0})) << "1 | 2 << 4 | 10 << 28";
  EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>{1s}) << "no reboot wait, only the pause before the reset";

  transport.Queue(Bytes(34, 0));
  nb::PBCommand command;
  *command.mutable_set_platform_sequence() = Sequence();
  SetCurrentDevice(device);
  ExecuteHostCommand(command);
  EXPECT_TRUE(command.success());
}

TEST_F(PlatformSequenceTest, AMachineOnUsbIsRebootedAndFoundAgainAsItsHidBootloader) {
  auto application = Registered(nb::USB_CT);
  world.PlugHid(BrivexUsbVendorId, 33, 0x01200000);         // a Fenrik2 (type 10) in HID mode
  transport.Queue(BootloaderStatusAnswer("SAB123456789"));  // read when the bootloader opens
  transport.Queue(Bytes(34, 0));
  EXPECT_TRUE(RunSetPlatformSequence(Sequence(), application));
  const auto current = GetCurrentDevice();
  ASSERT_NE(current, nullptr);
  EXPECT_NE(current, application) << "the bootloader is a device of its own";
  EXPECT_EQ(current->Record().key(), "HID:" + std::to_string(0x01200000));
  const Bytes& reboot = transport.Written().at(0);
  EXPECT_EQ(Bytes(reboot.end() - 4, reboot.end()), (Bytes{0x63, 0x0D, 0x0E, 0x0A}));
  EXPECT_EQ(transport.Written().back()[1], 9) << "the sequence went to the bootloader";
  EXPECT_NE(std::find(pauses.begin(), pauses.end(), 5s), pauses.end()) << "waited for the restart";
}

TEST_F(PlatformSequenceTest, AMachineWhoseBootloaderNeverAppearsAnswersFalse) {
  auto application = Registered(nb::USB_CT);
  const int listingsBefore = world.UsbListings();
  EXPECT_FALSE(RunSetPlatformSequence(Sequence(), application));
  EXPECT_EQ(world.UsbListings() - listingsBefore, 9) << "nine listings, then it gives up";
  EXPECT_EQ(GetCurrentDevice(), nullptr);
  EXPECT_FALSE(RunSetPlatformSequence(Sequence(), nullptr));
}

}  // namespace
