// The serial-port service (RFCOMM) of paired Bluetooth devices, in the steps a caller
// takes to open a channel: the paired devices, the link to one of them, the channel
// number of its serial-port service, and a connected channel. Each step is its own
// call so that the caller decides what to try next when one fails.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/BluetoothDevices.h"

namespace platform {

// A connected channel: a stream socket the caller owns and closes, and the largest
// number of bytes one frame of the channel carries.
struct RfcommSocket {
  int fd = -1;
  size_t mtu = 0;
};

class RfcommBackend {
 public:
  virtual ~RfcommBackend() = default;

  virtual std::vector<PairedBluetoothDevice> PairedDevices() = 0;
  // Opens the radio link to the device; false when it cannot be reached.
  virtual bool OpenBaseband(const PairedBluetoothDevice& device) = 0;
  // The RFCOMM channel number of the device's serial-port service (UUID 0x1101) over
  // the open link; 0 when the device offers none or does not answer.
  virtual int SerialPortChannel(const PairedBluetoothDevice& device) = 0;
  // Harmless when the link is not open.
  virtual void CloseBaseband(const PairedBluetoothDevice& device) = 0;
  // Connects to the channel; fd -1 when the device refused.
  virtual RfcommSocket OpenChannel(const PairedBluetoothDevice& device, int channel) = 0;
};

// This computer's backend: paired devices from BlueZ, SDP and RFCOMM sockets through
// libbluetooth. Without an adapter every step fails at once.
std::unique_ptr<RfcommBackend> MakeBluezRfcommBackend();

}  // namespace platform
