// The parts of libsystemd's sd-bus C interface the platform layer calls, loaded at run
// time rather than linked: a machine without libsystemd, or without a system bus (as
// in containers), still runs every program, and the callers then fall back to what
// they do without a bus. One loader serves the power assertions, the Bluetooth device
// names, and Bluetooth discovery and pairing.
#pragma once

#include <cstdint>

namespace platform::sdbus {

// The layout of sd_bus_error is part of libsystemd's stable ABI.
struct Error {
  const char* name;
  const char* message;
  int needFree;
};
struct Bus;
struct Message;
struct Slot;
// Called for a matched signal, a method call on an exported object or an asynchronous
// reply; returns 1 when it handled the message.
using MessageHandler = int (*)(Message* message, void* userdata, Error* error);

struct Api {
  int (*openSystem)(Bus**) = nullptr;
  int (*callMethod)(Bus*, const char*, const char*, const char*, const char*, Error*, Message**, const char*,
                    ...) = nullptr;
  int (*messageRead)(Message*, const char*, ...) = nullptr;
  int (*messageReadBasic)(Message*, char, void*) = nullptr;
  int (*messageEnterContainer)(Message*, char, const char*) = nullptr;
  int (*messageExitContainer)(Message*) = nullptr;
  int (*messageSkip)(Message*, const char*) = nullptr;
  int (*messagePeekType)(Message*, char*, const char**) = nullptr;
  Message* (*messageUnref)(Message*) = nullptr;
  Bus* (*busUnref)(Bus*) = nullptr;
  void (*errorFree)(Error*) = nullptr;
  // Newer than the rest; absent on old libraries, where calls keep the 25 s default.
  int (*setMethodCallTimeout)(Bus*, uint64_t) = nullptr;

  // Signals, exported objects and calls answered later (Bluetooth discovery and
  // pairing), served by calling `process` until it returns 0.
  int (*process)(Bus*, Message**) = nullptr;
  int (*addMatch)(Bus*, Slot**, const char*, MessageHandler, void*) = nullptr;
  int (*addObject)(Bus*, Slot**, const char*, MessageHandler, void*) = nullptr;
  Slot* (*slotUnref)(Slot*) = nullptr;
  int (*messageNewMethodCall)(Bus*, Message**, const char*, const char*, const char*, const char*) = nullptr;
  int (*messageAppend)(Message*, const char*, ...) = nullptr;
  int (*callAsync)(Bus*, Slot**, Message*, MessageHandler, void*, uint64_t) = nullptr;
  const char* (*messageGetMember)(Message*) = nullptr;
  const char* (*messageGetPath)(Message*) = nullptr;
  const Error* (*messageGetError)(Message*) = nullptr;
  int (*replyMethodReturn)(Message*, const char*, ...) = nullptr;
  int (*replyMethodError)(Message*, const Error*) = nullptr;

  // The functions every caller needs are there.
  bool Loaded() const {
    return openSystem && callMethod && messageRead && messageReadBasic && messageEnterContainer &&
           messageExitContainer && messageSkip && messagePeekType && messageUnref && busUnref && errorFree;
  }
  // So are those of signals, objects and later answers.
  bool EventsLoaded() const {
    return Loaded() && process && addMatch && addObject && slotUnref && messageNewMethodCall && messageAppend &&
           callAsync && messageGetMember && messageGetPath && messageGetError && replyMethodReturn && replyMethodError;
  }
};

// The interface, loaded on first use; `Loaded()` is false without libsystemd.
const Api& LoadApi();

// A connection to the system bus, released on destruction; null when there is none.
class SystemBus {
 public:
  // `callTimeoutMicroseconds`, when not 0, bounds every method call where the library
  // allows it; otherwise calls keep the library's 25 s.
  explicit SystemBus(uint64_t callTimeoutMicroseconds = 0);
  ~SystemBus();
  SystemBus(const SystemBus&) = delete;
  SystemBus& operator=(const SystemBus&) = delete;

  Bus* get() const { return mBus; }
  const Api& api() const { return mApi; }

 private:
  const Api& mApi;
  Bus* mBus = nullptr;
};

}  // namespace platform::sdbus
