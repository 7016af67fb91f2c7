// Loading with the material sensors: the load of the single-clamp and two-clamp
// machines. The machine feeds the material while it measures it; the host follows the
// progress, the user may pause and resume on the machine, and material that ends
// before the length is refused.
#include <memory>

#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/RunningJob.h"
#include "device/loading/MaterialLoading.h"
#include "device/loading/MaterialMeasuring.h"
#include "device/loading/SensorFeed.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

int LoadMaterialWithSensors(bool& loaded, RunningJob* interaction, bool aligning, double length, double feedSpeed,
                            double feedAcceleration, nb::PBMatMode matMode) {
  using namespace material_loading;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!ShouldMeasure(*device, interaction, length)) return nb::kSuccess;

  FeedState feed;
  feed.reading = kUnitDeviceStartReading;
  if (IsBridgeRunning() && !device->IsUnitDevice()) {
    bool ended = false;
    if (ReadCurrentMaterialMeasurement(feed.reading, ended) != nb::kSuccess) return nb::kDeviceNotOpen;
  }
  if (!IsBridgeRunning() || feed.reading >= length) return nb::kSuccess;  // already measured

  int result = ApplyMeasuringSettings(feedSpeed, feedAcceleration, length, matMode);
  if (result != nb::kSuccess) return result;
  if (!IsBridgeRunning()) return nb::kSuccess;

  FeedRules rules;
  rules.target = length;
  rules.request = MeasurementRequest(*device, aligning, matMode, length);
  rules.reportedHeight = length;
  if (StartMeasurement(*device, rules.request) != nb::kSuccess || !IsBridgeRunning()) return nb::kCriticalError;
  loaded = true;
  StartWatchingFeed(*interaction);

  result = RunFeed(*interaction, *device, aligning, rules, feed);
  if (result != nb::kSuccess) return result;
  if (!IsBridgeRunning()) return nb::kSuccess;
  if (feed.reading < length || !device->Record().machine().mat_loaded()) {
    return RejectShortMaterial(*interaction, *device, feed.reading, length);
  }

  double measured = 0.0;
  const int waited = WaitForMeasurement(*device, measured, length);
  ReportFeed(*interaction, nullptr, InMotionStatus(aligning), nb::kSuccess, length, length);
  interaction->SendStatus(SuccessStatus(aligning));
  // Aligning leaves the carriage where it is, and the large-format machine parks its
  // own; a measurement that never settled is not covered by a carriage that moved.
  if (aligning || device->MachineType() == nm::TAMSEL_MT || waited != nb::kSuccess) return waited;
  return DrawPathOnDevice(kCarriageX, kCarriageHomeY, interaction);
}
