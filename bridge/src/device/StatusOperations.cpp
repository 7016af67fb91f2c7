// Reading the machine: status, front panel, firmware, carriage position and the count
// of cut commands.
#include "base/BridgeRunning.h"
#include "device/BootloaderStatus.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/HeatPressExchange.h"
#include "device/MachineCommandIds.h"
#include "device/SimulatedMachineStatus.h"
#include "device/channel/BridgeNotice.h"
#include "device/channel/ChannelState.h"
#include "device/ulmar_/UlmarGetLastCutCommandCountCommand.h"
#include "device/ulmar_/UlmarReadPositionFloatCommand.h"

namespace nb = NativeModel::Bridge;

namespace {

// What a unit device reports as its count of cut commands.
constexpr int kUnitDeviceCutCommands = 42;

// ReadFirmwareVersion tests these types before its general heat-press check, which would otherwise
// turn them away as not supported.
bool AnswersOverHeatPressExchange(int type) { return type == -110 || type == -112 || type == -101; }

// The error word is stored twice, as the raw `error` and as `bridge_error_enum`; ReadMachineStatus
// takes the code it reports from the second.
void CopyMachineStatus(const IReadMachineStatus& status, nb::PBMachineInformationBridge& machine) {
  machine.set_paused(status.IsPaused());
  machine.set_cut_in_progress(status.IsCutInProgress());
  machine.set_motor_fifo_empty(status.IsMotorFifoEmpty());
  machine.set_status_1(status.GetStatus1());
  machine.set_status_2(status.GetStatus2());
  machine.set_error(status.GetErrorWord());
  machine.set_timp_error(status.IsTimpError());
  machine.set_initialized(status.IsInitialized());
  machine.set_draw_fifo_full(status.IsDrawFifoFull());
  machine.set_draw_fifo_empty(status.IsDrawFifoEmpty());
  machine.set_mat_loaded(status.IsMatLoaded());
  machine.set_mat_in_motion(status.IsMatInMotion());
  machine.set_homing_cariage(status.IsHomingCarriage());
  machine.set_blade_down(status.IsBladeDown());
  machine.set_cut_pressed(status.IsCutPressed());
  machine.set_mat_length(status.GetMatLength());
  machine.set_bridge_error_enum(static_cast<nb::PBBridgeApiError>(status.GetErrorWord()));
}

// The host hears of every machine error a reported status read finds.
void ReportMachineError(int32_t code) {
  // Zero means no error, and without a sink nobody would receive the envelope.
  if (code == 0 || !HasBridgeNoticeSink()) return;
  nb::PBCommonBridge envelope;
  envelope.set_status(nb::riMachineReportingNonSuccessNotification);
  envelope.set_reported_bridge_error(static_cast<nb::PBBridgeApiError>(code));
  PostBridgeNotice(envelope);
}

}  // namespace

// A heat press succeeds with the record untouched, and a machine in its bootloader is read through
// ReadHIDStatus instead of the status command. `report` decides only whether a found error is
// remembered and posted; the record is filled either way.
int ReadMachineStatus(BrivexDevice* device, nb::PBBrivexDeviceSerialized& record, bool report) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  // Cleared before the read, so a read that fails, or one without `report`, cannot leave an
  // earlier error standing as the current one. The heat-press exit above comes before this and
  // keeps the old value.
  SetLastMachineError(0);
  if (device->IsInBootloader()) {
    return ReadHIDStatus(device);
  }
  auto status = CreateCapabilityCommand<IReadMachineStatus>(*device, UlmarCommand::kMachineStatus);
  if (!status) return nb::kNotSupported;
  // A read that a stop ended is the job closing, which ends quietly; the record keeps
  // what it had.
  if (!status.Execute()) return CommandEndedByStop() ? nb::kSuccess : nb::kDeviceNotOpen;
  CopyMachineStatus(*status.capability, *record.mutable_machine());
  if (report) {
    // A zero code is stored as well, but ReportMachineError then posts nothing.
    const int32_t code = record.machine().bridge_error_enum();
    SetLastMachineError(code);
    ReportMachineError(code);
  }
  return nb::kSuccess;
}

// The temporary shared pointer lives until the whole call returns, so the device cannot be
// destroyed during the read. With no current device the null pointer gives kDeviceNotOpen.
int ReadCurrentMachineStatus(nb::PBBrivexDeviceSerialized& record, bool report) {
  return ReadMachineStatus(GetCurrentDevice().get(), record, report);
}

