// The feed loop of the sensor loads and the reports around it.
#include "device/loading/SensorFeed.h"

#include <chrono>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/MachineLightValues.h"
#include "device/RunningJob.h"
#include "device/channel/ChannelState.h"
#include "device/lirret_/MeasureMaterialOrGetCurrentMeasurementCommand.h"
#include "device/loading/MaterialMeasuring.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr auto kFeedPoll = std::chrono::milliseconds(100);
// The machine reports the end of its material while it still feeds (error 116); it
// has then measured all there is, give or take the time it needs to stop.
constexpr int32_t kEndOfMaterialError = 116;
constexpr auto kEndOfMaterialSettle = std::chrono::milliseconds(1500);
// A feed goes on only while the machine reports no error, or error 98.
constexpr int32_t kToleratedFeedError = 98;
constexpr double kExtraMatlessRequest = 7.0;

using namespace machine_lights;

bool MachineErrorAllowsFeed() {
  const int32_t error = LastMachineError();
  return error == 0 || error == kToleratedFeedError;
}

void ClearButtonFlags(RunningJob& interaction) {
  interaction.SetGoPressed(false);
  interaction.SetPausePressed(false);
}

// Whether the panel read since the last one says "go on". The single-clamp machines
// resume on a new go press or any change of the pause button; the large-format ones
// on any change of the go and pause lights or buttons.
bool PanelSaysGo(const nb::PBMachineInterface& before, const nb::PBMachineInterface& now, bool largeFormat) {
  const bool buttonChanged = now.button().pause() != before.button().pause();
  if (!largeFormat) return (now.button().go() && !before.button().go()) || buttonChanged;
  return buttonChanged || now.button().go() != before.button().go() || now.led().go() != before.led().go() ||
         now.led().pause() != before.led().pause();
}

// The paused feed waits for Go while the material stays in. 1, or the failure of a
// status or panel read.
int WaitForResume(RunningJob& interaction, BrivexDevice& device, bool largeFormat) {
  if (!IsBridgeRunning() || interaction.GoPressed() || !MatLoaded(device)) return nb::kSuccess;
  // The panel as it stands at the pause is what a press must change: the press that
  // paused the feed, still latched on the machine, must not resume it.
  nb::PBMachineInterface atPause;
  const int read = ReadInterfaceState(atPause);
  if (read != nb::kSuccess) return read;
  *device.Record().mutable_interface_field() = atPause;
  while (IsBridgeRunning() && !interaction.GoPressed() && MatLoaded(device)) {
    PauseInteraction(kFeedPoll);
    int result = ReadCurrentMachineStatus(device.Record(), true);
    if (result != nb::kSuccess) return result;
    const nb::PBMachineInterface before = device.Record().interface_field();
    nb::PBMachineInterface now;
    result = ReadInterfaceState(now);
    if (result != nb::kSuccess) return result;
    *device.Record().mutable_interface_field() = now;
    interaction.ProcessQueuedUpdates();
    if (!PanelSaysGo(before, now, largeFormat)) continue;
    interaction.SetGoPressed(true);
    if (!largeFormat) {
      interaction.ClearButtonsAndRefresh();
      interaction.SetMachineState(kKeep, kOn, kOff, kOff, kOff, false);
    }
  }
  return nb::kSuccess;
}

}  // namespace

