// A computer with machines plugged in, for the listing, registry and host-action tests:
// fake USB, HID and Bluetooth listings as the bridge's device sources, the program's own
// enumeration and transport entries (the real serial worker), test devices as the device
// classes of the machine types a test names, and the running flag set. Everything
// process-wide it touches is put back when it ends: the registry is emptied, the
// transport closed, learned names forgotten and the unit devices switched off.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "platform/HidDevices.h"
#include "platform/UsbDevices.h"
#include "transport/UsbIdTables.h"

class BrivexDevice;

class DeviceWorld {
 public:
  // Test devices (TestDevice, typed as asked) serve `machineTypes`; every other type has
  // its built-in class (the base-protocol machine's is the real one, which the fake
  // machine answers) or none.
  explicit DeviceWorld(std::set<int> machineTypes = {});
  ~DeviceWorld();
  DeviceWorld(const DeviceWorld&) = delete;
  DeviceWorld& operator=(const DeviceWorld&) = delete;

  // A USB machine offering a serial port at `port` (none when empty), on interface 0.
  void PlugSerial(const std::string& port, int productId = 17, int vendorId = BrivexUsbVendorId,
                  int32_t location = 0x01100000);
  void PlugHid(int vendorId, int productId, std::optional<int32_t> location);
  void Pair(const std::string& bluetoothName);
  void UnplugEverything();

  // How often each listing was asked for.
  int UsbListings() const { return *mUsbListings; }

  std::vector<platform::UsbDeviceInfo>& Usb() { return *mUsb; }

 private:
  std::shared_ptr<std::vector<platform::UsbDeviceInfo>> mUsb;
  std::shared_ptr<std::map<int, std::vector<platform::HidDeviceInfo>>> mHid;
  std::shared_ptr<std::vector<std::string>> mBluetooth;
  std::shared_ptr<int> mUsbListings;
};

// A test device of one machine type (its record's device_type_enum and device_type_bt).
std::shared_ptr<BrivexDevice> MakeTypedTestDevice(int machineType);

// The keys of the envelope's device_list, in order.
std::vector<std::string> ListedKeys(const NativeModel::Bridge::PBCommonBridge& envelope);
