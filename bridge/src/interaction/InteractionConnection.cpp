// The connection steps: listing the machines for the host, waiting for its choice,
// opening the chosen machine with its checks (firmware, status, serial, session), and
// for cutting machines the machine summary and the firmware values.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/HeatPressExchange.h"
#include "device/SerialNumbers.h"
#include "device/channel/SessionKey.h"
#include "device/operations/DeviceListRefresh.h"
#include "device/operations/HeatPressInfoAndWrites.h"
#include "device/operations/JobMachinePredicates.h"
#include "device/operations/RegistryOpenClose.h"
#include "device/orvida_/OrvidaDevice.h"
#include "interaction/BridgeCallbackTable.h"
#include "interaction/FirmwareUpdateOptions.h"
#include "interaction/IInteraction.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr auto kSessionRetryPause = std::chrono::seconds(1);
constexpr int kSessionTries = 3;
constexpr int kFirmwareUpdateCode = nb::riFWUP;

}  // namespace

// Bootloader and unit devices count as ready without a session key. Others get up to three
// negotiations, with a one-second pause before the second and third but none before the first.
// When the tries run out, or the bridge stops before one succeeds, the device is closed and the
// authentication error returned.
int EnsureDeviceSession() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsInBootloader() || device->IsUnitDevice()) return nb::kSuccess;
  for (int attempt = 0; attempt < kSessionTries && IsBridgeRunning(); ++attempt) {
    if (attempt > 0) PauseInteraction(kSessionRetryPause);
    if (NegotiateSessionKey(device.get())) return nb::kSuccess;
  }
  device->Close(false);
  device->Close(false);
  return nb::kUnableToAuthenticateDevice;
}

// Lists the machines into the envelope and tells the host only when the set of keys differs from
// the one remembered in mReportedDeviceKeys, so the polling loops can call this on each cycle
// without repeating themselves.
int IInteraction::RefreshConnectedDevices(bool report) {
  mEnvelope.clear_device_list();
  const int result = RefreshDeviceList(mEnvelope, false, StoredBridgeCallbacks().enumerateDevices);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;

  std::vector<std::string> keys;
  for (const auto& listed : mEnvelope.device_list()) keys.push_back(listed.key());
  // Sorting makes the comparison independent of the listing order: "B", "A" and "A", "B" both join
  // to "AB" and count as no change.
  std::stable_sort(keys.begin(), keys.end());
  std::string joined;
  for (const std::string& key : keys) joined += key;
  if (joined == mReportedDeviceKeys) return result;
  // The new set is remembered even when `report` is false, so a silent refresh uses up the change
  // and a later reporting call with the same machines sends nothing. After OpenSelectedDevice has
  // cleared the string, an empty listing matches it and is not reported either.
  mReportedDeviceKeys = joined;
  if (!report || !IsBridgeRunning()) return result;
  if (keys.size() == 1) {
    *mEnvelope.mutable_device() = mEnvelope.device_list(0);
    SendStatus(nb::riSingleDeviceConnected);
  } else {
    SendStatus(keys.empty() ? nb::riNoDeviceConnected : nb::riMultipleDevicesConnected);
  }
  return result;
}

// Returns once a device is current after an open, the bridge stops, or listing fails. A returned
// error does not mean that nothing is open: with outdated firmware OpenSelectedDevice reports
// kInvalidFirmware and keeps the device.
int IInteraction::ConnectSelectedDevice() {
  int result = nb::kSuccess;
  for (;;) {
    while (GetCurrentDevice()) {
      result = OpenSelectedDevice(mSelectedDeviceName, false);
      if (GetCurrentDevice() || !IsBridgeRunning()) return result;
    }
    // An earlier choice is dropped, so a machine that failed to open is not tried again until a
    // new selection sets the flag.
    mDeviceSelected = false;
    while (!mDeviceSelected && IsBridgeRunning()) {
      result = RefreshConnectedDevices(true);
      if (result != nb::kSuccess) break;
      PauseAndProcessUpdates();
    }
    if (!mDeviceSelected) return result;
    if (result == nb::kSuccess && IsBridgeRunning()) result = OpenSelectedDevice(mSelectedDeviceName, false);
    if (GetCurrentDevice() || !IsBridgeRunning()) return result;
  }
}

