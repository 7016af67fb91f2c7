// A device on the fake machine's pty through the tty transport: current in the
// registry, the running flag set, the channel's notices recorded, the device layer's
// pauses recorded instead of slept, and every wait for a reply cut to 300 ms so that a
// missing reply costs little. The machine's serial is SerialOnMachine().
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "BridgeTestHooks.h"
#include "TestDevices.h"
#include "TtyTransport.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/DeviceServices.h"
#include "device/SimulatedMachineStatus.h"
#include "device/channel/ChannelState.h"
#include "fake_machine/FakeMachine.h"

inline constexpr const char* kSerialOnMachine = "EABCDEFGHIJK";

// `Family` and `FamilyType` put a machine family's answers in front of the base protocol.
template <typename Device, int HeaderBytes, fake_machine::MachineFamily Family = fake_machine::MachineFamily::kBase,
          int FamilyType = 7>
class DeviceFixtureOf : public ::testing::Test {
 protected:
  DeviceFixtureOf() : machine(Options()), transport(machine.DevicePath()), device(std::make_shared<Device>()) {}

  void SetUp() override {
    PrepareChannelTest();
    SetLastMachineError(0);
    transport.SetReadWaitCap(std::chrono::milliseconds(300));
    transport.Install();
    SetDevicePauser([this](std::chrono::milliseconds pause) {
      std::lock_guard<std::mutex> lock(mPauseMutex);
      mPauses.push_back(pause);
    });
    SetCurrentDevice(device);
  }

  void TearDown() override {
    SetCurrentDevice(nullptr);
    SetDevicePauser(nullptr);
    UninstallTransport();
    UpdateDeviceServices([](DeviceServices& services) { services = DeviceServices{}; });
    ResetSimulatedMachineStatus();
    InstallRunningFlag(true);
  }

  // The transport open, the device not initialised.
  void OpenTransport() { ASSERT_TRUE(transport.Open()); }

  // The request payloads the machine received, in order.
  std::vector<std::vector<uint8_t>> Requests() const { return machine.PlainRequests(); }
  // Their opcodes.
  std::vector<uint8_t> Opcodes() const {
    std::vector<uint8_t> opcodes;
    for (const auto& request : machine.PlainRequests()) opcodes.push_back(request.empty() ? 0 : request[0]);
    return opcodes;
  }
  std::vector<std::chrono::milliseconds> Pauses() {
    std::lock_guard<std::mutex> lock(mPauseMutex);
    return mPauses;
  }
  void ClearObservations() {
    machine.ClearObservations();
    std::lock_guard<std::mutex> lock(mPauseMutex);
    mPauses.clear();
  }

  static fake_machine::FakeMachineOptions Options() {
    fake_machine::FakeMachineOptions options;
    options.headerBytes = HeaderBytes;
    options.family = Family;
    options.machineType = FamilyType;
    options.identity.serial = kSerialOnMachine;
    return options;
  }

  fake_machine::FakeMachine machine;
  TtyTransport transport;
  std::shared_ptr<Device> device;

 private:
  std::mutex mPauseMutex;
  std::vector<std::chrono::milliseconds> mPauses;
};

using UlmarFixture = DeviceFixtureOf<UlmarDevice, 1>;
// Machine type 11 with two-byte frames: the pressure tables and Lirret-style paths.
using LongFrameUlmarFixture = DeviceFixtureOf<LongFrameUlmarDevice, 2>;
