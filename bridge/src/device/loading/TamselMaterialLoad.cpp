// The large-format load: like the sensor load, but the machine may run to the end of
// its material (a roll or a mat shorter than asked), which counts when it measured at
// least the material's length; a mat is then reported by its standard length.
#include <cmath>

#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/MachineLightValues.h"
#include "device/RunningJob.h"
#include "device/loading/MaterialLoading.h"
#include "device/loading/MaterialMeasuring.h"
#include "device/loading/SensorFeed.h"

namespace nb = NativeModel::Bridge;

namespace {

// Stalls are judged more patiently than on the single-clamp machines: the roll is heavy.
constexpr int kStallReadings = 21;
using namespace machine_lights;

// The standard mats, longest first, each with the shortest measurement that counts
// as it.
struct StandardMat {
  double shortestMeasured;
  double length;
};
constexpr StandardMat kStandardMats[] = {{26.0, 28.0}, {23.0, 24.0}, {11.0, 12.0}};

double StandardMatLength(double measured) {
  for (const StandardMat& mat : kStandardMats) {
    if (measured >= mat.shortestMeasured) return mat.length;
  }
  return 0.0;
}

int Load(bool& loaded, RunningJob& interaction, bool aligning, nb::PBMatMode matMode, BrivexDevice& device,
         double materialLength, double targetLength, double feedSpeed, double feedAcceleration, float& measuredLength) {
  using namespace material_loading;
  measuredLength = 0.0F;
  if (!device.Record().machine().mat_loaded() || targetLength <= 0 || !interaction.MaterialSelected()) {
    return nb::kSuccess;
  }
  if (SkipsMeasuring(interaction)) {
    measuredLength = static_cast<float>(materialLength);
    return nb::kSuccess;
  }

  FeedState feed;
  feed.reading = kUnitDeviceStartReading;
  if (IsBridgeRunning() && !device.IsUnitDevice()) {
    bool ended = false;
    if (ReadCurrentMaterialMeasurement(feed.reading, ended) != nb::kSuccess) {
      measuredLength = static_cast<float>(targetLength);
      return nb::kDeviceNotOpen;
    }
  }
  if (!IsBridgeRunning() || feed.reading >= targetLength) {
    measuredLength = static_cast<float>(targetLength);
    return nb::kSuccess;
  }

  int result = ApplyMeasuringSettings(feedSpeed, feedAcceleration, targetLength, matMode);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  result = interaction.SetMachineState(kKeep, kKeep, kKeep, kKeep, kOff, false);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;

  FeedRules rules;
  rules.target = targetLength;
  rules.request = MeasurementRequest(device, aligning, matMode, targetLength);
  rules.reportedHeight = materialLength;
  rules.stallReadings = kStallReadings;
  rules.unitDeviceStep = feedSpeed * 0.5;
  rules.largeFormat = true;
  rules.materialLength = materialLength;
  rules.endOfMaterialStep = std::sqrt(feedSpeed * 0.25) * 0.5;
  if (StartMeasurement(device, rules.request) != nb::kSuccess) return nb::kCriticalError;
  if (!IsBridgeRunning()) return nb::kSuccess;
  loaded = true;
  StartWatchingFeed(interaction);

  result = RunFeed(interaction, device, aligning, rules, feed);
  if (result != nb::kSuccess) return result;
  double measured = feed.measured;
  // A unit device feeds the whole material.
  if (!feed.finished && device.IsUnitDevice()) measured = materialLength;
  if (IsBridgeRunning() && (!device.Record().machine().mat_loaded() || materialLength > measured)) {
    return RejectShortMaterial(interaction, device, feed.reading, materialLength);
  }

  if (!IsBridgeRunning()) return nb::kSuccess;
  double settled = 0.0;
  result = WaitForMeasurement(device, settled, measured);
  const double reported = matMode == nb::MAT_MODE_NORMAL_MAT ? StandardMatLength(measured) : 0.0;
  ReportFeed(interaction, nullptr, InMotionStatus(aligning), nb::kSuccess, reported, reported);
  interaction.SendStatus(SuccessStatus(aligning));
  measuredLength = static_cast<float>(reported);
  return result;
}

}  // namespace

int TamselLoadMaterial(bool& loaded, RunningJob* interaction, bool aligning, nb::PBMatMode matMode,
                       BrivexDevice* device, double materialLength, double targetLength, double feedSpeed,
                       double feedAcceleration, float& measuredLength) {
  measuredLength = 0.0F;
  if (device == nullptr) return nb::kDeviceNotOpen;
  // A load started on its own, with no job to report through, would report through a
  // mat cut with the defaults of a fresh start, which has no material chosen yet: such
  // a load has nothing to do.
  if (interaction == nullptr) return nb::kSuccess;
  return Load(loaded, *interaction, aligning, matMode, *device, materialLength, targetLength, feedSpeed,
              feedAcceleration, measuredLength);
}
