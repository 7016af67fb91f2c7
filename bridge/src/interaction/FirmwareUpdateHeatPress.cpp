// The firmware update of a heat press: into the update mode (the press comes back as
// another device), the file in framed 64-byte reports each answered by one byte, and
// the serial number restored once the press runs its new firmware.
#include <chrono>
#include <string>
#include <vector>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/HeatPressExchange.h"
#include "device/TransportAccess.h"
#include "device/operations/SerialNumberWrite.h"
#include "interaction/BridgeCallbackTable.h"
#include "interaction/FirmwareTransfer.h"
#include "interaction/FirmwareUpdateInteraction.h"
#include "interaction/FirmwareUpdateOptions.h"
#include "interaction/HostMethodActions.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr int kReportTimeoutSeconds = 15;
constexpr int kAnswerBufferLength = 257;
constexpr auto kListingPause = std::chrono::seconds(1);
constexpr auto kSimulatedStep = std::chrono::milliseconds(500);
// Users are asked to switch the press by hand once it has not come back by itself.
constexpr int kListingsBeforeAskingTheUser = 4;
constexpr int kAppModeListings = 30;
constexpr int kProgressStep = 20;
constexpr uint8_t kUpdateModeOpcode = '$';
constexpr uint8_t kCalvexUpdateModeOpcode = 11;

bool IsAmbrixFamily(int machineType) {
  return machineType == nm::AMBRIX_230_MT || machineType == nm::AMBRIX_APP_230_MT || machineType == nm::AMBRIX_APP_MT ||
         machineType == nm::AMBRIX_MT;
}

bool IsHeatPressRecord(const nb::PBBrivexDeviceSerialized& record) { return record.machine_class() == nm::MC_CALVEX; }

// Whether a listed device is the press of app-mode type `appType` back in its update
// mode.
bool IsInUpdateModeOf(int appType, const nb::PBBrivexDeviceSerialized& listed) {
  const int type = static_cast<int>(listed.device_type_bt());
  switch (appType) {
    case nm::AMBRIX_APP_MT: return type == nm::AMBRIX_MT;
    case nm::AMBRIX_APP_230_MT: return type == nm::AMBRIX_230_MT;
    default: return IsHeatPressRecord(listed) && type != nm::CLV_APP_MODE_MT;
  }
}

nb::PBCommonBridge ListMachines() {
  nb::PBCommonBridge listing;
  if (const auto enumerate = StoredBridgeCallbacks().enumerateDevices) enumerate(listing);
  return listing;
}

// One report through the open transport; true when at least a byte went out.
bool WriteReport(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> report = bytes;
  report.resize(HeatPressReport().size(), 0);
  const auto transport = CurrentBridgeTransport();
  if (!transport->write) return false;
  int status = nb::kUnableToWriteData;
  transport->write(report.data(), static_cast<int>(report.size()), status, kReportTimeoutSeconds);
  return status >= 1;
}

// The press's one-byte answer to a report; true when it came.
bool ReadAnswerByte() {
  const auto transport = CurrentBridgeTransport();
  if (!transport->read) return false;
  uint8_t buffer[kAnswerBufferLength] = {};
  int received = 0;
  transport->read(1, buffer, received, kReportTimeoutSeconds);
  return received >= 1;
}

// The serials a press reports when its memory lost the real one.
bool IsBlankSerial(const std::string& serial) {
  static const char* const kBlank[] = {"H000000IU0000", "H000000IK0000", "K000000IU0000", "K000000IK0000",
                                       "L000000IU0000", "L000000IK0000", "0000000000000", "0000000000",
                                       "000000000000",  "XXXXXXXXXXXX"};
  for (const char* blank : kBlank) {
    if (serial == blank) return true;
  }
  return false;
}

// The serial a press of the update-mode type gets in place of a lost one; empty when
// its type has none.
std::string TemplateSerialOfPress(int machineType) {
  switch (machineType) {
    case nm::CLV_CV6_120_MT: return "K000000IU0000";
    case nm::CLV_CV9_120_MT: return "H000000IU0000";
    case nm::CLV_CV12_120_MT: return "L000000IU0000";
    case nm::CLV_CV6_230_MT: return "K000000IK0000";
    case nm::CLV_CV9_230_MT: return "H000000IK0000";
    case nm::CLV_CV12_230_MT: return "L000000IK0000";
    default: return {};
  }
}

void CloseTheDevices() { ReopenOrCloseDevice(nb::PBBrivexDeviceSerialized(), true, false); }

}  // namespace

int FirmwareUpdateInteraction::UpdateHeatPressFirmware() {
  std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsUnitDevice()) return SimulateHeatPressUpdate();

  int result = RequestHeatPressUpdateOption();
  if (result == nb::kSuccess && IsBridgeRunning()) result = SwitchHeatPressToUpdateMode();
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;

  device = GetCurrentDevice();
  const int type = device ? static_cast<int>(device->Record().device_type_bt()) : 0;
  const bool inUpdateMode = device && ((device->IsHeatPress() && type != nm::CLV_APP_MODE_MT) || type == nm::AMBRIX_MT);
  if (!inUpdateMode) return nb::kDeviceNotOpen;
  if (type != nm::AMBRIX_230_MT && type != nm::AMBRIX_MT) {
    result = RequestHeatPressUpdateOption();
    if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  }

  const DeviceRecord record = device->Record();
  // Every press's start packet announces and carries three bytes: a shorter file is
  // no firmware, and sending it would read past its end.
  const int downloaded = DownloadFirmwareFile(record);
  if (!IsBridgeRunning()) return nb::kSuccess;
  if (downloaded != nb::kSuccess || mFirmwareFile.size() < kSmallestHeatPressFile) return nb::kInvalidCommand;
  result = TransferHeatPressFirmware(type);
  if (result != nb::kSuccess) return result;
  CloseTheDevices();
  // A press that never comes back from its update mode runs no firmware the host can
  // use: that is no finished update.
  const int restored = RestoreHeatPressSerial(type);
  if (restored != nb::kSuccess) return restored;
  if (IsBridgeRunning()) {
    ReportTransferProgress(100);
    SendStatus(nb::riFWUPUpdatingFirmwareSuccess);
  }
  CloseTheDevices();
  SendStatus(nb::riComplete);
  return result;
}

