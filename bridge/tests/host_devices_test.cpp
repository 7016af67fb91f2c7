// The host's device actions in-process, through the interaction manager and the
// program's own enumeration and serial transport: listing, opening by key, the open
// device, closing, and the Bluetooth names the host teaches.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

#include "DeviceWorld.h"
#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "fake_machine/FakeMachine.h"
#include "interaction/InteractionManager.h"
#include "transport/DeviceEnumeration.h"
#include "transport/TransportWorkers.h"

namespace nm = NativeModel;
namespace nb = NativeModel::Bridge;

namespace {

// The manager's outgoing messages are collected in sent, and Ask returns the one message that a
// request produced. The manager is a member of the fixture, so TearDown withdraws it as the shared
// instance before it is destroyed.
class HostDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    manager.SetHostSend([this](const nb::PBCommonBridge& message) {
      std::lock_guard<std::mutex> lock(mutex);
      sent.push_back(message);
    });
    InteractionManager::SetInstance(&manager);
  }
  void TearDown() override { InteractionManager::SetInstance(nullptr); }

  // The manager's answer to a method action.
  nb::PBCommonBridge Ask(nb::PBCommonBridge request) {
    {
      // The lock is released again before the request goes in, because the send callback takes the
      // same mutex and would deadlock if it ran on this thread.
      std::lock_guard<std::mutex> lock(mutex);
      sent.clear();
    }
    manager.OnInteractionUpdate(request);
    std::lock_guard<std::mutex> lock(mutex);
    // An action must be answered exactly once, and by the time OnInteractionUpdate returns. With
    // no answer the check fails and an empty message is returned, so the test never calls back()
    // on an empty vector.
    EXPECT_EQ(sent.size(), 1u) << request.ShortDebugString();
    return sent.empty() ? nb::PBCommonBridge() : sent.back();
  }
  nb::PBCommonBridge Ask(nb::PBMethodAction action) {
    nb::PBCommonBridge request;
    request.set_method_action(action);
    return Ask(request);
  }
  // The defaults of 0 and 0 open the device with this key; a result and progress of -1 close it.
  nb::PBCommonBridge SetOrUpdate(const std::string& key, int result = 0, double progress = 0) {
    nb::PBCommonBridge request;
    request.set_method_action(nb::SET_OR_UPDATE_DEVICE_MA);
    request.mutable_device()->set_key(key);
    request.set_result(result);
    request.set_message_progress(progress);
    return Ask(request);
  }

  DeviceWorld world{{nm::LIRRET_MT}};
  fake_machine::FakeMachine machine;
  InteractionManager manager;
  std::mutex mutex;
  std::vector<nb::PBCommonBridge> sent;
};

