// How the device layer reaches the open transport: the transport entries of the
// frame's callback table (flush input, read, write, open, close). The frame fills this
// once at start; tests fill it with a transport of their own. An absent entry is an
// empty function, and every caller tests before calling.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "NativeModel.Bridge.pb.h"

struct BridgeTransport {
  // Reads and drops the input that is waiting (up to 4096 bytes).
  std::function<void()> flushInput;
  // Reads up to `count` bytes into `buffer` within the time-out; `received` is 0 when
  // nothing came or no transport is open.
  std::function<void(int count, uint8_t* buffer, int& received, int timeoutSeconds)> read;
  // Writes `count` bytes; `status` above 0 means written, -38 (kUnableToWriteData)
  // when no transport is open.
  std::function<void(const uint8_t* buffer, int count, int& status, int timeoutSeconds)> write;
  // Opens the transport of the envelope's `device`; the outcome goes into `result`.
  std::function<void(NativeModel::Bridge::PBCommonBridge& envelope)> openTransport;
  // Closes and forgets the open transport.
  std::function<void()> closeTransport;
};

// Replaces the transport entries; in-flight calls finish with the entries they took.
void SetBridgeTransport(BridgeTransport transport);
// The current entries (never null; all empty until set).
std::shared_ptr<const BridgeTransport> CurrentBridgeTransport();
// Closes the open transport through the close entry, when one is installed.
void CloseBridgeTransport();
