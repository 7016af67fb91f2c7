// The device layer's waits.
#include "device/DevicePause.h"

#include <memory>
#include <mutex>

#include "settings/BridgeClock.h"

namespace {

std::mutex& PauserMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const DevicePauser>& InstalledPauser() {
  static std::shared_ptr<const DevicePauser> pauser;
  return pauser;
}

}  // namespace

void PauseDevice(std::chrono::milliseconds duration) {
  std::shared_ptr<const DevicePauser> pauser;
  {
    // Only the pointer is copied under the lock; the wait runs outside it, so a long pause does
    // not block SetDevicePauser, and the copy keeps alive a pauser that is replaced while it runs.
    std::lock_guard<std::mutex> lock(PauserMutex());
    pauser = InstalledPauser();
  }
  if (pauser && *pauser) {
    (*pauser)(duration);
  } else {
    BridgePause(duration);
  }
}

void SetDevicePauser(DevicePauser pauser) {
  std::lock_guard<std::mutex> lock(PauserMutex());
  // An empty function is stored as null, which sends PauseDevice back to BridgePause.
  InstalledPauser() = pauser ? std::make_shared<const DevicePauser>(std::move(pauser)) : nullptr;
}
