// The bridge's one-time set-up and its shutdown, in-process: the set-up starts the
// simulated machine over and happens once; the shutdown closes the running interaction
// and then closes, notifying, and deletes every registered device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestDevices.h"
#include "bridge/BridgeSetup.h"
#include "device/DeviceRegistry.h"
#include "device/SimulatedMachineStatus.h"
#include "interaction/InteractionManager.h"

namespace nb = NativeModel::Bridge;

namespace {

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

std::vector<nb::PBCommonBridge>& SentToHost() {
  static std::vector<nb::PBCommonBridge> sent;
  return sent;
}

void KeepSent(const nb::PBCommonBridge& message) { SentToHost().push_back(message); }
void CountTransportClose() { Events().push_back("transport closed"); }

// A device that notes how it is closed and when it goes.
class WatchedDevice : public TestDevice {
 public:
  explicit WatchedDevice(std::string name) : mName(std::move(name)) { Record().set_key(mName); }
  ~WatchedDevice() override { Events().push_back(mName + " deleted"); }
  void Close(bool notify) override {
    Events().push_back(mName + (notify ? " closed, notifying" : " closed quietly"));
    TestDevice::Close(notify);
  }

 private:
  std::string mName;
};

void BreakSimulatedMachine() {
  UpdateSimulatedMachineStatus([](nb::PBMachineInterface& interface, nb::PBMachineInformationBridge& information) {
    interface.mutable_led()->set_mat(1);
    information.set_mat_loaded(true);
    information.set_status_1(0);
    information.set_motor_fifo_empty(0);
    information.set_mat_length(7);
  });
}

}  // namespace

// One test: the set-up happens once per process.
TEST(BridgeSetup, SetsUpOnceAndShutsEveryDeviceDown) {
  BreakSimulatedMachine();
  BridgeCallbacks callbacks;
  callbacks.sendToHost = &KeepSent;
  callbacks.closeTransport = &CountTransportClose;
  InitializeBridge(callbacks);

  const nb::PBMachineInformationBridge information = SimulatedMachineInformation();
  EXPECT_EQ(information.motor_fifo_empty(), 1);
  EXPECT_EQ(information.status_1(), 104);
  EXPECT_EQ(information.initialized(), 1);
  EXPECT_EQ(information.draw_fifo_empty(), 1);
  EXPECT_EQ(information.mat_length(), 100);
  EXPECT_FALSE(information.mat_loaded());
  EXPECT_EQ(SimulatedInterface().led().mat(), 0);
  InteractionManager* const manager = InteractionManager::Instance();
  ASSERT_NE(manager, nullptr);

  // A second set-up neither starts the machine over nor replaces anything.
  BreakSimulatedMachine();
  InitializeBridge(BridgeCallbacks());
  EXPECT_EQ(SimulatedMachineInformation().mat_length(), 7);
  EXPECT_EQ(InteractionManager::Instance(), manager);

  std::weak_ptr<BrivexDevice> watched;
  ChangeRegisteredDevices([&watched](DeviceMap& devices, const std::shared_ptr<BrivexDevice>&) {
    for (const char* name : {"b", "c", "a"}) devices[name] = std::make_shared<WatchedDevice>(name);
    watched = devices["c"];
  });
  SetCurrentDevice(FindDeviceByName("c"));
  Events().clear();
  SentToHost().clear();

  ShutdownBridge();

  // Each device in key order, each closing the transport as it is notified, and every
  // one deleted once the registry let go of it.
  EXPECT_EQ(Events(), (std::vector<std::string>{"a closed, notifying", "transport closed", "b closed, notifying",
                                                "transport closed", "c closed, notifying", "transport closed",
                                                "a deleted", "b deleted", "c deleted"}));
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(GetCurrentDevice(), nullptr);
  EXPECT_EQ(FindDeviceByName("a"), nullptr);
  // The close of the (absent) interaction went to the host first.
  ASSERT_EQ(SentToHost().size(), 1u);
  EXPECT_EQ(SentToHost()[0].status(), nb::riCloseInteractionSuccess);
}
