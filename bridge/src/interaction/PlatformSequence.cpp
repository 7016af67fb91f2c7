// The platform sequence, sent in the bootloader.
#include "interaction/PlatformSequence.h"

#include <chrono>

#include "NativeModel.BridgeEnums.pb.h"
#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/operations/DeviceListRefresh.h"
#include "device/operations/FirmwareOperations.h"
#include "device/operations/RegistryOpenClose.h"
#include "device/ulmar_/UlmarHIDSetPlatformCommand.h"
#include "interaction/BridgeCallbackTable.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

// The machine restarts into its bootloader in this time.
constexpr auto kRebootWait = 5s;
constexpr auto kStepPause = 100ms;
constexpr auto kBeforeReset = 1s;
// Listings tried while the bootloader appears on USB.
constexpr int kBootloaderListings = 9;

// A machine on Bluetooth stays the same Bluetooth device in its bootloader: it is
// listed again, opened and marked.
void ReopenOverBluetooth(const nb::PBBrivexDeviceSerialized& kept) {
  nb::PBCommonBridge scratch;
  const int listed = RefreshDeviceList(scratch, true, StoredBridgeCallbacks().enumerateDevices);
  PauseDevice(kStepPause);
  if (listed != nb::kSuccess || !FindDeviceByName(kept.key())) return;
  const int opened = OpenDeviceByName(kept.key());
  PauseDevice(kStepPause);
  if (opened != nb::kSuccess || !IsBridgeRunning()) return;
  if (const auto device = FindDeviceByName(kept.key())) device->Record().set_bootloader(true);
}

// A machine on USB comes back as a HID device of its type.
void ReopenAsHidBootloader(const nb::PBBrivexDeviceSerialized& kept) {
  PauseDevice(kStepPause);
  CloseAllDevices(true);
  SetBridgeRunning(true);
  PauseDevice(kStepPause);
  nb::PBCommonBridge scratch;
  for (int attempt = 0; attempt < kBootloaderListings; ++attempt) {
    scratch.clear_device_list();
    const int listed = RefreshDeviceList(scratch, false, StoredBridgeCallbacks().enumerateDevices);
    PauseDevice(kStepPause);
    if (listed != nb::kSuccess || !IsBridgeRunning()) continue;
    for (const nb::PBBrivexDeviceSerialized& record : scratch.device_list()) {
      if (record.connection_type() != nb::HID_CT || record.device_type_bt() != kept.device_type_enum()) continue;
      if (OpenDeviceByName(record.key()) != nb::kSuccess || !IsBridgeRunning()) continue;
      const auto current = GetCurrentDevice();
      if (current && current->IsHidConnection()) return;
    }
  }
}

}  // namespace

bool RunSetPlatformSequence(const nb::PBSetPlatformSequence& sequence, std::shared_ptr<BrivexDevice> device) {
  if (!device) return false;
  if (!device->IsInBootloader()) {
    const nb::PBBrivexDeviceSerialized kept = device->Record();
    const int rebooted = RebootToBootloader();
    SetBridgeRunning(true);
    PauseDevice(kRebootWait);
    if (kept.connection_type() == nb::BLUETOOTH_CT) {
      ReopenOverBluetooth(kept);
    } else if (rebooted == nb::kSuccess && IsBridgeRunning()) {
      ReopenAsHidBootloader(kept);
    }
    // The device object of the application is gone; the bootloader's is current.
    device = GetCurrentDevice();
    if (!device || !device->IsInBootloader()) return false;
  }
  UlmarHIDSetPlatformCommand command(device.get(), sequence);
  if (!command.Execute()) return false;
  PauseDevice(kBeforeReset);
  try {
    ResetFromBootloader();
  } catch (...) {
    // The machine leaves the bootloader without a word; how the reset went is not
    // part of the answer.
  }
  return true;
}
