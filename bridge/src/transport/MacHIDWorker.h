// The transport worker of a machine in USB HID mode, and the one process-wide HID
// object it forwards to.
//
// A HID machine exchanges reports of at most 64 bytes instead of a byte stream. The
// shared `mac_hid_worker` opens the device by vendor id and the location id that
// listing gave it (exclusively: a device held elsewhere is "in use"), sends output
// reports with report id 1 and queues every input report; each read takes one report,
// oldest first. Opening, writing, closing and the arrival of input reports all happen
// on the bridge's run-loop thread (AppleThreadSingleton); callers wait for each task.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/HidConnection.h"
#include "transport/BrivexIODevice.h"

class mac_hid_worker {
 public:
  using ConnectionMaker = std::function<std::unique_ptr<platform::HidConnection>()>;

  static mac_hid_worker& sharedInstance();

  // Whether the caller's output buffers begin with a report-id byte that is not sent.
  void setUseOffset(bool useOffset);
  // Opens the device at the info's `port` among the HID devices of its vendor id; the
  // result's `status` is 1, or -3 (kDeviceInUse) when no such device could be opened.
  IODeviceInfo openHID(const IODeviceInfo& info);
  void closeHID();
  // Drops every queued input report.
  void clearHID();
  // Sends the buffer (without its first byte when the offset is in use) as one output
  // report with report id 1: 1, or -38 (kUnableToWriteData). Waits for the send
  // whatever the time-out.
  int32_t writeHID(const uint8_t* bytes, int32_t length, int timeoutSeconds);
  // Takes the oldest input report, waiting up to the time-out for one, and copies at
  // most `length` bytes of it into the buffer; the rest of a longer report is
  // dropped with it. The number of bytes copied; 0 when none came or the bridge
  // stopped.
  int32_t readHID(uint8_t* buffer, uint32_t length, int timeoutSeconds);
  // Queues a copy of one input report; 1.
  int addMessage(const uint8_t* bytes, size_t length);

  // How a device is opened: the hidraw connection unless a test put its own here.
  void setConnectionMaker(ConnectionMaker maker);

 private:
  mac_hid_worker();

  void openTaskWithVendorId(int32_t vendorId);
  void closeTask();
  void writeTask(const uint8_t* data, size_t length);
  bool queueEmpty();

  std::mutex mMutex;
  // The open device (none when closed).
  std::unique_ptr<platform::HidConnection> mHIDDeviceRef;
  // Input reports not yet read, oldest first.
  std::deque<std::vector<uint8_t>> mHidMessages;
  // The info of the last open, with its status.
  IODeviceInfo mOutResultInternal;
  // The status of the last write.
  int32_t mOutResultInt = 1;
  bool mUseOffset = true;
  ConnectionMaker mMakeConnection;
};

class MacHIDWorker : public BrivexIODevice {
 public:
  void Prepare() override {}
  void FlushInput() override;
  void Read(uint32_t count, uint8_t* buffer, int32_t& got, int timeoutSeconds) override;
  void Write(const uint8_t* buffer, int32_t count, int32_t& status, int timeoutSeconds) override;
  void Close() override;
  void Open(IODeviceInfo& info) override;
};
