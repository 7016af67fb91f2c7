// Getting a machine into its bootloader for a firmware update: the host's selection
// and a quiet open, the reboot, and finding the machine again as the bootloader
// device it comes back as (a HID device for wired machines, the same Bluetooth
// device otherwise).
#include <chrono>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/BluetoothModuleRepair.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/operations/DeviceListRefresh.h"
#include "device/operations/FirmwareOperations.h"
#include "device/operations/RegistryOpenClose.h"
#include "interaction/BridgeCallbackTable.h"
#include "interaction/IInteraction.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr auto kRebootPause = std::chrono::seconds(5);
constexpr int kBootloaderSearches = 9;

// The open results that still leave a machine fit for a new firmware.
int CountingOpenForFirmware(int result) {
  if (result == nb::kNoMaterialSettingsAvailable || result == nb::kFirmwareValuesNotSet ||
      result == nb::kInvalidFirmware) {
    return nb::kSuccess;
  }
  return result;
}

int ListInto(nb::PBCommonBridge& scratch) {
  scratch.clear_device_list();
  return RefreshDeviceList(scratch, false, StoredBridgeCallbacks().enumerateDevices);
}

// A wired machine comes back from the reboot as a HID device of the same type.
void OpenRebootedOverHid(const IInteraction::DeviceRecord& before) {
  PauseInteraction(kInteractionCycle);
  CloseAllDevices(true);
  PauseInteraction(kInteractionCycle);
  for (int search = 0; search < kBootloaderSearches && IsBridgeRunning(); ++search) {
    nb::PBCommonBridge scratch;
    ListInto(scratch);
    PauseInteraction(kInteractionCycle);
    for (const auto& listed : scratch.device_list()) {
      if (listed.connection_type() == nb::HID_CT &&
          static_cast<int>(listed.device_type_bt()) == static_cast<int>(before.device_type_enum())) {
        OpenDeviceByName(listed.key());
        break;
      }
    }
    const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
    if (device && device->IsHidConnection()) return;
  }
}

// A Bluetooth machine keeps its link name; its bootloader answers on it.
void OpenRebootedOverBluetooth(const IInteraction::DeviceRecord& before) {
  nb::PBCommonBridge scratch;
  ListInto(scratch);
  PauseInteraction(kInteractionCycle);
  if (FindDeviceByName(before.key())) {
    OpenDeviceByName(before.key());
    PauseInteraction(kInteractionCycle);
  }
  if (const std::shared_ptr<BrivexDevice> device = GetCurrentDevice()) device->Record().set_bootloader(true);
}

}  // namespace

int IInteraction::ReconnectForFirmware() {
  mDeviceSelected = false;
  int listed = nb::kSuccess;
  while (!mDeviceSelected && IsBridgeRunning()) {
    PauseInteraction(kInteractionCycle);
    listed = RefreshConnectedDevices(true);
    if (listed != nb::kSuccess) break;
    PauseAndProcessUpdates();
  }
  if (!mDeviceSelected) return IsBridgeRunning() ? listed : nb::kSuccess;
  int result = listed;
  if (listed == nb::kSuccess && IsBridgeRunning()) {
    result = CountingOpenForFirmware(OpenSelectedDevice(mSelectedDeviceName, true));
  }
  return RebootDeviceToBootloader(result);
}

int IInteraction::RebootDeviceToBootloader(int result) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (device && device->IsUnitDevice()) {
    if (result == nb::kSuccess && IsBridgeRunning()) device->Record().set_bootloader(true);
  } else if (device && result == nb::kSuccess && !device->IsInBootloader() && IsBridgeRunning()) {
    SendStatus(nb::riFWUPRebootingToBootLoader);
    const DeviceRecord before = device->Record();
    const bool overBluetooth = device->IsBluetoothConnection();
    const int repaired = FixBluetoothModuleSettings(device.get(), true);
    // A module that could not be repaired would not bring the machine back: the
    // update stops here instead of rebooting into a bootloader it cannot reach.
    if (repaired != nb::kSuccess) result = repaired;
    if (result == nb::kSuccess && IsBridgeRunning()) RebootToBootloader();
    PauseInteraction(kRebootPause);
    mReconnected = true;
    if (result == nb::kSuccess && IsBridgeRunning()) {
      SendStatus(nb::riFWUPRebootingToBootLoaderSuccess);
      if (overBluetooth) {
        OpenRebootedOverBluetooth(before);
      } else {
        OpenRebootedOverHid(before);
      }
    }
  }

  const std::shared_ptr<BrivexDevice> current = GetCurrentDevice();
  if (result == nb::kSuccess && IsBridgeRunning() && current) {
    *mEnvelope.mutable_device() = current->Record();
    SendStatus(nb::riFWUPUpdatingBTModuleComplete);
  } else {
    mEnvelope.set_bridge_error(static_cast<nb::PBBridgeError>(result));
    SendStatus(nb::riError);
  }
  return result;
}
