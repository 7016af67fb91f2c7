// The table of eleven functions through which the bridge core reaches the machines'
// transports, the Bluetooth services and the host. Any entry may be absent (null);
// every caller tests before calling. The program's table is made by the process frame
// (bridge/BridgeCallbacks.h); the jobs and the manager's operations read the stored one,
// which tests fill with fakes.
#pragma once

#include <cstdint>

#include "NativeModel.Bridge.pb.h"

struct BridgeCallbacks {
  using Envelope = NativeModel::Bridge::PBCommonBridge;

  // 1: fills the envelope's device_list with the connected machines.
  void (*enumerateDevices)(Envelope& envelope) = nullptr;
  // 2: reads and drops the waiting input of the open transport.
  void (*flushInput)() = nullptr;
  // 3: reads up to `count` bytes within the time-out; `received` 0 when nothing came.
  void (*read)(int count, uint8_t* buffer, int& received, int timeoutSeconds) = nullptr;
  // 4: writes the bytes; `status` above 0 when written, -38 without a transport.
  void (*write)(const uint8_t* buffer, int count, int& status, int timeoutSeconds) = nullptr;
  // 5: opens the transport of the envelope's device; the outcome goes into `result`.
  void (*openTransport)(Envelope& envelope) = nullptr;
  // 6: closes and forgets the open transport.
  void (*closeTransport)() = nullptr;
  // 7: sends one message to the host.
  void (*sendToHost)(const Envelope& envelope) = nullptr;
  // 8: Bluetooth discovery into device_list; `result` 1 when anything was found.
  void (*discoverBluetooth)(Envelope& envelope) = nullptr;
  // 9: pairs the envelope's device; `result` 1 on success.
  void (*pairBluetooth)(Envelope& envelope) = nullptr;
  // 10 and 11: write and read the process-wide bridge running flag.
  void (*setRunning)(bool running) = nullptr;
  bool (*isRunning)() = nullptr;
};

// Entries 1, 8 and 9 as InitializeBridge stored them (null before it ran).
const BridgeCallbacks& StoredBridgeCallbacks();
void StoreBridgeCallbacks(const BridgeCallbacks& callbacks);
