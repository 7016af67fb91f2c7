// The front-panel buttons and the idle lights, as the host's jobs and requests use them.
#include "device/operations/PanelOperations.h"

#include <chrono>

#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceOperations.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/MachineCommandIds.h"
#include "device/MachineLightValues.h"
#include "device/PanelButtons.h"
#include "device/SimulatedMachineStatus.h"
#include "device/ulmar_/UlmarSetLEDStatesCommand.h"
#include "device/ulmar_/UlmarSimulateButtonPressCommand.h"

namespace nb = NativeModel::Bridge;

namespace {

// Clears or simulates front-panel buttons and sets the lights of the current device. Each entry
// point answers kDeviceNotOpen without a device and plain success for a heat press before it sends
// anything. Where a unit device is handled apart, it is served from the simulated state or left
// alone. The longer sequences ask between their steps whether the bridge is still running, so that
// a shutdown ends them early.
constexpr int kFirstButtonMachineType = 10;
constexpr int kUnchanged = UlmarSetLEDStatesCommand::kUnchanged;
constexpr int kFlashing = machine_lights::kFlashing;

// The idle animation of machines that have no separate lights.
constexpr int kIdleAnimation = 5;
constexpr double kIdleAnimationFirmware = 8.03;
constexpr auto kIdleFlashTime = std::chrono::seconds(2);

// Builds the Ulmar command directly instead of asking the device's family for it, so no
// missing-command answer arises here; SimulateButtonPress filters the machine types beforehand.
int RunSimulatedPress(BrivexDevice& device, int button) {
  UlmarSimulateButtonPressCommand press(&device);
  press.SetButton(button);
  return press.Execute() ? nb::kSuccess : nb::kDeviceNotOpen;
}

// A load press on a Lirret machine: resumes a paused cut, leaves a running one alone,
// and otherwise unloads (a missing mat is no failure).
int PressLoadOnLirret(BrivexDevice& device) {
  // Reads the status into the device's own record, which the paused and cut tests below rely on.
  const int read = ReadMachineStatus(&device, device.Record(), true);
  if (read != nb::kSuccess) return read;
  if (!IsBridgeRunning()) return nb::kSuccess;
  const auto& machine = device.Record().machine();
  // Tested before cut_in_progress: a paused cut that still counts as in progress would otherwise
  // be left alone instead of resumed.
  if (machine.paused() != 0) {
    if (!device.IsHeatPress() && !IsCartAdapterMachine(device.Record().device_type_bt()) && !device.BootloaderFlag()) {
      device.SetBladeAngle(device.CurrentBladeAngle(), false);
      std::unique_ptr<ICommand> abort = device.CreateCommand(UlmarCommand::kAbortCutting);
      if (!abort || !abort->Execute()) return nb::kDeviceNotOpen;
    }
    // A shutdown at this point is reported as a failure, because the go press that resumes the cut
    // has not been sent.
    return IsBridgeRunning() ? RunSimulatedPress(device, kGoButton) : nb::kDeviceNotOpen;
  }
  // Moves still waiting in the motor FIFO count as a running machine even when cut_in_progress is
  // 0, so the mat is not unloaded under them.
  if (machine.cut_in_progress() != 0 || machine.motor_fifo_empty() == 0) return nb::kSuccess;
  const int unloaded = DeviceLoadMat(0);
  return unloaded == nb::kMatExpected ? nb::kSuccess : unloaded;
}

}  // namespace

// The mask reaches only a real machine; on a unit device all four simulated buttons are cleared
// whatever it holds.
int DeviceClearButtonState(uint8_t mask) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  if (device->IsUnitDevice()) {
    UpdateSimulatedMachineStatus([](nb::PBMachineInterface& panel, nb::PBMachineInformationBridge&) {
      auto* button = panel.mutable_button();
      button->set_power(0);
      button->set_mat(0);
      button->set_go(false);
      button->set_pause(0);
    });
    return nb::kSuccess;
  }
  auto clear = CreateCapabilityCommand<IClearButtonState>(*device, UlmarCommand::kClearButtonState);
  if (!clear) return nb::kSuccess;  // nothing latched to clear
  clear->SetButtons(mask);
  return clear.Execute() ? nb::kSuccess : nb::kDeviceNotOpen;
}

int SimulateButtonPress(int button) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  if (device->IsUnitDevice()) {
    SimulateButtonOnUnitDevice(button, device.get());
    return nb::kSuccess;
  }
  // Types below 10 are refused: 9 gives kInvalidCommand and 10 passes. Unit devices were answered
  // above, so this limit does not apply to them.
  if (device->Record().device_type_bt() < kFirstButtonMachineType) return nb::kInvalidCommand;
  if (IsLirretMachine(device->MachineType()) && button == kLoadButton) return PressLoadOnLirret(*device);
  return RunSimulatedPress(*device, button);
}

// Sets only the second light, on when a mat is loaded and off when not, and passes kUnchanged for
// the other four. A family without the status command gives kNotSupported, a failed read
// kCriticalError.
int ReapplyMachineStateFromStatus() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  auto status = CreateCapabilityCommand<IReadMachineStatus>(*device, UlmarCommand::kMachineStatus);
  if (!status) return nb::kNotSupported;
  if (!status.Execute()) return nb::kCriticalError;
  return SetDeviceLedStates(kUnchanged, status->IsMatLoaded() ? 1 : 0, kUnchanged, kUnchanged, kUnchanged, false);
}

int SetIdleLedAnimation() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress() || device->IsUnitDevice() || device->BootloaderFlag()) return nb::kSuccess;
  // From 8.03 on, a single animation command does the work, and any failure of it becomes
  // kCriticalError. Older firmware, such as 8.02, takes the steps below, which return their own
  // codes.
  if (device->FirmwareVersionNumber() >= kIdleAnimationFirmware) {
    return RunLedAnimation(*device, kIdleAnimation) == nb::kSuccess ? nb::kSuccess : nb::kCriticalError;
  }
  nb::PBMachineInterface panel;
  // Only the outcome of this read matters: a failure returns before any light is changed, and the
  // panel's contents are not used.
  int result = ReadInterfaceState(panel);
  if (result != nb::kSuccess) return result;
  if (!IsBridgeRunning()) return nb::kSuccess;
  result = SetDeviceLedStates(kFlashing, kFlashing, kFlashing, kFlashing, kFlashing, true);
  if (result != nb::kSuccess) return result;
  if (!IsBridgeRunning()) return nb::kSuccess;
  // Keeps the flashing visible for two seconds before the next call replaces it with the first
  // light on and the others off.
  PauseDevice(kIdleFlashTime);
  return SetDeviceLedStates(1, 0, 0, 0, 0, false);
}
