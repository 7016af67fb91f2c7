// The pressure adjustment job.
#include "interaction/AdjustPressureValuesInteraction.h"

#include "base/BridgeRunning.h"
#include "device/DeviceRegistry.h"
#include "device/StoredPressures.h"
#include "interaction/PressureTableRewrite.h"

namespace nb = NativeModel::Bridge;

AdjustPressureValuesInteraction::AdjustPressureValuesInteraction() : IInteraction(nb::riAdjustPressureValues) {}

bool AdjustPressureValuesInteraction::OnInteractionUpdate(const Envelope& update) {
  bool handled = false;
  HandleCommonUpdate(update, handled);
  if (handled) return true;
  if (update.status() != nb::riAdjustPressureValuesUpdatePressure) return false;
  mAccessoryType = update.force_accessory_type();
  mAdjustment = update.result();
  mUpdateReceived = true;
  return true;
}

int AdjustPressureValuesInteraction::Connect() {
  // A copy: opening clears the envelope's device.
  const std::string named = Message().device().key();
  if (named.empty()) return ConnectSelectedDevice();
  SelectDevice(named);
  // The connection would ask the host again when no machine is open yet.
  if (!GetCurrentDevice()) {
    // The machine is found by its key among the listed ones.
    const int listed = RefreshConnectedDevices(false);
    if (listed != nb::kSuccess) return listed;
    const int opened = OpenDevice(named);
    if (GetCurrentDevice() || !IsBridgeRunning()) return opened;
  }
  return ConnectSelectedDevice();
}

void AdjustPressureValuesInteraction::RunInteraction() {
  TakeSessionSettings();
  int result = Connect();
  if (result == nb::kSuccess && IsBridgeRunning()) result = ReadStoredPressures(true);
  if (result == nb::kSuccess && IsBridgeRunning()) {
    mUpdateReceived = false;
    SendStatus(nb::riAdjustPressureValuesCurrentPressures);
    while (!mUpdateReceived && IsBridgeRunning()) PauseAndProcessUpdates();
  }
  if (result == nb::kSuccess && mUpdateReceived && IsBridgeRunning()) {
    result = ApplyPressureAdjustment(mAdjustment, mAccessoryType);
    // A refused or failed rewrite committed nothing: the host must not take the close
    // that follows for a changed table.
    if (result != nb::kSuccess && IsBridgeRunning()) {
      Message().set_bridge_error(static_cast<nb::PBBridgeError>(result));
      SendStatus(nb::riError);
    }
  }
  Finish();
}
