// The fake computer of the device tests.
#include "DeviceWorld.h"

#include "BridgeTestHooks.h"
#include "TestDevices.h"
#include "bridge/BridgeCallbacks.h"
#include "bridge/BridgeSetup.h"
#include "device/channel/UnitDeviceRecording.h"
#include "device/operations/DeviceFactory.h"
#include "device/operations/DeviceRegistry.h"
#include "device/operations/MachineIdentification.h"
#include "transport/DeviceEnumeration.h"
#include "transport/TransportWorkers.h"

DeviceWorld::DeviceWorld(std::set<int> machineTypes)
    : mUsb(std::make_shared<std::vector<platform::UsbDeviceInfo>>()),
      mHid(std::make_shared<std::map<int, std::vector<platform::HidDeviceInfo>>>()),
      mBluetooth(std::make_shared<std::vector<std::string>>()),
      mUsbListings(std::make_shared<int>(0)) {
  InstallRunningFlag(true);
  SetDeviceSources({[usb = mUsb, count = mUsbListings] {
                      ++*count;
                      return *usb;
                    },
                    [hid = mHid](int vendorId) {
                      const auto found = hid->find(vendorId);
                      return found == hid->end() ? std::vector<platform::HidDeviceInfo>{} : found->second;
                    },
                    [bluetooth = mBluetooth] { return *bluetooth; }});
  SetDeviceClassTable([machineTypes](int machineType) {
    DeviceClass deviceClass = BuiltInDeviceClass(machineType);
    if (machineTypes.count(machineType) != 0)
      deviceClass.make = [machineType] { return MakeTypedTestDevice(machineType); };
    return deviceClass;
  });
  const BridgeCallbacks program = ProgramBridgeCallbacks();
  StoreBridgeCallbacks(program);
  InstallBridgeTransport(program);
}

DeviceWorld::~DeviceWorld() {
  ShutdownDeviceRegistry();
  CloseCurrentTransport();
  SetDeviceClassTable(nullptr);
  SetDeviceSources(SystemDeviceSources());
  StoreBridgeCallbacks(BridgeCallbacks{});
  InstallBridgeTransport(BridgeCallbacks{});
  ForgetLearnedBluetoothNames();
  SetUnitDevicesState(NativeModel::Bridge::UDS_DISABLE);
}

void DeviceWorld::PlugSerial(const std::string& port, int productId, int vendorId, int32_t location) {
  platform::UsbDeviceInfo device;
  device.vendorId = vendorId;
  device.productId = productId;
  device.locationId = location;
  if (!port.empty()) device.serialPorts[0] = port;
  mUsb->push_back(std::move(device));
}

void DeviceWorld::PlugHid(int vendorId, int productId, std::optional<int32_t> location) {
  platform::HidDeviceInfo device;
  device.productId = productId;
  device.locationId = location;
  device.path = "/dev/hidraw" + std::to_string((*mHid)[vendorId].size());
  (*mHid)[vendorId].push_back(std::move(device));
}

void DeviceWorld::Pair(const std::string& bluetoothName) { mBluetooth->push_back(bluetoothName); }

void DeviceWorld::UnplugEverything() {
  mUsb->clear();
  mHid->clear();
  mBluetooth->clear();
}

std::shared_ptr<BrivexDevice> MakeTypedTestDevice(int machineType) {
  auto device = std::make_shared<TestDevice>();
  device->Record().set_device_type_enum(static_cast<NativeModel::PBMachineType>(machineType));
  device->Record().set_device_type_bt(static_cast<NativeModel::PBMachineType>(machineType));
  return device;
}

std::vector<std::string> ListedKeys(const NativeModel::Bridge::PBCommonBridge& envelope) {
  std::vector<std::string> keys;
  for (const auto& record : envelope.device_list()) keys.push_back(record.key());
  return keys;
}
