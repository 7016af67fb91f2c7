// Run-time loading of libsystemd's sd-bus functions.
#include "SdBus.h"

#include <dlfcn.h>

namespace platform::sdbus {
namespace {

// Binds libsystemd's functions by name at run time and opens system bus connections through them.
// LoadApi fills one process-wide table, where a symbol the library lacks leaves its pointer null.
// SystemBus checks Loaded() before using the table; without the library, or when opening fails,
// its bus stays null, so callers must test get() first. Resolve takes the pointer type from the
// field it fills, so the compiler can't catch a signature in Api that differs from the library's.
template <typename Function>
void Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
}

}  // namespace

const Api& LoadApi() {
  // A local static is initialised once even when threads race to it, and the table is const
  // afterwards, so readers need no lock.
  static const Api api = [] {
    Api loaded;
    // Never unloaded: the functions are used until the process ends.
    void* library = ::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    // The empty table is kept for the life of the process; loading is not tried again.
    if (library == nullptr) return loaded;
    Resolve(library, "sd_bus_open_system", loaded.openSystem);
    Resolve(library, "sd_bus_call_method", loaded.callMethod);
    Resolve(library, "sd_bus_message_read", loaded.messageRead);
    Resolve(library, "sd_bus_message_read_basic", loaded.messageReadBasic);
    Resolve(library, "sd_bus_message_enter_container", loaded.messageEnterContainer);
    Resolve(library, "sd_bus_message_exit_container", loaded.messageExitContainer);
    Resolve(library, "sd_bus_message_skip", loaded.messageSkip);
    Resolve(library, "sd_bus_message_peek_type", loaded.messagePeekType);
    Resolve(library, "sd_bus_message_unref", loaded.messageUnref);
    // This one flushes queued messages and closes the connection as well as dropping the
    // reference, so the destructor needs no other call.
    Resolve(library, "sd_bus_flush_close_unref", loaded.busUnref);
    Resolve(library, "sd_bus_error_free", loaded.errorFree);
    Resolve(library, "sd_bus_set_method_call_timeout", loaded.setMethodCallTimeout);
    Resolve(library, "sd_bus_process", loaded.process);
    Resolve(library, "sd_bus_add_match", loaded.addMatch);
    Resolve(library, "sd_bus_add_object", loaded.addObject);
    Resolve(library, "sd_bus_slot_unref", loaded.slotUnref);
    Resolve(library, "sd_bus_message_new_method_call", loaded.messageNewMethodCall);
    Resolve(library, "sd_bus_message_append", loaded.messageAppend);
    Resolve(library, "sd_bus_call_async", loaded.callAsync);
    Resolve(library, "sd_bus_message_get_member", loaded.messageGetMember);
    Resolve(library, "sd_bus_message_get_path", loaded.messageGetPath);
    Resolve(library, "sd_bus_message_get_error", loaded.messageGetError);
    Resolve(library, "sd_bus_reply_method_return", loaded.replyMethodReturn);
    Resolve(library, "sd_bus_reply_method_error", loaded.replyMethodError);
    return loaded;
  }();
  return api;
}

SystemBus::SystemBus(uint64_t callTimeoutMicroseconds) : mApi(LoadApi()) {
  if (!mApi.Loaded()) return;
  if (mApi.openSystem(&mBus) < 0) {
    mBus = nullptr;
    return;
  }
  if (mBus != nullptr && callTimeoutMicroseconds != 0 && mApi.setMethodCallTimeout != nullptr)
    mApi.setMethodCallTimeout(mBus, callTimeoutMicroseconds);
}

SystemBus::~SystemBus() {
  if (mBus != nullptr) mApi.busUnref(mBus);
}

}  // namespace platform::sdbus
