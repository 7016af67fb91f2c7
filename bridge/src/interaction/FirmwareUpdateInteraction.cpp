// The firmware update of a cutting machine: the host's choice, the way into the
// bootloader, erasing, the host's download, programming and the reset.
#include "interaction/FirmwareUpdateInteraction.h"

#include <chrono>
#include <string>

#include "base/BridgeLogName.h"
#include "base/BridgeRunning.h"
#include "base/CaughtExceptionText.h"
#include "base/InteractionClock.h"
#include "base/ProgressEstimate.h"
#include "device/BootloaderStatus.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/operations/FirmwareOperations.h"
#include "interaction/FirmwareTransfer.h"
#include "interaction/FirmwareUpdateOptions.h"
#include "util/KelvoLog.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr auto kBootloaderPoll = std::chrono::milliseconds(2500);
constexpr auto kBeforeReset = std::chrono::seconds(1);
// With the 2.5 second poll, the pauses before the reset add up to 15 seconds at most.
constexpr int kBootloaderPolls = 6;
// Older machines erase slowly and report nothing meanwhile: the host is shown a
// steady climb over the time the erase takes.
constexpr int kErasePercentages[] = {0, 9, 17, 25, 34, 42, 50, 59, 67, 75, 84, 92};
constexpr int kLastSlowEraseMachineType = 10;
// Bluetooth links that cannot carry a firmware: every Ulmar, and Dastro firmware
// before this version.
constexpr double kFirstDastroBluetoothFirmware = 2.094;
// The one bootloader that reports a nonzero status word while ready.
constexpr int kReadyWithStatusMachineType = 11;

}  // namespace

FirmwareUpdateInteraction::FirmwareUpdateInteraction() : IInteraction(nb::riFWUP) {}

// Only stores the host's answers and raises flags; the work goes on in RequestUpdateOption and
// DownloadFirmwareFile, whose loops wait for mOptionReceived and mFileReceived. Updates the common
// handler takes never get as far as the switch.
bool FirmwareUpdateInteraction::OnInteractionUpdate(const Envelope& update) {
  bool handled = false;
  HandleCommonUpdate(update, handled);
  if (handled) return true;
  switch (update.status()) {
    case nb::riFWUPSetUpdateOption:
      mSelectedOption = update.selected_option();
      // An answer with neither a positive result nor an option still ends the wait, but leaves
      // mOptionSelected false, which RequestUpdateOption turns into kInteractionAbandoned.
      mOptionSelected = update.result() > 0 || update.has_selected_option();
      mOptionReceived = true;
      return true;
    case nb::riFWUPSetDownloadedFirmware:
      mFirmwareFile = update.firmware_file();
      mFileReceived = true;
      return true;
    default: return false;
  }
}

void FirmwareUpdateInteraction::RunInteraction() {
  try {
    Run();
  } catch (...) {
    const std::string text = CaughtExceptionText("UNKNOWN");
    KELVO_LOG(BridgeLogName(), DEBUG) << "FirmwareUpdateInteraction::RunInteraction EXCEPTION[ '" << text << "' ]";
    Message().set_exception(text);
    SendStatus(nb::riError);
    CloseDevices(true);
  }
  Finish();
}

void FirmwareUpdateInteraction::Run() {
  mFileReceived = false;
  TakeSessionSettings();
  ClearDeviceSelected();
  SetForceModuleUpdate(Message().force_bt_update());
  int result = nb::kSuccess;

  if (!GetCurrentDevice()) {
    result = ConnectSelectedDevice();
    if (!GetCurrentDevice() && ForceModuleUpdate()) {
      result = ReconnectForFirmware();
      ReportEnd(UpdateCuttingMachine(result));
      return;
    }
  }
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (device && device->IsHeatPress()) {
    result = UpdateHeatPressFirmware();
    if (result != nb::kSuccess || !IsBridgeRunning()) {
      // A press whose update the host cancelled is told so, as a cutting machine is.
      if (result == nb::kSuccess) result = nb::kUserCanceled;
      Message().set_bridge_error(static_cast<nb::PBBridgeError>(result));
      SendStatus(nb::riError);
      CloseDevices(true);
    }
    // A press update that succeeded has already sent riComplete and closed the devices in
    // UpdateHeatPressFirmware, so ReportEnd is skipped here.
    return;
  }
  // Without a machine (the host closed the job, or listing failed) nothing is asked.
  if (device) {
    const DeviceRecord& record = device->Record();
    const int machineType = static_cast<int>(record.device_type_enum());
    // Checked before the option is requested, so the host is not asked to choose an update the
    // link cannot carry. A Dastro already in its bootloader passes whatever its version; outside
    // it, 2.05 is refused and 2.1 goes on.
    if (device->IsBluetoothConnection() &&
        (machineType == nm::ULMAR_MT || (machineType == nm::DASTRO_MT && !device->IsInBootloader() &&
                                         device->FirmwareVersionNumber() < kFirstDastroBluetoothFirmware))) {
      ReportEnd(nb::kConnectionNotSupported);
      return;
    }
    if (!(ForceModuleUpdate() && !device->IsInBootloader())) {
      if (RequestUpdateOption(device->Record()) != nb::kSuccess) {
        ReportEnd(nb::kInteractionAbandoned);
        return;
      }
    }
    result = RebootDeviceToBootloader(result);
  }
  // Without a device, UpdateCuttingMachine passes a failed connection result through unchanged
  // and, while the bridge runs, turns a success into kInvalidCommand.
  ReportEnd(UpdateCuttingMachine(result));
}

