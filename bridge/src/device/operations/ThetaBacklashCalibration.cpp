// Measuring the theta backlash of the tangential-tool machines and storing it.
#include "device/operations/ThetaBacklashCalibration.h"

#include <chrono>
#include <cstring>

#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/PersistentValues.h"
#include "device/RequestBytes.h"
#include "device/RunningJob.h"
#include "device/behaviors/MaterialLoadSteps.h"
#include "device/operations/JobMachinePredicates.h"
#include "device/orvida_/OrvidaCalcThetaBacklashCommand.h"

namespace nb = NativeModel::Bridge;

namespace {

// RunThetaBacklashCalibration puts a marker, not an offset, in 212. OrvidaDevice reads the same
// slot as the engrave tool's parallel offset when it probes for calibration.
constexpr uint16_t kThetaBacklashIndex = 166;
constexpr uint16_t kToolParallelOffsetIndex = 212;
constexpr double kDegreesPerRadian = 57.29577951308232;
// What a calibration that measured nothing reports.
constexpr float kPlaceholderBacklash = 42.0f;
constexpr auto kSimulatedStepPause = std::chrono::milliseconds(100);

void ReportProgress(RunningJob& interaction, double percent) {
  interaction.Message().set_message_progress(percent);
  interaction.SendStatus(nb::riMATCUTThetaBacklashProgress);
}

}  // namespace

// A device that is a heat press or of another machine family returns success at once, with no
// progress sent and nothing stored.
int RunThetaBacklashCalibration(RunningJob* interaction, int revolutions) {
  if (interaction == nullptr) return nb::kCriticalError;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress() || !IsOrvidaBrellocOrZubrinMachine(device->MachineType())) return nb::kSuccess;

  int result = nb::kSuccess;
  // The material load comes first; if it fails, the measurement is skipped and its code is what
  // the caller gets at the end.
  if (IsBridgeRunning()) result = RunCurrentMaterialLoad(*interaction);
  ReportProgress(*interaction, 0.0);

  if (result == nb::kSuccess && IsBridgeRunning() && !device->IsUnitDevice()) {
    // The machine turns its head over the revolutions and answers the backlash it saw.
    OrvidaCalcThetaBacklashCommand measure(device.get(), revolutions);
    if (!measure.Execute()) return nb::kDeviceNotOpen;
    const float angle = measure.ResultRadians();
    // The host is told degrees while the machine stores the radians it answered: 0.01 rad is
    // reported as about 0.573 and written as the bits of 0.01f.
    interaction->Message().mutable_customer_theta()->set_theta_backlash_value(
        static_cast<float>(angle * kDegreesPerRadian));
    result = WritePersistentValue(device.get(), kThetaBacklashIndex, FloatBits(angle));
    // The marker follows only a stored angle, and the commit follows only when both writes
    // succeeded and the bridge still runs.
    if (result == nb::kSuccess && IsBridgeRunning()) {
      result = WritePersistentValue(device.get(), kToolParallelOffsetIndex, kCalibratedMarker);
      device->Record().set_rolling_blade_has_been_calibrated(true);
      if (result == nb::kSuccess && IsBridgeRunning()) result = CommitPersistentValues(device.get());
    }
  }
  // Simulated, failed and stopped runs meet here: three pauses of 100 ms, then the placeholder
  // replaces any measured value in the message. The result code is left unchanged.
  if (device->IsUnitDevice() || result != nb::kSuccess || !IsBridgeRunning()) {
    for (int step = 0; step < 3; ++step) PauseDevice(kSimulatedStepPause);
    interaction->Message().mutable_customer_theta()->set_theta_backlash_value(kPlaceholderBacklash);
  }
  ReportProgress(*interaction, 100.0);
  return result;
}