// `silent` holds back only the opening announcement; the success and failure statuses further down
// are sent either way.
int IInteraction::OpenSelectedDevice(const std::string& name, bool silent) {
  // Forgetting the reported keys makes the next non-empty listing count as a change, so the host
  // hears of the machines again even if they are the same ones.
  mReportedDeviceKeys.clear();
  if (!silent) {
    mEnvelope.clear_device();
    SendStatus(nb::riOpeningDevice);
  }
  const bool firmwareUpdate = mCode == kFirmwareUpdateCode;
  int result = nb::kSuccess;
  bool verifiedBefore = false;

  if (const std::shared_ptr<BrivexDevice> device = GetCurrentDevice(); device && device->OpenedAndVerified()) {
    // Opened and checked before: only the check again, then the report.
    verifiedBefore = true;
    const bool checked = CheckOpenedDevice(result);
    // Outside a firmware update a failed recheck ends here with the device left open, and only
    // outdated firmware is reported to the host. A firmware update carries on to the common
    // ending, since it has to work with such a machine.
    if (!firmwareUpdate && !(checked && IsBridgeRunning())) {
      if (result == nb::kInvalidFirmware) {
        mEnvelope.set_bridge_error(nb::kInvalidFirmware);
        *mEnvelope.mutable_device() = device->Record();
        SendStatus(nb::riDeviceOpenFail);
      }
      return result;
    }
  }

  if (!verifiedBefore) {
    if (!GetCurrentDevice() && IsBridgeRunning()) {
      result = OpenDeviceByName(name);
      // A failed first open gets one more try after queued updates and a pause; the result of the
      // second try is the one that counts.
      if (result != nb::kSuccess || !IsBridgeRunning()) {
        ProcessQueuedUpdates();
        PauseInteraction(kInteractionCycle);
        result = OpenDeviceByName(name);
        ProcessQueuedUpdates();
      }
    }
    const std::shared_ptr<BrivexDevice> opened = GetCurrentDevice();
    if (result == nb::kSuccess && opened && !opened->OpenedAndVerified() && IsBridgeRunning() && mNegotiateSession &&
        !opened->Record().bootloader()) {
      result = EnsureDeviceSession();
    }
    // The check runs even after a failed open, because it also settles the error: with no current
    // device, any result but kDeviceInUse becomes kDeviceTimeout.
    const bool checked = CheckOpenedDevice(result);
    const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
    if (checked && IsBridgeRunning() && device && !firmwareUpdate) {
      // Both calls wait for the host to answer. QueryMachineSummary may end in
      // UploadFirmwareValues, which closes all devices on failure; the local shared pointer keeps
      // this object alive for the call that follows.
      const int asked = device->IsHeatPress() ? AskHeatPressTemperature() : QueryMachineSummary(device->Record());
      device->SetOpenedAndVerified(true);
      if (asked != nb::kSuccess) {
        mEnvelope.set_bridge_error(static_cast<nb::PBBridgeError>(asked));
        SendStatus(nb::riDeviceOpenFail);
        return asked;
      }
    }
  }

  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  const bool succeeded = result == nb::kSuccess && device && IsBridgeRunning();
  // During a firmware update, outdated firmware still counts as an opened device. The host gets
  // the success statuses, but the caller receives kInvalidFirmware as the return value.
  if (succeeded || (firmwareUpdate && device && (result == nb::kSuccess || result == nb::kInvalidFirmware))) {
    *mEnvelope.mutable_tool_settings_zts() = device->ToolSettings();
    *mEnvelope.mutable_speed_settings_zts() = device->SpeedSettings();
    // Only a fresh open takes over the summary; a device verified before keeps the one in its
    // record.
    if (succeeded && !verifiedBefore) *device->Record().mutable_analytic_machine_summary() = mAnalyticSummary;
    *mEnvelope.mutable_device() = device->Record();
    mEnvelope.set_dial_position(device->Record().interface_field().dial_position());
    SendStatus(nb::riDeviceOpenSuccess);
    SendStatus(nb::riDialChanged);
    device->SetOpenedAndVerified(true);
    return result;
  }
  // Outdated firmware leaves the device open and marked as verified, so the next open takes the
  // short path with only the check.
  if (device && IsBridgeRunning() && result == nb::kInvalidFirmware) {
    device->SetOpenedAndVerified(true);
    mEnvelope.set_bridge_error(nb::kInvalidFirmware);
    *mEnvelope.mutable_device() = device->Record();
    SendStatus(nb::riDeviceOpenFail);
    return result;
  }
  // Other failures close everything, and ConnectSelectedDevice goes back to waiting for a choice
  // only when no current device is left.
  CloseAllDevices(false);
  mEnvelope.set_bridge_error(static_cast<nb::PBBridgeError>(result));
  SendStatus(nb::riDeviceOpenFail);
  return result;
}