int FirmwareUpdateInteraction::RequestUpdateOption(DeviceRecord& record) {
  FillFirmwareUpdateOptions(FirmwareTable(), record);
  // Both flags are cleared before the question goes out, so that an answer to an earlier question
  // cannot end the wait. If the bridge stops first, mOptionSelected is still false and the result
  // is kInteractionAbandoned.
  mOptionSelected = false;
  mOptionReceived = false;
  *Message().mutable_device() = record;
  SendStatus(nb::riFWUPNeedUpdateOption);
  while (!mOptionReceived && IsBridgeRunning()) PauseAndProcessUpdates();
  return mOptionSelected ? nb::kSuccess : nb::kInteractionAbandoned;
}

// Runs the stages in order and stops at the first failure. A stopped bridge skips the remaining
// stages while the result may still be kSuccess; ReportEnd tells the two apart by asking
// IsBridgeRunning again.
int FirmwareUpdateInteraction::UpdateCuttingMachine(int result) {
  if (result == nb::kSuccess && IsBridgeRunning()) {
    const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
    if (!device || !device->IsInBootloader()) result = nb::kInvalidCommand;
  }
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  const DeviceRecord record = device->Record();
  result = EraseFirmwareStep(device->MachineType());
  if (result == nb::kSuccess && IsBridgeRunning()) result = DownloadFirmwareFile(record);
  if (result == nb::kSuccess && IsBridgeRunning()) result = ProgramFirmware(result);
  if (result == nb::kSuccess && IsBridgeRunning()) result = ResetAfterProgramming();
  if (result == nb::kSuccess && IsBridgeRunning()) SendStatus(nb::riFWUPUpdatingFirmwareSuccess);
  return result;
}

// Positive results count as success, others go up as the bridge error. A success with the bridge
// stopped is reported as kUserCanceled, and an abandoned choice closes the devices without a final
// status from here.
void FirmwareUpdateInteraction::ReportEnd(int result) {
  if (result == nb::kInteractionAbandoned) {
    CloseDevices(true);
    return;
  }
  if (result > 0) {
    if (IsBridgeRunning()) {
      SendStatus(nb::riComplete);
    } else {
      Message().set_bridge_error(nb::kUserCanceled);
      SendStatus(nb::riError);
    }
  } else {
    Message().set_bridge_error(static_cast<nb::PBBridgeError>(result));
    SendStatus(nb::riError);
  }
  CloseDevices(true);
}

int FirmwareUpdateInteraction::EraseFirmwareStep(int machineType) {
  SendStatus(nb::riFWUPErasingFirmware);
  const int erased = EraseFirmware();
  if (erased != nb::kSuccess) return erased;
  if (machineType <= kLastSlowEraseMachineType) {
    for (const int percentage : kErasePercentages) {
      // Breaking off here leaves the result at kSuccess; the caller checks IsBridgeRunning before
      // it goes on.
      if (!IsBridgeRunning()) break;
      Message().set_message_progress(percentage);
      SendStatus(nb::riFWUPErasingFirmwareProgress);
      PauseAndProcessUpdates();
    }
  }
  if (IsBridgeRunning()) {
    Message().set_message_progress(0);
    SendStatus(nb::riFWUPErasingFirmwareSuccess);
  }
  return erased;
}