int FirmwareUpdateInteraction::RequestHeatPressUpdateOption() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (static_cast<int>(device->Record().device_type_bt()) == nm::CLV_APP_MODE_MT) return nb::kSuccess;
  if (mOptionSelected) {
    FillFirmwareUpdateOptions(FirmwareTable(), device->Record());
    return nb::kSuccess;
  }
  return RequestUpdateOption(device->Record());
}

int FirmwareUpdateInteraction::SwitchHeatPressToUpdateMode() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  const int appType = static_cast<int>(device->Record().device_type_bt());
  if (appType != nm::AMBRIX_APP_230_MT && appType != nm::AMBRIX_APP_MT && appType != nm::CLV_APP_MODE_MT) {
    return nb::kSuccess;
  }
  WriteReport(appType == nm::CLV_APP_MODE_MT ? BuildHeatPressRequest(kCalvexUpdateModeOpcode, {}, false)
                                             : BuildHeatPressRequest(kUpdateModeOpcode, {}, true));
  CloseTheDevices();

  for (int listing = 0; IsBridgeRunning(); ++listing) {
    PauseInteraction(kListingPause);
    nb::PBCommonBridge listed = ListMachines();
    if (listing >= kListingsBeforeAskingTheUser) {
      *Message().mutable_device_list() = listed.device_list();
      SendStatus(nb::riFWUPCalvexNeedUserToPutMachineInHIDMode);
    }
    for (const DeviceRecord& candidate : listed.device_list()) {
      if (!IsInUpdateModeOf(appType, candidate)) continue;
      ReopenOrCloseDevice(candidate, false, false);
      if (const std::shared_ptr<BrivexDevice> found = GetCurrentDevice()) *Message().mutable_device() = found->Record();
      return nb::kSuccess;
    }
    ProcessQueuedUpdates();
  }
  return nb::kSuccess;
}

int FirmwareUpdateInteraction::HeatPressTransferFailed() {
  SendStatus(nb::riError);
  SendStatus(nb::riComplete);
  return nb::kUnableToWriteData;
}

int FirmwareUpdateInteraction::TransferHeatPressFirmware(int machineType) {
  const std::vector<HeatPressReport> reports = HeatPressReports(mFirmwareFile, IsAmbrixFamily(machineType));
  const size_t total = mFirmwareFile.size();
  mTransferClock.Reset();
  mTransferClock.Start();
  size_t remaining = total - kSmallestHeatPressFile;
  int lastPercentage = -1;
  for (size_t index = 0; index < reports.size() && IsBridgeRunning(); ++index) {
    const HeatPressReport& report = reports[index];
    const bool last = index + 1 == reports.size();
    const bool written = WriteReport(std::vector<uint8_t>(report.begin(), report.end()));
    const bool answered = ReadAnswerByte();
    // The press restarts on the end packet; whether it answers that one is no sign.
    if (last) break;
    if (!written || !answered) return HeatPressTransferFailed();
    if (index == 0) continue;
    remaining -= report[2];
    const int percentage = TransferPercentage(remaining, total);
    if (percentage != lastPercentage && percentage % kProgressStep == 0 && remaining > 0) {
      lastPercentage = percentage;
      ReportTransferProgress(percentage);
    }
  }
  return nb::kSuccess;
}

int FirmwareUpdateInteraction::RestoreHeatPressSerial(int machineType) {
  if (IsAmbrixFamily(machineType)) return nb::kSuccess;
  bool found = false;
  for (int listing = 0; listing < kAppModeListings && !found && IsBridgeRunning(); ++listing) {
    PauseInteraction(kListingPause);
    const nb::PBCommonBridge listed = ListMachines();
    for (const DeviceRecord& candidate : listed.device_list()) {
      if (static_cast<int>(candidate.device_type_bt()) != nm::CLV_APP_MODE_MT) continue;
      ReopenOrCloseDevice(candidate, false, false);
      found = true;
      break;
    }
  }
  if (!found) return IsBridgeRunning() ? nb::kInvalidFirmware : nb::kSuccess;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device || !IsBlankSerial(device->Record().serial())) return nb::kSuccess;
  const std::string serial = TemplateSerialOfPress(machineType);
  if (serial.empty()) return nb::kSuccess;
  WriteSerialNumber(device.get(), serial);
  device->Record().set_serial(serial);
  return nb::kSuccess;
}

int FirmwareUpdateInteraction::SimulateHeatPressUpdate() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (RequestUpdateOption(device->Record()) != nb::kSuccess) return nb::kInteractionAbandoned;
  mTransferClock.Reset();
  mTransferClock.Start();
  for (int percentage = 0; percentage < 100; percentage += kProgressStep) {
    ReportTransferProgress(percentage);
    PauseInteraction(kSimulatedStep);
  }
  ReportTransferProgress(100);
  SendStatus(nb::riFWUPUpdatingFirmwareSuccess);
  CloseTheDevices();
  SendStatus(nb::riComplete);
  return nb::kSuccess;
}
