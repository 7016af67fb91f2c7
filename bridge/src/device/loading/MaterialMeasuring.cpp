// The single measuring steps, the material parameters and the measuring pass.
#include "device/loading/MaterialMeasuring.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "base/PointsPerInch.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/RunningJob.h"
#include "device/channel/ChannelState.h"
#include "device/lirret_/MeasureMaterialOrGetCurrentMeasurementCommand.h"
#include "device/lirret_/SetMaterialParams.h"
#include "device/loading/MaterialLoading.h"
#include "device/loading/SensorFeed.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Compared by order, not equality, so a type numbered above this one counts as having the sensor
// too.
constexpr int kFirstSensorType = nm::LIRRET_MT;
// The single-clamp machines feed three inches a second.
constexpr double kLirretFeedInchesPerSecond = 3.0;
constexpr auto kMeasurementPoll = std::chrono::milliseconds(100);
// The material's lead before the first point a machine can cut: 26 points.
constexpr double kMaterialLeadInches = 0.3611111111111111;
// A needed length this close to the whole material measures the whole material.
constexpr double kWholeMaterialShare = 0.85;
// Measuring moves the pen; the carriage stands this far in while the material feeds.
constexpr double kMeasuringWidth = 4.0;

// A measurement that a stop ended is the job closing, which ends quietly; one that failed
// for good is the machine gone.
int UndoneMeasurement() { return CommandEndedByStop() ? nb::kSuccess : nb::kDeviceNotOpen; }

}  // namespace

// Both outputs get their defaults before the first return. A missing sensor or a stopped command
// therefore reports success with 9999, which callers must not take for a measured length.
int ReadCurrentMaterialMeasurement(double& length, bool& ended) {
  length = kNoSensorReading;
  ended = false;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->MachineType() < kFirstSensorType) return nb::kSuccess;
  MeasureMaterialOrGetCurrentMeasurementCommand measurement(device.get());
  if (!measurement.Execute()) return UndoneMeasurement();
  length = material_loading::Reading(measurement.measured);
  ended = measurement.ended;
  return nb::kSuccess;
}

// Three kinds of machine part ways here: single-clamp ones sleep for the estimated feed time, unit
// devices return at once, and the rest are polled. In the first two cases the length stays 0.
int WaitForMeasurement(BrivexDevice& device, double& length, double requestedLength) {
  length = 0.0;
  if (IsLirretMachine(device.MachineType())) {
    // A requested length of 12 inches gives 12 / 3 * 1000 = 4000 milliseconds. A zero or negative
    // length skips the pause.
    const auto feedTime = static_cast<int64_t>(requestedLength / kLirretFeedInchesPerSecond * 1000.0);
    if (feedTime > 0) PauseInteraction(std::chrono::milliseconds(feedTime));
    return nb::kSuccess;
  }
  if (device.IsUnitDevice()) return nb::kSuccess;
  for (;;) {
    MeasureMaterialOrGetCurrentMeasurementCommand measurement(&device);
    const bool ran = measurement.Execute();
    // The raw value is passed on, without the conversion through Reading that the other two
    // measuring functions apply.
    length = measurement.measured;
    if (!measurement.busy) return ran ? nb::kSuccess : UndoneMeasurement();
    PauseInteraction(kMeasurementPoll);
    if (!ran) return UndoneMeasurement();
    // A stop during polling counts as success, and the length is then only as far as the feed had
    // got.
    if (!IsBridgeRunning()) return nb::kSuccess;
  }
}

// Builds a pen tool in memory whose precision mode carries the feed values, then lets the device's
// own ApplyToolSettings send it. The cut and move speeds are equal on both axes, so each motion of
// the pass runs at the feed speed.
int ApplyMeasuringSettings(double feedSpeed, double feedAcceleration, double length, nb::PBMatMode matMode) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) return nb::kSuccess;
  nb::PBToolInfo pen;
  pen.set_tool(nm::PEN_DT_TT);
  pen.set_line(nm::DRAW_ART_TYPE);
  nm::PBModeApi& motion = *pen.mutable_tool_from_api()->mutable_precisionmode();
  const auto speed = static_cast<float>(feedSpeed);
  const auto acceleration = static_cast<float>(feedAcceleration);
  motion.set_cutspeed(speed);
  motion.set_movetospeed(speed);
  motion.set_ycutspeed(speed);
  motion.set_ymovetospeed(speed);
  motion.set_cutaccel(acceleration);
  motion.set_movetoaccel(acceleration);
  motion.set_ycutaccel(acceleration);
  motion.set_ymovetoaccel(acceleration);
  nm::PBSize size;
  size.set_height(length);
  // A Lirret machine raises this width to its own minimum before sending it.
  size.set_width(kMeasuringWidth);
  return device->ApplyToolSettings(size, pen, matMode, false, 0, false);
}

