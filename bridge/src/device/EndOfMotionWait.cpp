// Waiting for the machine: until its motion ends, until it is ready for the next step.
#include <chrono>

#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceOperations.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/DeviceServices.h"
#include "device/MachineCommandIds.h"
#include "device/RunningJob.h"
#include "device/channel/ChannelState.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr auto kMotionPollPause = std::chrono::milliseconds(100);

// Sends what the draw-vector sender still holds, so the wait sees the whole motion.
int FlushPendingDrawVectors(BrivexDevice& device, RunningJob* interaction) {
  // The snapshot keeps this table alive through the call, even if the entries are replaced
  // meanwhile.
  const auto services = CurrentDeviceServices();
  if (!services->sendDrawVectors || !services->defaultDrawVectorSender) return nb::kSuccess;
  nb::PBDrawVectors nothing;
  // The batch is empty and the flush argument is true, so the call adds no motion of its own.
  return services->sendDrawVectors(&device, interaction, nothing, nb::PTP_FORCE_NO_OFFSET_NO_CURVES, false, 0, true, 0,
                                   services->defaultDrawVectorSender);
}

// Tells the host how far the machine's buffer has drained; true when the host aborted.
bool ReportBufferAndCheckAbort(RunningJob& interaction, const BrivexDevice& device, int commandsInBuffer) {
  auto& message = interaction.Message();
  message.mutable_progress()->set_max_packed_commands(device.PackedCommandLimit());
  message.mutable_progress()->set_buffer_current_count(commandsInBuffer);
  message.set_message_progress(commandsInBuffer);
  interaction.SendStatus(nb::riWaitForEndMoveProgress);
  PauseDevice(kMotionPollPause);
  interaction.ProcessQueuedUpdates();
  return interaction.AbortRequested();
}

}  // namespace

int WaitForEndOfMotion(RunningJob* interaction) {
  // The shared pointer keeps the device object alive for the whole wait, even if another thread
  // clears the current device.
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  const int flushed = FlushPendingDrawVectors(*device, interaction);
  if (flushed != nb::kSuccess) return flushed;
  if (!IsBridgeRunning()) return nb::kSuccess;

  auto status = CreateCapabilityCommand<IReadMachineStatus>(*device, UlmarCommand::kMachineStatus);
  auto panel = CreateCapabilityCommand<IReadInterfaceState>(*device, UlmarCommand::kInterfaceState);
  if (!status || !panel) return nb::kSuccess;

  for (;;) {
    // Each pass starts from the good state, so a finding of an earlier pass does not linger. Most
    // exits answer success whatever was found; the caller learns of a pause, a missing mat or an
    // error from these device flags, as CheckMachineReady does.
    device->SetPaused(false);
    device->SetMatLoaded(true);
    device->SetMotorError(false);
    PauseDevice(kMotionPollPause);
    if (!status.Execute()) {
      device->SetErrorReported(true);
      device->SetErrorSeverity(nb::CRITICAL_RES);
      return nb::kDeviceNotOpen;
    }
    SetLastMachineError(status->GetErrorWord());
    if (status->GetErrorWord() != 0 || status->IsTimpError()) {
      device->RefreshMachineStatus();
      // The raw error word alone does not end the wait: after the refresh, the device's own error
      // flag decides. If it is not set, the wait goes on as for a healthy machine.
      if (device->IsErrorReported()) return nb::kSuccess;
    }
    device->SetErrorReported(false);
    device->SetErrorSeverity(nb::BENIGN_RES);
    if (!status->IsMatLoaded()) {
      device->SetMatLoaded(false);
      return nb::kSuccess;
    }
    if (status->IsPaused()) {
      device->SetPaused(true);
      return nb::kSuccess;
    }
    // Without an interaction there is neither a progress report nor a way to abort. A failed panel
    // read only skips the report for this pass; unlike a failed status read, it does not end the
    // wait.
    if (panel.Execute() && interaction != nullptr &&
        ReportBufferAndCheckAbort(*interaction, *device, panel->GetCommandsInBuffer())) {
      return nb::kSuccess;
    }
    if (device->IsUnitDevice()) PauseDevice(kMotionPollPause);
    // Both conditions are needed: with the cut flag down, moves may still be queued for the
    // motors.
    if (!status->IsCutInProgress() && status->IsMotorFifoEmpty()) return nb::kSuccess;
    if (!IsBridgeRunning()) return nb::kSuccess;
  }
}

int CheckMachineReady(RunningJob* interaction) {
  const int waited = WaitForEndOfMotion(interaction);
  if (waited != nb::kSuccess) return waited;
  if (!IsBridgeRunning()) return nb::kSuccess;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  // The wait returns at once for a heat press without updating the flags, so they must not be
  // consulted here.
  if (device->IsHeatPress()) return nb::kSuccess;
  if (device->IsPaused()) return nb::kDevicePaused;
  if (device->HasMotorError()) return nb::kMotorError;
  // The mat counts only when no error is reported. The wait stops at a missing mat before it looks
  // at the pause, so a machine with both normally ends here as kMatExpected. A reported error that
  // is neither critical nor recoverable falls through to success.
  if (!device->IsErrorReported()) return device->IsMatLoaded() ? nb::kSuccess : nb::kMatExpected;
  if (device->ErrorSeverity() == nb::CRITICAL_RES) return nb::kCriticalError;
  if (device->ErrorSeverity() == nb::RECOVERABLE_RES) return nb::kRecoverableError;
  return nb::kSuccess;
}
