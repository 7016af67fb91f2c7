// The transport worker of a machine reached over Bluetooth, and the one process-wide
// RFCOMM object it forwards to.
//
// The machine's Bluetooth module offers a serial-port service: an RFCOMM channel that
// carries the machine's command byte stream. The shared `mac_bluetooth_worker` finds
// the paired device by name (trying a second device of that name when the first
// refuses the channel), looks up the channel of its serial-port service, writes in
// frames of the channel's MTU and keeps what arrives in a receive window of 5120
// bytes, the newest bytes winning when more arrive than it holds. Opening, writing,
// closing and the arrival of data all happen on the bridge's run-loop thread
// (AppleThreadSingleton); callers wait for each task. When the device drops the
// channel, reads give nothing and writes report -10 until it is opened again.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/BluetoothRfcomm.h"
#include "platform/RunLoop.h"
#include "transport/BrivexIODevice.h"

class mac_bluetooth_worker {
 public:
  // The receive window.
  static constexpr uint32_t mLength = 5120;

  static mac_bluetooth_worker& sharedInstance();

  // Opens the channel of the paired device of this name; the result's `status` is 1,
  // or -10 (kDeviceNotOpen). With a channel already open it answers 1 at once.
  IODeviceInfo open(const std::string& name);
  // Writes the bytes in frames of the channel's MTU: 1; -10 when the connection is
  // not usable or a frame was refused (the connection is then unusable); -38
  // (kUnableToWriteData) for a negative length or a write the stopped bridge cut short.
  int32_t writeBuffer(const uint8_t* bytes, int32_t length);
  int close();
  // Drops what was received and not read; 1.
  int clearBuffer();
  // Waits up to the time-out (at least one 5 ms pause) for `length` bytes and copies
  // what came; the number of bytes copied.
  int32_t readBuffer(uint8_t* buffer, uint32_t length, int timeoutSeconds);
  // Bytes received and not yet read.
  uint32_t unreadByteCount();
  // 1 while the channel is usable, -10 otherwise.
  int32_t connectionStatus();

  // How devices are reached: BlueZ (with the test Bluetooth ports of the setting, if
  // any) unless a test put its own backend here.
  void setBackend(std::unique_ptr<platform::RfcommBackend> backend);

 private:
  mac_bluetooth_worker();

  void openTask(const std::string& name);
  int32_t writeBufferTask(const uint8_t* data, int32_t length);
  void closeTask();
  // The channel's delegate: data arrived, or the device closed the channel.
  void rfcommChannelData(const uint8_t* data, size_t length);
  void rfcommChannelClosed();
  void onChannelReadable();
  platform::RfcommBackend& backend();

  // Guards the status and the receive window. Recursive: a close the channel asks for
  // runs inside tasks that already hold it.
  std::recursive_mutex mMutex;
  // Writes go one at a time.
  std::mutex mWriteMutex;
  // 1 while the channel is usable, -10 otherwise.
  int32_t mStatus = 1;
  // The platform result of the last frame written (0 when it went out).
  int32_t mWriteResult = 0;

  // The open channel (fd -1 when closed), its device and its run-loop source.
  platform::RfcommSocket mBluetoothChannel;
  platform::PairedBluetoothDevice mChannelDevice;
  platform::RunLoop::SourceId mChannelSource = 0;

  std::vector<uint8_t> mBuffer;
  uint32_t mStartIndex = 0;
  uint32_t mEndIndex = 0;

  std::unique_ptr<platform::RfcommBackend> mBackend;
};

class MacBluetoothWorker : public BrivexIODevice {
 public:
  void Prepare() override {}
  void FlushInput() override;
  void Read(uint32_t count, uint8_t* buffer, int32_t& got, int timeoutSeconds) override;
  // The time-out is not used: frames go out as fast as the channel takes them.
  void Write(const uint8_t* buffer, int32_t count, int32_t& status, int timeoutSeconds) override;
  void Close() override;
  // Opens the paired device named by the info's `key`.
  void Open(IODeviceInfo& info) override;
};
