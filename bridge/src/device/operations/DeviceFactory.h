// The device factory: the device class of each machine type, and the device objects of
// an enumeration and of the simulated unit devices, collected into a fresh map before
// the list refresh merges them into the registry.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "NativeModel.Bridge.pb.h"
#include "device/DeviceRegistry.h"

using DeviceRecord = NativeModel::Bridge::PBBrivexDeviceSerialized;
// The frame's enumeration entry: fills the envelope's device_list.
using EnumerateCallback = void (*)(NativeModel::Bridge::PBCommonBridge& envelope);

// The class behind a machine type: how to make a device of it, and the device_type
// text the class is given (the heat presses of one class come in two sizes).
struct DeviceClass {
  std::function<std::shared_ptr<BrivexDevice>()> make;
  const char* deviceType = nullptr;
};
using DeviceClassTable = std::function<DeviceClass(int machineType)>;

template <typename Device>
std::shared_ptr<BrivexDevice> MakeDevice() {
  return std::make_shared<Device>();
}

// The built-in classes by machine type; `make` is null for a type with no class in
// this build.
DeviceClass BuiltInDeviceClass(int machineType);
// Replaces the class table (tests); null puts the built-in one back.
void SetDeviceClassTable(DeviceClassTable table);

// A new device of the record's device_type_bt, loaded from the record, or none for a
// type without a class. When the family corrects the machine type, the record takes
// the device's own record and the device of the corrected type is made instead.
std::shared_ptr<BrivexDevice> CreateDeviceForRecord(DeviceRecord& record);

// Devices for the machines the callback lists, by their keys (the first of a key
// stays). Bluetooth records are typed by their names, and names of no machine are
// left out; `bluetoothOnly` leaves out every other record. Nothing without a callback.
void EnumerateRealDevices(DeviceMap& fresh, bool bluetoothOnly, EnumerateCallback enumerate);

// One simulated machine over Bluetooth, and one simulated heat press over HID, named
// `name`, entered into `fresh` unless the name is taken.
void AddUnitDevice(const std::string& name, int machineType, DeviceMap& fresh);
void AddUnitHeatPress(const std::string& name, int machineType, DeviceMap& fresh);
