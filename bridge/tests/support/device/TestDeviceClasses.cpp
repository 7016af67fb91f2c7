/*
 * Builds devices of requested machine types for tests through a replaced class table. The
 * constructor installs a table that starts from the built-in class and swaps only its make
 * function for the named types. The destructor undoes the process-wide changes.
 */
#include "TestDeviceClasses.h"

#include "TestDevices.h"
#include "device/TransportAccess.h"
#include "device/channel/UnitDeviceRecording.h"
#include "device/operations/DeviceFactory.h"
#include "device/operations/MachineIdentification.h"
#include "device/operations/RegistryOpenClose.h"

TestDeviceClasses::TestDeviceClasses(std::set<int> machineTypes) {
  // The set is captured by value because the table is consulted after the constructor has
  // returned.
  SetDeviceClassTable([machineTypes](int machineType) {
    DeviceClass deviceClass = BuiltInDeviceClass(machineType);
    if (machineTypes.count(machineType) != 0)
      deviceClass.make = [machineType] { return MakeTypedTestDevice(machineType); };
    return deviceClass;
  });
}

TestDeviceClasses::~TestDeviceClasses() {
  // The registry is emptied first, while the test's table and transport are still in place.
  ShutdownDeviceRegistry();
  CloseBridgeTransport();
  SetDeviceClassTable(nullptr);
  ForgetLearnedBluetoothNames();
  SetUnitDevicesState(NativeModel::Bridge::UDS_DISABLE);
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
