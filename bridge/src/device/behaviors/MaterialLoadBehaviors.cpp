// The basic material load.
#include "device/behaviors/MaterialLoadBehaviors.h"

#include <chrono>

#include "NativeModel.Bridge.pb.h"
#include "NativeModel.Machines.pb.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/MachineLightValues.h"
#include "device/RunningJob.h"
#include "device/ulmar_/UlmarEnableZMotors.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace brivex::devices::behaviors {

namespace {

constexpr std::chrono::milliseconds kLoadPoll{100};
using namespace machine_lights;

bool EnableZMotors(BrivexDevice& device) {
  UlmarEnableZMotors command(&device);
  return command.Execute();
}

}  // namespace

int basic_material_load_behavior::Load(RunningJob& interaction, BrivexDevice& device, bool /*firstLoad*/) {
  // Only this machine type needs its Z motors enabled, once before the wait and then again at
  // intervals during it.
  const bool liftsZMotors = device.Record().device_type_bt() == nm::FENRIK2_MT;
  int result = device.PrepareMaterialSensing(&interaction, interaction.SelectedTools().mat_mode());
  if (result == nb::kSuccess && liftsZMotors && !EnableZMotors(device)) return nb::kCriticalError;

  auto motorsEnabled = InteractionNow();
  // Makes the prompt and the flashing light go out once instead of on every 100 ms round. A mat
  // that is already loaded gets no prompt.
  bool asked = false;
  do {
    PauseInteraction(kLoadPoll);
    interaction.ProcessQueuedUpdates();
    // On the first round this is the result of PrepareMaterialSensing, on later ones that of the
    // refresh below.
    if (result != nb::kSuccess) return MachineErrorOr(result);
    // Queued updates can withdraw the material selection; the wait then ends with success although
    // no mat was loaded.
    if (!interaction.MaterialSelected()) return nb::kSuccess;
    if (!asked && !device.Record().machine().mat_loaded()) {
      asked = true;
      interaction.SendStatus(nb::riWaitOnMatLoad);
      result = interaction.SetMachineState(kKeep, kFlashing, kOff, kOff, kKeep, false);
      if (result != nb::kSuccess) return MachineErrorOr(result);
    }
    // Checked once per round, so the motors are enabled again on the first round at or after 20
    // seconds.
    if (liftsZMotors && InteractionNow() - motorsEnabled >= std::chrono::seconds(kZMotorRefreshSeconds)) {
      if (!EnableZMotors(device)) return nb::kCriticalError;
      motorsEnabled = InteractionNow();
    }
    // The loop condition reads the device record, so the status has to be refreshed before each
    // test.
    result = interaction.RefreshDeviceStatus(true, true, true);
    if (result == nb::kSuccess) result = interaction.RefreshInterfaceState(true);
    if (result != nb::kSuccess) return MachineErrorOr(result);
    // A stopping bridge leaves the loop but still takes the closing steps below, so the host's
    // wait prompt is cleared.
    if (!IsBridgeRunning()) break;
  } while (!device.Record().machine().mat_loaded());

  interaction.SendStatus(nb::riWaitClear);
  *interaction.Message().mutable_device() = device.Record();
  return MachineErrorOr(interaction.ClearButtonsAndRefresh());
}

}  // namespace brivex::devices::behaviors
