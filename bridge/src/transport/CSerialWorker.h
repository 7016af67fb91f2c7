// The transport worker of a machine that presents itself as a serial port (a USB
// serial interface): a raw, locked, non-blocking port read and written with poll()
// up to each call's time-out, and given up as soon as the bridge stops running.
#pragma once

#include <mutex>

#include "platform/SerialPort.h"
#include "transport/BrivexIODevice.h"

class CSerialWorker : public BrivexIODevice {
 public:
  void Prepare() override {}
  void FlushInput() override;
  void Read(uint32_t count, uint8_t* buffer, int32_t& got, int timeoutSeconds) override;
  void Write(const uint8_t* buffer, int32_t count, int32_t& status, int timeoutSeconds) override;
  void Close() override;
  // Refuses ports the last listing did not find and paths that are not terminals
  // (-10, nothing created or changed); a port another process holds gives -3.
  void Open(IODeviceInfo& info) override;

 private:
  // Held for each whole operation, so that a close from another thread never pulls
  // the port from under a read.
  std::mutex mMutex;
  platform::SerialPort mPort;
};
