// Loading the mat and setting the lights, as the material loads and the host's jobs do.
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
#include "device/SetLedAnimation.h"
#include "device/SimulatedMachineStatus.h"
#include "device/tamsel_/TamselLoadCommand.h"
#include "device/ulmar_/UlmarSetLEDStatesCommand.h"

namespace nb = NativeModel::Bridge;

namespace {

// Both load paths hand this to SetMode whatever mode the caller asked for; only the large-format
// command carries the caller's mode as well, in loadMode.
constexpr int kLoadMode = 3;
constexpr int kUnchanged = UlmarSetLEDStatesCommand::kUnchanged;
constexpr int kFlashing = machine_lights::kFlashing;

// Light animations of machines that have no separate lights.
constexpr int kAttentionAnimation = 4;
constexpr int kStatesAnimation = 2;
constexpr auto kAnimationRepeatPause = std::chrono::milliseconds(500);

// The large-format machines load and unload with a command of their own, which takes
// the mode; its answer byte says whether material was taken, which an unload does not
// care about.
int RunLargeFormatLoad(BrivexDevice& device, int mode) {
  std::unique_ptr<ICommand> command = device.CreateCommand(UlmarCommand::kLoadMat);
  // loadMode is a field of this class, so a command of another class, or none, ends here as not
  // supported before anything is sent.
  auto* load = dynamic_cast<TamselLoadCommand*>(command.get());
  if (load == nullptr) return nb::kNotSupported;
  load->SetMode(kLoadMode);
  load->loadMode = static_cast<uint8_t>(mode);
  return command->Execute() ? nb::kSuccess : nb::kInvalidCommand;
}

// Writes each requested state to the light and the button alike, so the two agree for a device
// that gets no light command. A value of kUnchanged leaves its pair as it was.
void SetOwnPanelState(nb::PBMachineInterface& panel, int power, int mat, int go, int pause) {
  if (power != kUnchanged) {
    panel.mutable_led()->set_power(power);
    panel.mutable_button()->set_power(power);
  }
  if (mat != kUnchanged) {
    panel.mutable_led()->set_mat(mat);
    panel.mutable_button()->set_mat(mat);
  }
  if (go != kUnchanged) {
    // Go is stored as a flag, so flashing (2) and on (1) both become true, while the other three
    // keep their number.
    panel.mutable_led()->set_go(go != 0);
    panel.mutable_button()->set_go(go != 0);
  }
  if (pause != kUnchanged) {
    panel.mutable_led()->set_pause(pause);
    panel.mutable_button()->set_pause(pause);
  }
}

}  // namespace

int DeviceLoadMat(int mode) {
  // Commands keep only a raw device pointer, so this shared pointer has to live until the last of
  // them has run.
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device || device->IsHeatPress()) return nb::kDeviceNotOpen;
  if (device->IsUnitDevice()) {
    UpdateSimulatedMachineStatus([](nb::PBMachineInterface& panel, nb::PBMachineInformationBridge& machine) {
      panel.mutable_led()->set_mat(0);
      panel.mutable_button()->set_mat(0);
      machine.set_mat_loaded(false);
    });
    return nb::kSuccess;
  }
  if (IsTamselOrZubrinMachine(device->MachineType())) return RunLargeFormatLoad(*device, mode);
  auto load = CreateCapabilityCommand<ILoadMat>(*device, UlmarCommand::kLoadMat);
  if (!load) return nb::kNotSupported;
  load->SetMode(kLoadMode);
  // A failed run gives kDeviceNotOpen here but kInvalidCommand on the large-format path, so a
  // caller that tests for one code must allow for the other.
  if (!load.Execute()) return nb::kDeviceNotOpen;
  return load->loadedAnswer ? nb::kMatExpected : nb::kSuccess;
}

// Picks one of three ways to show the states: the stored panel of a unit device, an animation on
// Lirret machines, or the lights command for the rest. Only the last one uses `extra` and `force`.
int SetDeviceLedStates(int power, int mat, int go, int pause, int extra, bool force) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  auto& record = device->Record();
  if (device->IsUnitDevice()) {
    SetOwnPanelState(*record.mutable_interface_field(), power, mat, go, pause);
    return nb::kSuccess;
  }
  if (IsLirretMachine(record.device_type_bt())) {
    // One flashing light among mat, go and pause is enough for the attention animation; a flashing
    // power light alone gets the states animation.
    if (mat == kFlashing || go == kFlashing || pause == kFlashing) return RunLedAnimation(*device, kAttentionAnimation);
    if (RunLedAnimation(*device, kStatesAnimation) != nb::kSuccess) return nb::kDeviceNotOpen;
    // The animation has already run once here, so a bridge that is stopping skips the pause and
    // the repeat and still reports success.
    if (!IsBridgeRunning()) return nb::kSuccess;
    PauseDevice(kAnimationRepeatPause);
    return RunLedAnimation(*device, kStatesAnimation);
  }

  nb::PBMachineInterface panel;
  const int read = ReadInterfaceState(panel);
  // Without `force` the lights are set only after a good read and while the bridge runs. A
  // stopping bridge returns the read's success with no light changed, and a failed read returns
  // its own code.
  if (read == nb::kSuccess && !force && !IsBridgeRunning()) return read;
  if (read != nb::kSuccess && !force) return read;
  *record.mutable_interface_field() = panel;
  UlmarSetLEDStatesCommand lights(device.get());
  lights.powerLight = power;
  lights.matLight = mat;
  lights.goLight = go;
  lights.pauseLight = pause;
  lights.light7 = extra;
  // The read's code is returned even when the lights were set, so a forced call after a failed
  // read still reports that failure.
  return lights.Execute() ? read : nb::kCriticalError;
}

int RunLedAnimation(BrivexDevice& device, int animation) {
  SetLedAnimation command(&device, animation);
  return command.Execute() ? nb::kSuccess : nb::kDeviceNotOpen;
}
