// The table of eleven functions through which the bridge core reaches the machines'
// transports, the Bluetooth services and the host. Any entry may be absent (null);
// every caller tests before calling.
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

// The table the device-bridge program runs with: enumeration, the transports (serial,
// HID, Bluetooth RFCOMM), the writer to the host, Bluetooth discovery and pairing, and
// the running flag.
BridgeCallbacks ProgramBridgeCallbacks();

// Entry 1: lists the connected machines (USB serial, USB HID, paired Bluetooth) into
// device_list, each identified and given its class defaults; devices that are no
// machine are left out.
void EnumerateDevicesCallback(BridgeCallbacks::Envelope& envelope);
// Entry 5: opens the transport of the envelope's device and puts the outcome (a
// PBBridgeError value) into `result`.
void OpenTransportCallback(BridgeCallbacks::Envelope& envelope);

// Entry 8: runs a Bluetooth discovery and lists the found devices whose names belong
// to a machine type; `result` 1 when any device at all was found, -36
// (kNoBluetoohAdapter) without an adapter, otherwise left as it came.
void DiscoverBluetoothCallback(BridgeCallbacks::Envelope& envelope);
// Entry 9: pairs the envelope's device (by its key); `result` 1 when it paired, -36
// without an adapter, else 0.
void PairBluetoothCallback(BridgeCallbacks::Envelope& envelope);

// Entries 10 and 11 of the program's table.
void SetRunningCallback(bool running);
bool IsRunningCallback();

// Entries 1, 8 and 9 as InitializeBridge stored them (null before it ran).
const BridgeCallbacks& StoredBridgeCallbacks();
void StoreBridgeCallbacks(const BridgeCallbacks& callbacks);
