/*
 * Replaces the bridge's device sources with lists that a test edits. The constructor sets the
 * running flag and installs three lambdas that share the lists with this object, so each later
 * plug or unplug shows in the next listing. The destructor restores the system's sources but
 * leaves the running flag as it is.
 */
#include "FakeComputer.h"

#include "RunningFlagHook.h"
#include "transport/DeviceEnumeration.h"

FakeComputer::FakeComputer()
    : mUsb(std::make_shared<std::vector<platform::UsbDeviceInfo>>()),
      mHid(std::make_shared<std::map<int, std::vector<platform::HidDeviceInfo>>>()),
      mBluetooth(std::make_shared<std::vector<std::string>>()),
      mUsbListings(std::make_shared<int>(0)) {
  InstallRunningFlag(true);
  // The lambdas hold shared pointers, not this object, so the lists stay valid for as long as a
  // source is still held somewhere.
  SetDeviceSources({[usb = mUsb, count = mUsbListings] {
                      ++*count;
                      return *usb;
                    },
                    [hid = mHid](int vendorId) {
                      // Looks the vendor up with find, so asking about an unknown one adds no
                      // entry.
                      const auto found = hid->find(vendorId);
                      return found == hid->end() ? std::vector<platform::HidDeviceInfo>{} : found->second;
                    },
                    [bluetooth = mBluetooth] { return *bluetooth; }});
}

FakeComputer::~FakeComputer() { SetDeviceSources(SystemDeviceSources()); }

void FakeComputer::PlugSerial(const std::string& port, int productId, int vendorId, int32_t location) {
  platform::UsbDeviceInfo device;
  device.vendorId = vendorId;
  device.productId = productId;
  device.locationId = location;
  if (!port.empty()) device.serialPorts[0] = port;
  mUsb->push_back(std::move(device));
}

void FakeComputer::PlugHid(int vendorId, int productId, std::optional<int32_t> location) {
  platform::HidDeviceInfo device;
  device.productId = productId;
  device.locationId = location;
  // Numbered per vendor, starting at /dev/hidraw0, so devices of two vendors can carry the same
  // path.
  device.path = "/dev/hidraw" + std::to_string((*mHid)[vendorId].size());
  (*mHid)[vendorId].push_back(std::move(device));
}

void FakeComputer::Pair(const std::string& bluetoothName) { mBluetooth->push_back(bluetoothName); }

// The count of USB listings is not reset.
void FakeComputer::UnplugEverything() {
  mUsb->clear();
  mHid->clear();
  mBluetooth->clear();
}