// `result` brings in the outcome of the earlier steps and may be replaced here. The return value
// says whether opening may go on, which is not the same as success: heat presses, cart-adapter
// machines, and bootloaders during an update return true even with an error in `result`.
bool IInteraction::CheckOpenedDevice(int& result) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) {
    if (result != nb::kDeviceInUse) result = nb::kDeviceTimeout;
    return false;
  }
  DeviceRecord& record = device->Record();
  const double required = RequiredFirmwareVersion(mFirmwareTable, record);
  mEnvelope.set_required_firmware_version(required);

  if (IsCartAdapterMachine(record.device_type_bt()) || device->IsHeatPress()) {
    if (result == nb::kSuccess && IsBridgeRunning()) FillFirmwareUpdateOptions(mFirmwareTable, record);
    return true;
  }
  if (record.bootloader()) {
    if (result == nb::kSuccess && IsBridgeRunning()) {
      FillFirmwareUpdateOptions(mFirmwareTable, record);
      if (record.firmware().version().firmware_lo() <= 0) {
        // A bootloader does not say which firmware it replaced: one just below the
        // required one makes the host offer the update.
        const double assumed = required - 0.1;
        // The low version is the simple version times 1000, cut to an integer: a required 2.6
        // gives an assumed 2.5 and 2500.
        record.set_firmware_version_simple(assumed);
        record.mutable_firmware()->mutable_version()->set_firmware_lo(static_cast<int>(assumed * 1000));
      }
    }
    // Outside a firmware update a bootloader ends as kInvalidFirmware, even in place of an earlier
    // error.
    if (mCode != kFirmwareUpdateCode) {
      result = nb::kInvalidFirmware;
      return false;
    }
    return true;
  }

  if (result == nb::kSuccess && IsBridgeRunning()) result = ReadCurrentMachineStatus(record, false);
  if (result == nb::kSuccess && IsBridgeRunning()) result = RefreshInterfaceState(false);
  if (result == nb::kSuccess && IsBridgeRunning() && record.firmware().version().firmware_lo() <= 0) {
    result = ReadFirmwareVersion(device.get());
  }
  // A missing serial is read whatever `result` says, and a failure to read it does not change
  // `result`. QueryMachineSummary later uses the serial to name the machine in its request.
  if (record.serial().empty()) {
    ReadDeviceSerial(device.get());
    *mEnvelope.mutable_device() = record;
  }
  FillFirmwareUpdateOptions(mFirmwareTable, record);
  // An older firmware is reported as such, but never in place of an earlier failure.
  if (result == nb::kSuccess && device->FirmwareVersionNumber() < required && !device->IsUnitDevice()) {
    result = nb::kInvalidFirmware;
  }
  // Only the tangential-tool device classes keep the blade offsets the probe reads.
  if (IsOrvidaBrellocOrZubrinMachine(static_cast<int>(record.device_type_bt()))) {
    if (auto* tangential = dynamic_cast<OrvidaDevice*>(device.get())) tangential->ProbeThetaCalibrationValues();
  }
  return result == nb::kSuccess;
}

int IInteraction::AskHeatPressTemperature() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kSuccess;
  if (!IsAmbrixAppMode(device->Record().device_type_enum())) return nb::kSuccess;
  if (!IsBridgeRunning()) return nb::kSuccess;
  mHostAnswered = false;
  // The answer comes back in the same envelope, so old values are cleared first; otherwise a
  // leftover result could be written as a temperature. A result of 0 or less writes nothing and
  // counts as success.
  mEnvelope.set_success(false);
  mEnvelope.set_result(0);
  SendStatus(nb::riShouldTheBridgeWriteTemperatureOnAmbrixClassDevice);
  while (!mHostAnswered && IsBridgeRunning()) PauseAndProcessUpdates();
  if (mEnvelope.result() > 0 && IsBridgeRunning()) return HeatPressWriteTemperature(mEnvelope.result());
  return nb::kSuccess;
}

// The bridge does not make the web request itself: it hands it to the host in the envelope and
// waits for the answer. If the summary then shows no stored firmware values, they are read from
// the machine and sent.
int IInteraction::QueryMachineSummary(const DeviceRecord& record) {
  // Cleared before the request goes out; clearing it afterwards could wipe out a quick answer and
  // leave the loop waiting.
  mHostAnswered = false;
  mEnvelope.set_status(nb::riOPENDEVICEGetAnalyticMachineSummary);
  nb::PBWebRequest& request = *mEnvelope.mutable_web_request();
  request.set_method_enum(nb::HTTP_GET_WRM);
  request.set_action("Analytics/GetMachine");
  request.set_parameters("machineSerial=" + record.serial() + "&machineType=" + record.device_type());
  *mEnvelope.mutable_device() = record;
  SendUpdate();
  while (!mHostAnswered && IsBridgeRunning()) PauseAndProcessUpdates();
  *mEnvelope.mutable_device()->mutable_analytic_machine_summary() = mAnalyticSummary;
  if (!mAnalyticSummary.firmwarevaluesstored().empty()) return nb::kSuccess;
  return UploadFirmwareValues();
}