// Compares one reading with the point the path needs. When the reading falls short, it works out
// how far to feed; otherwise the needed length stays 0.
int MeasureMaterialAtPosition(const nm::PBRect& bounds, bool tamselClass, double& neededLength, bool& needsMore,
                              double materialLength, double margin) {
  neededLength = 0.0;
  needsMore = false;
  const double base = materialLength - kMaterialLeadInches;
  // With 24 inches of material and bounds starting at 1 inch, a large-format machine needs 23.64 -
  // 1 = 22.64 inches. Other machines need the far edge: a start of 1 inch and a height of 5 give
  // 6.
  const double target = tamselClass ? base - bounds.point().y() / kPointsPerInch
                                    : (bounds.point().y() + bounds.size().height()) / kPointsPerInch;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;

  int result = nb::kSuccess;
  double reading = kNoSensorReading;
  if (device->MachineType() >= kFirstSensorType) {
    MeasureMaterialOrGetCurrentMeasurementCommand measurement(device.get());
    if (measurement.Execute()) {
      reading = material_loading::Reading(measurement.measured);
    } else {
      result = UndoneMeasurement();
      // A stopped reading returns here with needsMore still false, so the caller is not asked to
      // feed more for a job that is closing.
      if (result == nb::kSuccess) return result;
    }
  }
  // Without a sensor the reading is still 9999, which passes for enough material at ordinary
  // lengths.
  if (reading >= target || result != nb::kSuccess) return result;

  needsMore = true;
  const double wanted = target + margin;
  // With 12 inches of material and a margin of 1, a target of 6 gives 7 / 12 = 0.58, so 7 is used.
  // A target of 10 gives 11 / 12 = 0.92, so the base of 11.64 is used instead.
  neededLength = wanted / materialLength < kWholeMaterialShare ? wanted : base;
  return nb::kSuccess;
}

int SetMaterialParameters(nb::PBMatMode matMode, float width, float height) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  // Unit devices are sent nothing and count as done.
  if (device->IsUnitDevice()) return nb::kSuccess;
  SetMaterialParams parameters(device.get());
  parameters.matMode = matMode;  // the command sends its byte
  parameters.width = width;
  parameters.height = height;
  return parameters.Execute() ? nb::kSuccess : nb::kDeviceNotOpen;
}

// Runs the pass in order: settings, feed out to the length, status reports, then the carriage
// home. The first failing step ends the pass with its code.
int MeasureMaterialIfRequired(bool& loaded, RunningJob* interaction, bool aligning, double length, double feedSpeed,
                              double feedAcceleration, nb::PBMatMode matMode) {
  using namespace material_loading;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!ShouldMeasure(*device, interaction, length)) return nb::kSuccess;
  // Set before the feed starts, so it remains true when a later step fails or a stop ends the
  // pass.
  loaded = true;
  StartWatchingFeed(*interaction);

  int result = ApplyMeasuringSettings(feedSpeed, feedAcceleration, length, matMode);
  if (result != nb::kSuccess) return result;
  if (IsBridgeRunning()) {
    ReportFeed(*interaction, nullptr, InMotionStatus(aligning), nb::kSuccess, length, 0.0);
    result = DrawPathOnDevice(kCarriageX, length, interaction);
    if (result != nb::kSuccess) return result;
  }
  // A stop after the outward feed returns success without the success status or the move home.
  if (!IsBridgeRunning()) return nb::kSuccess;
  ReportFeed(*interaction, nullptr, InMotionStatus(aligning), nb::kSuccess, length, length);
  interaction->SendStatus(SuccessStatus(aligning));
  // The success status has already gone out by now, so a failed return move shows only in the
  // returned code.
  return DrawPathOnDevice(kCarriageX, kCarriageHomeY, interaction);
}