// Only the go light is reduced to on or off; the other values pass through as the command gives
// them.
void CopyInterfaceState(const IReadInterfaceState& command, nb::PBMachineInterface& out) {
  auto* led = out.mutable_led();
  led->set_power(command.GetPowerLight());
  led->set_mat(command.GetMatLight());
  led->set_go(command.GetGoLight() != 0);
  led->set_pause(command.GetPauseLight());
  auto* button = out.mutable_button();
  button->set_power(command.GetPowerButton());
  button->set_mat(command.GetMatButton());
  button->set_go(command.GetGoButton());
  button->set_pause(command.GetPauseButton());
  out.set_commands_in_buffer(command.GetCommandsInBuffer());
  out.set_dial_position(command.GetDialPosition());
}

// `out` is written only on success, from the simulated state for a unit device and from the reply
// otherwise. A heat press also returns success but leaves `out` as the caller passed it.
int ReadInterfaceState(nb::PBMachineInterface& out) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  if (device->IsUnitDevice()) {
    out = SimulatedInterface();
    return nb::kSuccess;
  }
  // The panel is read even while a stop is pending: the host needs the button that
  // caused it. The flag is lent for the read only: a command that failed for good
  // clears it, and so does a stop that comes meanwhile, and either must stand.
  const bool running = IsBridgeRunning();
  // From here to the restore below the flag is true whatever it was before, so the earlier value
  // has to be saved first.
  SetBridgeRunning(true);
  auto command = CreateCapabilityCommand<IReadInterfaceState>(*device, UlmarCommand::kInterfaceState);
  const bool read = command && command.Execute();
  // The flag was set to true just before the read, so finding it false means something cleared it
  // in the meantime.
  const bool stoppedMeanwhile = !IsBridgeRunning();
  // Put back only when it was false before and is still true now. If it was true there is nothing
  // to restore, and if it was cleared meanwhile it already has the right value.
  if (!running && !stoppedMeanwhile) SetBridgeRunning(false);
  // A read that a stop ended has no reply to show: no panel is better than an empty one.
  const bool endedByStop = command && !read && CommandEndedByStop();
  // A command that could not be created ends here too, because `endedByStop` needs a command.
  if (!read && !endedByStop) return nb::kCriticalError;
  if (stoppedMeanwhile) return nb::kBridgeNotRunning;
  CopyInterfaceState(*command.capability, out);
  return nb::kSuccess;
}

// Both forms of the version go into the device's own record, the text from the reply and the
// simple number from the device. A failed read leaves both as they were.
int ReadFirmwareVersion(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (AnswersOverHeatPressExchange(device->MachineType())) {
    return ReadHeatPressFirmwareVersion(*device);
  }
  if (device->IsHeatPress()) return nb::kNotSupported;
  auto firmware = CreateCapabilityCommand<IGetFirmware>(*device, UlmarCommand::kCheckFirmware);
  if (!firmware) return nb::kNotSupported;
  if (!firmware.Execute()) return nb::kCriticalError;
  *device->Record().mutable_firmware()->mutable_version() = firmware->firmwareVersion;
  device->Record().set_firmware_version_simple(device->FirmwareVersionNumber());
  return nb::kSuccess;
}

// `x` and `y` are written only after a successful read. Heat presses and unit devices return
// success without touching them, so the caller must give them start values.
int ReadCarriagePosition(BrivexDevice* device, double& x, double& y) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsHeatPress() || device->IsUnitDevice()) return nb::kSuccess;
  UlmarReadPositionFloatCommand command(device);
  if (!command.Execute()) return nb::kDeviceNotOpen;
  x = command.x;
  y = command.y;
  return nb::kSuccess;
}

int ReadLastCutCommandCount(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  auto& record = device->Record();
  if (device->IsUnitDevice()) {
    record.set_total_cut_commands_sent_v2(kUnitDeviceCutCommands);
    return nb::kSuccess;
  }
  // Zeroed before the command is sent, so a failed read leaves 0 and not the count of an earlier
  // cut. A heat press returns above and keeps what its record holds.
  record.set_total_cut_commands_sent_v2(0);
  UlmarGetLastCutCommandCountCommand command(device);
  if (!command.Execute()) return nb::kDeviceNotOpen;
  record.set_total_cut_commands_sent_v2(command.GetCount());
  return nb::kSuccess;
}

// Asks the machine first, so the flag reflects the present state and not the last refresh. No
// device or a heat press counts as no error.
bool RefreshStatusAndReadFlag() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device || device->IsHeatPress()) return false;
  device->RefreshMachineStatus();
  return device->IsErrorReported();
}

// A reported error replaces any `result`, including another failure code. Each call refreshes the
// machine status, so it costs an exchange on top of the operation itself.
int MachineErrorOr(int result) { return RefreshStatusAndReadFlag() ? nb::kCriticalError : result; }
