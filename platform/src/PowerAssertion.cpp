// No-idle-sleep assertions as systemd-logind "idle" inhibitor locks.
//
// libsystemd is loaded at run time rather than linked: a machine without it (or
// without a system bus, as in containers) still runs the bridge, and the assertion
// then degrades to a bare id. The lock is the file descriptor logind hands back;
// closing it releases the lock.
#include "platform/PowerAssertion.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace platform {
namespace {

// The parts of the sd-bus C interface we call; the layout of sd_bus_error is part
// of its stable ABI.
struct SdBusError {
  const char* name;
  const char* message;
  int needFree;
};
struct SdBus;
struct SdBusMessage;

struct SdBusApi {
  int (*openSystem)(SdBus**) = nullptr;
  int (*callMethod)(SdBus*, const char*, const char*, const char*, const char*, SdBusError*, SdBusMessage**,
                    const char*, ...) = nullptr;
  int (*messageRead)(SdBusMessage*, const char*, ...) = nullptr;
  SdBusMessage* (*messageUnref)(SdBusMessage*) = nullptr;
  SdBus* (*busUnref)(SdBus*) = nullptr;
  void (*errorFree)(SdBusError*) = nullptr;

  bool Loaded() const { return openSystem && callMethod && messageRead && messageUnref && busUnref && errorFree; }
};

template <typename Function>
void Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
}

const SdBusApi& LoadSdBus() {
  static const SdBusApi api = [] {
    SdBusApi loaded;
    void* library = ::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return loaded;
    Resolve(library, "sd_bus_open_system", loaded.openSystem);
    Resolve(library, "sd_bus_call_method", loaded.callMethod);
    Resolve(library, "sd_bus_message_read", loaded.messageRead);
    Resolve(library, "sd_bus_message_unref", loaded.messageUnref);
    Resolve(library, "sd_bus_flush_close_unref", loaded.busUnref);
    Resolve(library, "sd_bus_error_free", loaded.errorFree);
    return loaded;
  }();
  return api;
}

// Asks logind for an idle inhibitor lock; -1 when there is no logind to ask.
int TakeIdleInhibitor(const std::string& reason) {
  const SdBusApi& api = LoadSdBus();
  if (!api.Loaded()) return -1;
  SdBus* bus = nullptr;
  if (api.openSystem(&bus) < 0 || bus == nullptr) return -1;
  SdBusError error{nullptr, nullptr, 0};
  SdBusMessage* reply = nullptr;
  int lock = -1;
  if (api.callMethod(bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                     "Inhibit", &error, &reply, "ssss", "idle", "device-bridge", reason.c_str(), "block") >= 0) {
    int borrowed = -1;
    // The descriptor belongs to the reply; ours must outlive it.
    if (api.messageRead(reply, "h", &borrowed) >= 0 && borrowed >= 0) lock = ::fcntl(borrowed, F_DUPFD_CLOEXEC, 3);
  }
  if (reply != nullptr) api.messageUnref(reply);
  api.errorFree(&error);
  api.busUnref(bus);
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
