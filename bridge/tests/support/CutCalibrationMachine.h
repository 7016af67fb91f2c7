// The cut calibration (400) in-process against the fake tangential-tool machine on its
// pty, driven as the host drives it: the machine holds a mat, a plain knife and stored
// blade-to-sensor values; a test installs the job it runs (with the real
// registration-mark scan or one of its own) and reads the machine's store afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BridgeTestHooks.h"
#include "JobHost.h"
#include "TtyTransport.h"
#include "cutpath/CutPathServices.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/DeviceServices.h"
#include "device/SimulatedMachineStatus.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/channel/ChannelState.h"
#include "device/orvida_/OrvidaDevice.h"
#include "fake_machine/FakeMachine.h"
#include "fake_machine/TangentialToolModel.h"
#include "interaction/CutCalibrationInteraction.h"

namespace cut_calibration_machine {

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

inline constexpr int kJob = nb::riTVXC;
inline constexpr uint16_t kBladeToSensorX = 101;
inline constexpr uint16_t kBladeToSensorY = 102;
inline constexpr uint8_t kWriteOpcode = 0xA1;
inline constexpr uint8_t kCommitOpcode = 0xA3;
inline constexpr uint8_t kDragKnifeCode = 2;
inline constexpr float kStoredX = 0.25f;
inline constexpr float kStoredY = -0.125f;

inline uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

inline fake_machine::FakeMachineOptions TangentialMachine() {
  fake_machine::FakeMachineOptions options;
  options.family = fake_machine::MachineFamily::kTangential;
  options.machineType = nm::ORVIDA_MT;
  options.headerBytes = 2;
  options.identity.firmwareHi = 8030;
  return options;
}

class CutCalibrationMachine : public ::testing::Test {
 protected:
  CutCalibrationMachine()
      : machine(TangentialMachine()), transport(machine.DevicePath()), device(std::make_shared<OrvidaDevice>()) {}

  void SetUp() override {
    using namespace std::chrono_literals;
    PrepareChannelTest();
    SetLastMachineError(0);
    transport.SetReadWaitCap(300ms);
    transport.Install();
    SetDevicePauser([](std::chrono::milliseconds) {});
    ASSERT_TRUE(transport.Open());
    device->SetBehaviors(MakeDeviceBehaviors(nm::ORVIDA_MT));
    device->SetOpenedAndVerified(true);
    InstallCutPathServices();
    SetCurrentDevice(device);

    machine.Model().SetStoredValue(kBladeToSensorX, Bits(kStoredX));
    machine.Model().SetStoredValue(kBladeToSensorY, Bits(kStoredY));
    machine.Model().Answer({kCommitOpcode, 0xFF, 0xFF, 0xFF});
    machine.Model().InsertMat();
    // The calibration cuts with the plain knife: the holder reports one.
    dynamic_cast<fake_machine::TangentialToolModel&>(*machine.Family()).SetToolReply({kDragKnifeCode});
    machine.ClearObservations();
  }

  void TearDown() override {
    const std::vector<int> statuses = host.Statuses();
    if (std::find(statuses.begin(), statuses.end(), nb::riCloseInteractionSuccess) == statuses.end()) {
      host.Close(kJob);
      host.WaitUntilEnded();
    }
    SetCurrentDevice(nullptr);
    SetDevicePauser(nullptr);
    UninstallTransport();
    UpdateDeviceServices([](DeviceServices& services) { services = DeviceServices{}; });
    ResetSimulatedMachineStatus();
    InstallRunningFlag(true);
  }

  // Starts the job and answers it up to the question for the mark's place.
  void RunToFiducialQuestion() {
    host.Start(kJob);
    ASSERT_TRUE(host.WaitForStatus(nb::riWaitOnGo)) << Trace();
    machine.Model().PressButton(fake_machine::PanelButton::kGo);
    ASSERT_TRUE(host.WaitForStatus(nb::riSendToolArray)) << Trace();
    host.Update(kJob, nb::riToolInfoReceived);
    ASSERT_TRUE(host.WaitForStatus(nb::riTVXCNeedFiducialData)) << Trace();
  }

  // The last riError or riComplete before the job ended.
  nb::PBCommonBridge Outcome() const {
    const std::vector<nb::PBCommonBridge> sent = host.Sent();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->status() == nb::riError || it->status() == nb::riComplete) return *it;
    }
    return {};
  }

  std::string Trace() const {
    std::string text;
    for (const int status : host.Statuses()) {
      text += nb::PBInteractionStatus_Name(static_cast<nb::PBInteractionStatus>(status)) + " ";
    }
    return text;
  }

  int Commits() const {
    const auto requests = machine.PlainRequests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const auto& request) {
      return !request.empty() && request[0] == kCommitOpcode;
    }));
  }

  fake_machine::FakeMachine machine;
  TtyTransport transport;
  std::shared_ptr<OrvidaDevice> device;
  JobHost host;
};

}  // namespace cut_calibration_machine