int FirmwareUpdateInteraction::DownloadFirmwareFile(const DeviceRecord& record) {
  // Needs the option stored by the host's answer: its file name ends the path, after the base, the
  // Firmware folder and the record's device type.
  const std::string path =
      FirmwareBasePath() + "Firmware/" + record.device_type() + "/" + mSelectedOption.value().file();
  // The old bytes and the flag are cleared before the request is sent, so a file from an earlier
  // request cannot pass for this one.
  mFileReceived = false;
  mFirmwareFile.clear();
  nb::PBWebRequest& request = *Message().mutable_web_request();
  request.set_action(path);
  request.set_method_enum(nb::HTTP_GET_WRM);
  SendStatus(nb::riFWUPWaitingOnDownloadFirmware);
  while (!mFileReceived && IsBridgeRunning()) PauseAndProcessUpdates();
  // A host that closed the job meanwhile cancelled it; that is no bad download.
  if (!mFileReceived) return nb::kSuccess;
  if (mFirmwareFile.empty()) return nb::kInvalidHTTP;
  SendStatus(nb::riFWUPDownloadingFirmwareComplete);
  return nb::kSuccess;
}

// Relies on mTransferClock having been reset and started by the transfer that calls it, because
// the estimate is worked out with that clock.
void FirmwareUpdateInteraction::ReportTransferProgress(int percentage) {
  UpdateProgressEstimate(percentage, mTransferClock, Message());
  Message().set_message_progress(percentage);
  SendStatus(nb::riFWUPUpdatingFirmwareProgress);
}

int FirmwareUpdateInteraction::ProgramFirmware(int result) {
  SendStatus(nb::riFWUPUpdatingFirmware);
  const size_t total = mFirmwareFile.size();
  nb::PBProgress& progress = *Message().mutable_progress();
  progress.set_total_bytes_to_write(static_cast<int64_t>(total));
  progress.set_current_percentage(0);
  progress.set_average_last_five_seconds(0);
  progress.set_estimated_seconds_left(0);
  mTransferClock.Reset();
  mTransferClock.Start();
  UpdateProgressEstimate(0, mTransferClock, Message());

  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  const int machineType = device ? device->MachineType() : 0;
  const bool unit = device && device->IsUnitDevice();
  const auto* bytes = reinterpret_cast<const uint8_t*>(mFirmwareFile.data());
  size_t offset = 0;
  int lastPercentage = -1;
  for (const size_t block : FirmwareBlockSizes(total, machineType)) {
    if (result != nb::kSuccess || !IsBridgeRunning()) break;
    result = ProgramFirmwareBlock(bytes + offset, static_cast<int32_t>(block));
    // Taken before offset moves on, so it shows what was done before this block: a 96-byte file in
    // two 48-byte blocks reports 0 and 50, and 100 is not reached in this loop.
    const int percentage = TransferPercentage(total - offset, total);
    offset += block;
    // Several blocks of a large file share a percentage; sending on a change alone keeps this to
    // at most 100 messages. This loop also handles queued host updates only at these points.
    if (percentage != lastPercentage) {
      lastPercentage = percentage;
      if (unit) PauseInteraction(kInteractionCycle);
      ReportTransferProgress(percentage);
      ProcessQueuedUpdates();
    }
  }
  if (!GetCurrentDevice()) return nb::kDeviceNotOpen;
  // The empty block writes what the last batch still holds.
  if (result == nb::kSuccess && IsBridgeRunning()) result = ProgramFirmwareBlock(nullptr, 0);
  return result;
}

int FirmwareUpdateInteraction::ResetAfterProgramming() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (device) *Message().mutable_device() = device->Record();
  for (int pass = 0; pass < kBootloaderPolls && IsBridgeRunning(); ++pass) {
    PauseInteraction(kBootloaderPoll);
    // A HID bootloader takes the reset as soon as the last block is in.
    if (device && device->IsHidConnection()) break;
    // Each pass sends the read result and the pass number to the host. Only a successful read can
    // end the polling early, with a status word of 0 or on the machine type that is ready with
    // another.
    const int read = ReadHIDStatus(device.get());
    Message().mutable_machine_status()->set_bridge_error(static_cast<nb::PBBridgeError>(read));
    Message().mutable_machine_status()->set_tries(pass);
    SendStatus(nb::riFWUPHIDStatus);
    if (device && read == nb::kSuccess &&
        (device->Record().firmware().version().hid_status() == 0 ||
         static_cast<int>(device->Record().device_type_bt()) == kReadyWithStatusMachineType)) {
      break;
    }
  }
  // Also reached when all six passes are used up or the bridge has stopped, so the reset is called
  // for in those cases too.
  PauseInteraction(kBeforeReset);
  return ResetFromBootloader();
}
