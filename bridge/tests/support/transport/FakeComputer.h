// A computer with machines plugged in, as the transport layer lists them: fake USB,
// HID and Bluetooth listings as the bridge's device sources, and the running flag set.
// The system's own listings are put back when it ends.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/HidDevices.h"
#include "platform/UsbDevices.h"
#include "transport/UsbIdTables.h"

class FakeComputer {
 public:
  FakeComputer();
  ~FakeComputer();
  FakeComputer(const FakeComputer&) = delete;
  FakeComputer& operator=(const FakeComputer&) = delete;

  // A USB machine offering a serial port at `port` (none when empty), on interface 0.
  void PlugSerial(const std::string& port, int productId = 17, int vendorId = BrivexUsbVendorId,
                  int32_t location = 0x01100000);
  void PlugHid(int vendorId, int productId, std::optional<int32_t> location);
  void Pair(const std::string& bluetoothName);
  void UnplugEverything();

  // How often the USB listing was asked for.
  int UsbListings() const { return *mUsbListings; }

  std::vector<platform::UsbDeviceInfo>& Usb() { return *mUsb; }

 private:
  std::shared_ptr<std::vector<platform::UsbDeviceInfo>> mUsb;
  std::shared_ptr<std::map<int, std::vector<platform::HidDeviceInfo>>> mHid;
  std::shared_ptr<std::vector<std::string>> mBluetooth;
  std::shared_ptr<int> mUsbListings;
};
