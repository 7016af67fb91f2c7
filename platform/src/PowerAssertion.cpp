// No-idle-sleep assertions as systemd-logind "idle" inhibitor locks.
//
// Without libsystemd or a system bus (as in containers) the assertion degrades to a
// bare id. The lock is the file descriptor logind hands back; closing it releases the
// lock.
#include "platform/PowerAssertion.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "SdBus.h"

namespace platform {
namespace {

// Asks logind for an idle inhibitor lock; -1 when there is no logind to ask.
int TakeIdleInhibitor(const std::string& reason) {
  sdbus::SystemBus bus;
  if (bus.get() == nullptr) return -1;
  const sdbus::Api& api = bus.api();
  sdbus::Error error{nullptr, nullptr, 0};
  sdbus::Message* reply = nullptr;
  int lock = -1;
  if (api.callMethod(bus.get(), "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                     "Inhibit", &error, &reply, "ssss", "idle", "device-bridge", reason.c_str(), "block") >= 0) {
    int borrowed = -1;
    // The descriptor belongs to the reply; ours must outlive it.
    if (api.messageRead(reply, "h", &borrowed) >= 0 && borrowed >= 0) lock = ::fcntl(borrowed, F_DUPFD_CLOEXEC, 3);
  }
  if (reply != nullptr) api.messageUnref(reply);
  api.errorFree(&error);
  return lock;
}

struct Registry {
  std::mutex mutex;
  std::map<PowerAssertionId, int> locks;  // id -> inhibitor descriptor, or -1
  PowerAssertionId nextId = 1;
};

Registry& Assertions() {
  static Registry registry;
  return registry;
}

}  // namespace

PowerAssertionId CreateNoIdleSleepAssertion(const std::string& reason) {
  const int lock = TakeIdleInhibitor(reason);
  Registry& registry = Assertions();
  std::lock_guard<std::mutex> guard(registry.mutex);
  PowerAssertionId id = registry.nextId++;
  if (id == 0) id = registry.nextId++;  // after wrap-around, 0 still means "none"
  registry.locks[id] = lock;
  return id;
}

void ReleaseNoIdleSleepAssertion(PowerAssertionId id) {
  int lock = -1;
  {
    Registry& registry = Assertions();
    std::lock_guard<std::mutex> guard(registry.mutex);
    const auto held = registry.locks.find(id);
    if (held == registry.locks.end()) return;
    lock = held->second;
    registry.locks.erase(held);
  }
  if (lock >= 0) ::close(lock);
}

size_t HeldNoIdleSleepAssertionCount() {
  Registry& registry = Assertions();
  std::lock_guard<std::mutex> guard(registry.mutex);
  return registry.locks.size();
}

}  // namespace platform
