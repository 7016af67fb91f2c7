// Machines reached as the program reaches them: listed through its enumeration entry
// over a fake machine's serial port, made by the factory, opened by key over the real
// serial worker and closed again; a failed open leaves nothing open and no traffic file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DeviceWorld.h"
#include "bridge/BridgeCallbacks.h"
#include "bridge/BridgeSetup.h"
#include "device/DeviceRegistry.h"
#include "device/TransportAccess.h"
#include "device/brelloc_/BrellocDevice.h"
#include "device/brelloc_/QuorvinDevice.h"
#include "device/channel/ChannelState.h"
#include "device/log/DeviceTrafficLog.h"
#include "device/operations/DeviceListRefresh.h"
#include "device/operations/RegistryOpenClose.h"
#include "fake_machine/FakeMachine.h"
#include "platform/SerialPort.h"
#include "transport/TransportWorkers.h"

namespace nm = NativeModel;
namespace nb = NativeModel::Bridge;

namespace {

// Each instantiation has the same plain signature, so its address can sit in a table of cases. A
// null device gives false, since dynamic_cast of a null pointer is null, and a class derived from
// Device also counts.
template <typename Device>
bool IsClassOf(const std::shared_ptr<BrivexDevice>& device) {
  return dynamic_cast<Device*>(device.get()) != nullptr;
}

// Opening and closing by key, over the fake machine on its pty.
class RegistryOpen : public ::testing::Test {
 protected:
  // Listing comes first because the tests look the device up by key. A failed assertion here keeps
  // the test body from running.
  void SetUp() override {
    world.PlugSerial(machine.DevicePath(), 17);
    nb::PBCommonBridge envelope;
    RefreshDeviceList(envelope, false, &EnumerateDevicesCallback);
    ASSERT_EQ(ListedKeys(envelope), std::vector<std::string>{key});
  }

  DeviceWorld world;
  fake_machine::FakeMachine machine;
  // Built from the machine's path, so it must stay declared after `machine`: members are
  // initialised in order of declaration.
  const std::string key = "USB: " + machine.DevicePath();
};

TEST_F(RegistryOpen, OpensTheDeviceOfAKeyOverItsSerialPortAndClosesIt) {
  const std::shared_ptr<BrivexDevice> device = FindDeviceByName(key);
  ASSERT_TRUE(device);
  // A leftover count, to show that an open resets the counters even when the key matches no
  // device.
  ByteCounters().requestBytes = 99;
  EXPECT_EQ(OpenDeviceByName("USB: /dev/nothing-here"), nb::kUnableToFindDevice);
  EXPECT_EQ(ByteCounters().requestBytes, 0u);
  EXPECT_FALSE(GetCurrentDevice());

  ASSERT_EQ(OpenDeviceByName(key), nb::kSuccess);
  EXPECT_EQ(GetCurrentDevice(), device);
  EXPECT_EQ(CurrentTransportKey(), key);
  std::unique_ptr<ICommand> firmware = device->CreateCommand(3);
  ASSERT_TRUE(firmware);
  EXPECT_TRUE(firmware->Execute()) << "the machine answers through the serial worker";

  EXPECT_EQ(CloseAllDevices(true), 1);
  EXPECT_FALSE(GetCurrentDevice());
  EXPECT_EQ(CurrentTransportKey(), "");
  EXPECT_EQ(FindDeviceByName(key), device) << "closing keeps the device known";
}

TEST_F(RegistryOpen, AFailedOpenLeavesNothingOpenAndNoTrafficFile) {
  // mkdtemp replaces the X's in place, so this has to be a writable array; afterwards it holds the
  // folder's real name.
  char pattern[] = "/tmp/registry-test-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  SetTrafficLogFolder(pattern);
  // Holds the port first, so that the open by key finds it taken.
  platform::SerialPort holder;
  ASSERT_EQ(holder.Open(machine.DevicePath()), platform::SerialPort::OpenResult::kOpened);

  EXPECT_EQ(OpenDeviceByName(key), nb::kDeviceInUse);
  EXPECT_FALSE(GetCurrentDevice());
  EXPECT_EQ(DeviceTrafficLogPath(), "");

  // The same key opens once the port is free, so the failed try left nothing behind that blocks
  // it. The path reported now also shows that logging was on during that try.
  holder.Close();
  EXPECT_EQ(OpenDeviceByName(key), nb::kSuccess);
  EXPECT_NE(DeviceTrafficLogPath(), "");
  SetTrafficLogFolder("");
  std::filesystem::remove_all(pattern);
}

TEST_F(RegistryOpen, ClosingAllWithoutNotifyLeavesTheTransportToEachDevice) {
  static int closes = 0;
  // The initialiser of a static runs only once per process, so a repeated run needs this reset.
  closes = 0;
  BridgeTransport counting;
  counting.closeTransport = [] { ++closes; };
  SetBridgeTransport(counting);
  ASSERT_TRUE(FindDeviceByName(key));
  CloseAllDevices(false);
  EXPECT_EQ(closes, 1) << "one device, closed with notify";
  CloseAllDevices(true);
  // A running total: the call without notify added one close, this one adds two, 1 + 2 = 3.
  EXPECT_EQ(closes, 3);
  // The transport set above is shared beyond this test, so the program's own callbacks go back in
  // for whatever runs next.
  InstallBridgeTransport(ProgramBridgeCallbacks());
}

// The whole way a host reaches one: listed from its USB product id on a serial port,
// made by the factory, opened by key and initialised by the family.
TEST(TwoClampDevicesThroughTheProgram, ListedAndOpenedOverTheSerialPortByTheirProductIds) {
  struct Case {
    int productId;
    int machineType;
    bool (*isClass)(const std::shared_ptr<BrivexDevice>&);
  };
  for (const Case& c :
       {Case{40, nm::BRELLOC_MT, &IsClassOf<BrellocDevice>}, Case{38, nm::QUORVIN_MT, &IsClassOf<QuorvinDevice>}}) {
    SCOPED_TRACE(c.machineType);
    DeviceWorld world;
    fake_machine::FakeMachineOptions options;
    options.headerBytes = 2;
    fake_machine::FakeMachine machine(options);
    // Replies are set before the open, because opening already makes the family's initialisation
    // talk to the machine.
    machine.SetReply(0x0A, {0x0A});
    // Read low byte first, 0x10 0x02 is 0x0210 = 528, the persistent value count expected after
    // the open.
    machine.SetReply(0xA4, {0xA4, 0x10, 0x02, 0x00, 0x00});
    world.PlugSerial(machine.DevicePath(), c.productId);
    const std::string key = "USB: " + machine.DevicePath();
    nb::PBCommonBridge listed;
    RefreshDeviceList(listed, false, &EnumerateDevicesCallback);
    ASSERT_EQ(listed.device_list_size(), 1);
    EXPECT_EQ(listed.device_list(0).device_type_enum(), c.machineType);

    const std::shared_ptr<BrivexDevice> device = FindDeviceByName(key);
    ASSERT_TRUE(c.isClass(device));
    ASSERT_EQ(OpenDeviceByName(key), nb::kSuccess);
    EXPECT_EQ(GetCurrentDevice(), device);
    EXPECT_EQ(device->PersistentValueCount(), 528);
    EXPECT_EQ(device->MachineType(), c.machineType);
    CloseAllDevices(true);
    // The device registry outlives this round's world. Listing again with nothing plugged in lets
    // it notice the loss before the next round asserts exactly one listed device.
    world.UnplugEverything();
    nb::PBCommonBridge emptied;
    RefreshDeviceList(emptied, false, &EnumerateDevicesCallback);
  }
}

}  // namespace