TEST_F(HostDevices, ListsOpensReportsAndClosesTheFakeMachine) {
  EXPECT_EQ(Ask(nb::ENUMERATE_MA).device_list_size(), 0) << "nothing plugged in";

  // Product id 17 is 0x11, which the listing shows as the text "11" below. The key is the device
  // path with "USB: " in front.
  world.PlugSerial(machine.DevicePath(), 17);
  const std::string key = "USB: " + machine.DevicePath();
  const nb::PBCommonBridge listed = Ask(nb::ENUMERATE_MA);
  ASSERT_EQ(ListedKeys(listed), std::vector<std::string>{key});
  const nb::PBBrivexDeviceSerialized& record = listed.device_list(0);
  EXPECT_EQ(record.device_type_enum(), nm::ULMAR_MT);
  EXPECT_EQ(record.connection_type(), nb::USB_CT);
  EXPECT_EQ(record.vid(), BrivexUsbVendorId);
  EXPECT_EQ(record.vid_hex(), "20d3");
  EXPECT_EQ(record.pid_hex(), "11");
  EXPECT_EQ(record.lib_usb_port_str(), machine.DevicePath());
  EXPECT_EQ(record.machine_class(), nm::MC_OSTRELER);
  EXPECT_TRUE(record.has_dial());
  const std::shared_ptr<BrivexDevice> device = FindDeviceByName(key);
  // The device is compared by pointer: a new object with equal contents would fail, as it would
  // strand anyone still holding the first one.
  Ask(nb::ENUMERATE_MA);
  EXPECT_EQ(FindDeviceByName(key), device) << "a second listing keeps the device object";

  SetOrUpdate(key);
  EXPECT_EQ(GetCurrentDevice(), device);
  EXPECT_EQ(CurrentTransportKey(), key);
  const nb::PBCommonBridge open = Ask(nb::GET_OPEN_DEVICE_MA);
  EXPECT_TRUE(open.success());
  EXPECT_EQ(open.device().key(), key);

  // The count is taken after opening, so it must stay the same across the next listing, which
  // still has to return the open device.
  const int listingsBefore = world.UsbListings();
  EXPECT_EQ(ListedKeys(Ask(nb::ENUMERATE_MA)), std::vector<std::string>{key});
  EXPECT_EQ(world.UsbListings(), listingsBefore) << "nothing is enumerated while a device is open";

  // The answer is still exactly one message, as Ask checks, but the request changes nothing.
  SetOrUpdate("USB: /dev/another");
  EXPECT_EQ(GetCurrentDevice(), device) << "an open device stays until it is closed";

  SetOrUpdate(key, -1, -1);
  EXPECT_FALSE(GetCurrentDevice());
  EXPECT_EQ(CurrentTransportKey(), "");
  const nb::PBCommonBridge closed = Ask(nb::GET_OPEN_DEVICE_MA);
  EXPECT_FALSE(closed.success());
  EXPECT_FALSE(closed.has_device());
}

TEST_F(HostDevices, AnUnknownKeyOpensNothing) {
  world.PlugSerial(machine.DevicePath(), 17);
  SetOrUpdate("USB: /dev/ttyACM9");
  EXPECT_FALSE(GetCurrentDevice());
  // The empty key is tried with a machine plugged in, so it must not fall back to the only device
  // there is.
  SetOrUpdate("");
  EXPECT_FALSE(GetCurrentDevice());
}

TEST_F(HostDevices, TaughtNamesMakePairedDevicesMachines) {
  // The name is unknown at first and gives no entry. Once "MyCutter" is taught it matches as a
  // prefix regardless of case, and the key is then the paired name itself, with no "USB: " in
  // front.
  world.Pair("MYCUTTER 3");
  EXPECT_EQ(Ask(nb::ENUMERATE_MA).device_list_size(), 0);

  nb::PBCommonBridge teach;
  teach.set_status(nb::riAssociateBluetoothNamesWithMachineTypes);
  (*teach.mutable_bluetooth_name_to_machine_type())["MyCutter"] = nm::LIRRET_MT;
  // Sent directly, since Ask would insist on exactly one answer.
  manager.OnInteractionUpdate(teach);

  const nb::PBCommonBridge listed = Ask(nb::ENUMERATE_MA);
  ASSERT_EQ(ListedKeys(listed), std::vector<std::string>{"MYCUTTER 3"});
  EXPECT_EQ(listed.device_list(0).device_type_bt(), nm::LIRRET_MT);
  EXPECT_EQ(listed.device_list(0).connection_type(), nb::BLUETOOTH_CT);
}

TEST_F(HostDevices, AListingThatFailsIsAnsweredWithItsError) {
  // The USB source throws while the other two find nothing. The exception must not escape the
  // manager: it becomes an riError answer whose text contains the original message.
  SetDeviceSources({[]() -> std::vector<platform::UsbDeviceInfo> { throw std::runtime_error("udev: gone"); },
                    [](int) { return std::vector<platform::HidDeviceInfo>{}; },
                    [] { return std::vector<std::string>{}; }});
  const nb::PBCommonBridge answer = Ask(nb::ENUMERATE_MA);
  EXPECT_EQ(answer.status(), nb::riError);
  EXPECT_NE(answer.exception().find("udev: gone"), std::string::npos);
}

}  // namespace
