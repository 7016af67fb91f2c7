// The device operations of the registry, the factory and the host's device actions:
// each is the device's own member, or a base-protocol command, reached from one place.
#include "device/operations/DeviceLifecycle.h"

#include "NativeModel.BridgeEnums.pb.h"
#include "device/BluetoothModuleRepair.h"
#include "device/BrivexDevice.h"
#include "device/ulmar_/UlmarPowerCycleCommand.h"

namespace nb = NativeModel::Bridge;

int OpenDevice(BrivexDevice& device) { return device.Open(); }

void CloseDevice(BrivexDevice& device, bool notify) { device.Close(notify); }

void LoadDeviceRecord(BrivexDevice& device, const nb::PBBrivexDeviceSerialized& record) {
  device.LoadFromSerialized(record);
}

void SerializeDevice(const BrivexDevice& device, nb::PBBrivexDeviceSerialized& record) { device.ToSerialized(record); }

void RefineDeviceIdentity(BrivexDevice& device) { device.RefineIdentity(); }

void PowerCycleDevice(BrivexDevice& device) { UlmarPowerCycleCommand(&device).Execute(); }

int RepairBluetoothModule(BrivexDevice& device) { return FixBluetoothModuleSettings(&device, true); }