namespace material_loading {

double Reading(float measured) { return static_cast<double>(measured) + 0.001; }

bool SkipsMeasuring(const RunningJob& interaction) {
  return interaction.Message().material_selected_payload().skip_mat_measure();
}

bool ShouldMeasure(const BrivexDevice& device, const RunningJob* interaction, double length) {
  return interaction != nullptr && MatLoaded(device) && interaction->MaterialSelected() && length > 0 &&
         !SkipsMeasuring(*interaction);
}

void StartWatchingFeed(RunningJob& interaction) {
  interaction.SetCheckMaterial(false);
  ClearButtonFlags(interaction);
}

int InMotionStatus(bool aligning) { return aligning ? nb::riMatInMotionAligning : nb::riMatInMotion; }

int SuccessStatus(bool aligning) { return aligning ? nb::riMatInMotionAligningSuccess : nb::riMatInMotionSuccess; }

void ReportFeed(RunningJob& interaction, const BrivexDevice* snapshot, int status, int bridgeError, double matHeight,
                double progress) {
  nb::PBCommonBridge& message = interaction.Message();
  message.set_bridge_error(static_cast<nb::PBBridgeError>(bridgeError));
  if (snapshot != nullptr) *message.mutable_device() = snapshot->Record();
  message.mutable_material_selected_payload()->set_mat_height(matHeight);
  message.set_message_progress(progress);
  interaction.SendStatus(status);
}

double MeasurementRequest(const BrivexDevice& device, bool aligning, nb::PBMatMode matMode, double length) {
  const bool wholeRoll = !aligning && IsTamselOrZubrinMachine(device.MachineType()) && matMode == nb::MAT_MODE_MAT_LESS;
  return wholeRoll ? length + kExtraMatlessRequest : length;
}

int StartMeasurement(BrivexDevice& device, double request) {
  if (device.IsUnitDevice()) return nb::kSuccess;
  MeasureMaterialOrGetCurrentMeasurementCommand measurement(&device, static_cast<float>(request));
  return measurement.Execute() || CommandEndedByStop() ? nb::kSuccess : nb::kCriticalError;
}

int RunFeed(RunningJob& interaction, BrivexDevice& device, bool aligning, const FeedRules& rules, FeedState& state) {
  const int inMotion = InMotionStatus(aligning);
  double lastReading = 0.0;
  int repeats = 0;
  while (IsBridgeRunning() && rules.target >= state.reading && MachineErrorAllowsFeed()) {
    PauseInteraction(kFeedPoll);
    interaction.ProcessQueuedUpdates();

    if (interaction.PausePressed()) {
      ClearButtonFlags(interaction);
      ReportFeed(interaction, nullptr, nb::riMatInMotionDevicePaused, nb::kDevicePaused, rules.target, state.reading);
      if (!rules.largeFormat) interaction.SetMachineState(kKeep, kOn, kFlashing, kOff, kOff, false);
      const int waited = WaitForResume(interaction, device, rules.largeFormat);
      if (!MatLoaded(device)) break;
      if (waited != nb::kSuccess) {
        ClearButtonFlags(interaction);
        return waited;
      }
      if (interaction.GoPressed()) {
        if (StartMeasurement(device, rules.request) != nb::kSuccess) return nb::kCriticalError;
        ClearButtonFlags(interaction);
        state.reading = 0.0;
        lastReading = 0.0;
        repeats = 0;
      }
    } else {
      ClearButtonFlags(interaction);
    }

    const int status = ReadCurrentMachineStatus(device.Record(), true);
    if (!MatLoaded(device)) break;
    if (status != nb::kSuccess && !device.IsUnitDevice()) return status;
    if (!IsBridgeRunning()) break;  // the host closed the job: it ends quietly

    if (rules.largeFormat && LastMachineError() == kEndOfMaterialError) {
      PauseInteraction(kEndOfMaterialSettle);
      double endOfMaterial = 0.0;
      const int waited = WaitForMeasurement(device, endOfMaterial, rules.target);
      endOfMaterial += rules.endOfMaterialStep;
      if (waited != nb::kSuccess) return waited;
      if (endOfMaterial >= rules.materialLength) {
        SetLastMachineError(0);
        state.measured = endOfMaterial;
        state.finished = true;
        return nb::kSuccess;
      }
    }

    if (device.IsUnitDevice()) {
      state.reading += rules.unitDeviceStep;
      ReportFeed(interaction, &device, inMotion, nb::kSuccess, rules.reportedHeight, state.reading);
      continue;
    }

    double reading = 0.0;
    bool ended = false;
    if (ReadCurrentMaterialMeasurement(reading, ended) != nb::kSuccess) return nb::kCriticalError;
    if (!IsBridgeRunning()) break;
    state.reading = reading;
    repeats = reading == lastReading ? repeats + 1 : 0;
    if (reading >= rules.target) {
      state.measured = rules.target;
      state.finished = true;
      break;
    }
    if (repeats == 0) {
      ReportFeed(interaction, &device, inMotion, nb::kSuccess, rules.reportedHeight, reading);
    } else if (repeats >= rules.stallReadings) {
      // Material that does not move is paused as if the user had pressed pause.
      interaction.SetPausePressed(true);
    }
    lastReading = reading;
  }
  return nb::kSuccess;
}

int RejectShortMaterial(RunningJob& interaction, BrivexDevice& device, double reading, double matHeight) {
  const bool lit = ReadCurrentMachineStatus(device.Record(), true) == nb::kSuccess && IsBridgeRunning();
  if (lit) SetDeviceLedStates(kOn, kFlashing, kOff, kOff, kOff, true);
  ReportFeed(interaction, &device, nb::riMatInMotionInvalidMatLength, nb::kInvalidMatSize, matHeight, reading);
  interaction.SendStatus(nb::riWaitOnMatUnload);
  while (lit && IsBridgeRunning() && MatLoaded(device)) {
    PauseInteraction(kFeedPoll);
    interaction.ProcessQueuedUpdates();
    if (ReadCurrentMachineStatus(device.Record(), true) != nb::kSuccess) break;
    *interaction.Message().mutable_device() = device.Record();
  }
  return nb::kInvalidMatSize;
}

}  // namespace material_loading
