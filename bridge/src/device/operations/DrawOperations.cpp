// Drawing sessions and aborting a cut, as the host's jobs and cut-path planning run
// them around the paths they draw.
#include "device/operations/DrawOperations.h"

#include <chrono>

#include "base/BridgeRunning.h"
#include "device/AckCommand.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceOperations.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/MachineCommandIds.h"

namespace nb = NativeModel::Bridge;

namespace {

// A machine busy emptying its buffer refuses a session change for a while.
constexpr int kDrawSessionAttempts = 30;
constexpr auto kDrawSessionPause = std::chrono::milliseconds(100);

// Runs an acknowledging session command until the machine takes it. A stopped bridge
// ends the attempts: nothing more should reach a machine the bridge gave up on.
int RunUntilAcknowledged(ICommand& command, ACKCommand& ack, bool pauseFirst) {
  int result = nb::kDeviceTimeout;
  for (int attempt = 0; attempt < kDrawSessionAttempts && IsBridgeRunning(); ++attempt) {
    if (pauseFirst) PauseDevice(kDrawSessionPause);
    if (command.Execute()) {
      result = nb::kSuccess;
    } else {
      PauseDevice(kDrawSessionPause);
    }
    if (ack.AckReceived()) break;
  }
  return result;
}

}  // namespace

int DeviceBeginDraw(uint8_t mode) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  auto begin = CreateCapabilityCommand<IBeginDraw>(*device, UlmarCommand::kBeginDraw);
  if (!begin) return nb::kNotSupported;
  begin->SetMode(mode);
  if (auto* ack = dynamic_cast<ACKCommand*>(begin.command.get()))
    return RunUntilAcknowledged(*begin.command, *ack, false);
  if (begin.Execute()) return nb::kSuccess;
  PauseDevice(kDrawSessionPause);
  return nb::kDeviceTimeout;
}

int DeviceEndDraw() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  std::unique_ptr<ICommand> end = device->CreateCommand(UlmarCommand::kEndDraw);
  if (!end) return nb::kNotSupported;
  if (auto* ack = dynamic_cast<ACKCommand*>(end.get())) return RunUntilAcknowledged(*end, *ack, true);
  PauseDevice(kDrawSessionPause);
  if (end->Execute()) return nb::kSuccess;
  PauseDevice(kDrawSessionPause);
  return nb::kDeviceTimeout;
}

int DeviceAbortCutting() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress() || IsCartAdapterMachine(device->Record().device_type_bt()) || device->BootloaderFlag()) {
    return nb::kSuccess;
  }
  device->SetBladeAngle(device->CurrentBladeAngle(), false);
  std::unique_ptr<ICommand> abort = device->CreateCommand(UlmarCommand::kAbortCutting);
  if (!abort) return nb::kNotSupported;
  return abort->Execute() ? nb::kSuccess : nb::kDeviceNotOpen;
}
