// A transport worker: one connection to one machine, with flush, read, write and
// close. All time-outs are whole seconds.
#pragma once

#include <cstdint>

#include "transport/IODeviceInfo.h"

class BrivexIODevice {
 public:
  virtual ~BrivexIODevice() = default;

  // Called once right after creation, before Open.
  virtual void Prepare() = 0;
  // Discards input that is waiting.
  virtual void FlushInput() = 0;
  // Reads up to `count` bytes into `buffer`; `got` is the number read.
  virtual void Read(uint32_t count, uint8_t* buffer, int32_t& got, int timeoutSeconds) = 0;
  // Writes `count` bytes; `status` is a PBBridgeError value (1 when all were written).
  virtual void Write(const uint8_t* buffer, int32_t count, int32_t& status, int timeoutSeconds) = 0;
  // Closes the connection; harmless when nothing is open.
  virtual void Close() = 0;
  // Opens the connection `info` describes and sets its `status`.
  virtual void Open(IODeviceInfo& info) = 0;

 protected:
  // The info of the last open, with `status` 1 until then.
  IODeviceInfo mInfo;
};
