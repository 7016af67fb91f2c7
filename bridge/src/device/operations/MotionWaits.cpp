// Waiting until the machine's FIFOs are empty, as the edge measurement does between its
// moves.
#include "device/operations/MotionWaits.h"

#include <chrono>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/MachineCommandIds.h"
#include "device/RunningJob.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr auto kIdlePollPause = std::chrono::milliseconds(50);
// Longer than any move the idle wait follows takes; a machine whose buffers still have
// not emptied is stuck or not telling the truth. Time on the interaction clock, so the
// exchanges count as well as the pauses.
constexpr auto kIdleLimit = std::chrono::minutes(2);

}  // namespace

int PollMachineStatusUntilIdle(RunningJob* interaction) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  auto status = CreateCapabilityCommand<IReadMachineStatus>(*device, UlmarCommand::kMachineStatus);
  if (!status) return nb::kSuccess;
  const auto giveUp = InteractionNow() + kIdleLimit;
  for (;;) {
    if (interaction != nullptr) {
      interaction->ProcessQueuedUpdates();
      if (interaction->AbortRequested()) return nb::kSuccess;
    }
    const bool read = status.Execute();
    PauseDevice(kIdlePollPause);
    if (!read) return nb::kDeviceNotOpen;
    if (!IsBridgeRunning()) return nb::kSuccess;
    if (status->IsDrawFifoEmpty() && status->IsMotorFifoEmpty()) return nb::kSuccess;
    if (InteractionNow() >= giveUp) return nb::kDeviceTimeout;
  }
}
