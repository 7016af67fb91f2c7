/*
 * Gives a two-clamp machine its identity and default tables, and turns one load request into one
 * or two sensor-guided feeds. LoadMaterial does not switch the sensor on itself:
 * PrepareMaterialSensing does that, after sending the material's size, so it has to run before the
 * load. Both work through small virtual steps and stop at the first step that does not return
 * kSuccess.
 */
#include "device/brelloc_/TwoClampDevice.h"

#include "base/BridgeRunning.h"
#include "device/DefaultToolTables.h"
#include "device/RunningJob.h"
#include "device/lirret_/EnableSensorMaterial.h"
#include "device/lirret_/ReadEdgeSensorCommand.h"
#include "device/loading/MaterialLoading.h"
#include "device/orvida_/OrvidaCommandIds.h"
#include "device/tamsel_/SetMachineModeCommand.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Inches per second and inches per second squared: a gentle feed for an unmeasured
// material.
constexpr double kDefaultFeedSpeed = 4.0;
constexpr double kDefaultFeedAcceleration = 10.0;
// A matless load this long or longer is first drawn in straight over this length, so
// the long feed that follows does not walk the material off its line.
constexpr double kAligningLength = 10.0;
// The sensors span the machine's whole width.
constexpr float kSensingWidth = 12.0f;

}  // namespace

TwoClampDevice::TwoClampDevice(nm::PBMachineType machineType, const char* deviceType) {
  Record().set_device_type_enum(machineType);
  Record().set_device_type_bt(machineType);
  Record().set_device_type(deviceType);
  Record().set_available_head_types(nm::CLAMP_A_B_AHT);
  SetBootloaderProbed(false);
  SetToolState(nm::NONE_TT);
  FillDefaultSpeedGroups(SpeedSettings(), machineType);
  AddDefaultToolSettings(ToolSettings());
}

int TwoClampDevice::LoadMaterial(bool& loaded, RunningJob* interaction, double feedSpeed, double feedAcceleration,
                                 nb::PBMatMode matMode, double materialLength) {
  double speed = kDefaultFeedSpeed;
  double acceleration = kDefaultFeedAcceleration;
  // The two values count only as a pair: a speed of 6.0 with an acceleration of 0 feeds at 4.0 and
  // 10.0, not at 6.0 and 10.0.
  if (feedSpeed > 0 && feedAcceleration > 0) {
    speed = feedSpeed;
    acceleration = feedAcceleration;
  }
  // A matless load of 24 in makes two calls, an aligning one of 10 in and then one for the full 24
  // in, not the remaining 14. A load of 9.5 in makes only the second call.
  if (matMode == nb::MAT_MODE_MAT_LESS && materialLength >= kAligningLength) {
    const int aligned =
        LoadWithSensors(loaded, interaction, true, kAligningLength, speed, acceleration, nb::MAT_MODE_MAT_LESS);
    if (aligned != nb::kSuccess) return aligned;
  }
  // A stopped bridge skips the main feed yet still returns kSuccess, so the code alone does not
  // tell that material is in; loaded keeps what the aligning load or the caller left in it.
  if (!IsBridgeRunning()) return nb::kSuccess;
  return LoadWithSensors(loaded, interaction, false, materialLength, speed, acceleration, matMode);
}

int TwoClampDevice::PrepareMaterialSensing(RunningJob* interaction, nb::PBMatMode matMode) {
  if (interaction == nullptr) return 0;
  // The interaction's material length travels as the height parameter, narrowed from double to
  // float.
  const int sent = SendMaterialParameters(matMode, kSensingWidth, static_cast<float>(interaction->MaterialLength()));
  if (sent != nb::kSuccess) return sent;
  if (!IsBridgeRunning() || IsUnitDevice()) return nb::kSuccess;
  return SwitchMaterialSensorOn() ? nb::kSuccess : nb::kCriticalError;
}

std::unique_ptr<ICommand> TwoClampDevice::CreateCommand(int commandId) {
  switch (static_cast<OrvidaCommand>(commandId)) {
    case OrvidaCommand::kReadSensorStates: return std::make_unique<ReadEdgeSensorCommand>(this);
    // Its defaults are the machine's own mode: mode 0, 120 s and 5 s, parameter 0.5.
    case OrvidaCommand::kSetMachineMode: return std::make_unique<SetMachineModeCommand>(this);
    // A case added above takes precedence over the family's command with the same id.
    default: return OrvidaDevice::CreateCommand(commandId);
  }
}

int TwoClampDevice::LoadWithSensors(bool& loaded, RunningJob* interaction, bool aligning, double length,
                                    double feedSpeed, double feedAcceleration, nb::PBMatMode matMode) {
  return LoadMaterialWithSensors(loaded, interaction, aligning, length, feedSpeed, feedAcceleration, matMode);
}

int TwoClampDevice::SendMaterialParameters(nb::PBMatMode matMode, float width, float height) {
  return SetMaterialParameters(matMode, width, height);
}

bool TwoClampDevice::SwitchMaterialSensorOn() {
  EnableSensorMaterial enable(this, true);
  return enable.Execute();
}
