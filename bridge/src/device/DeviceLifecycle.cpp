// The device operations of the registry. The device base does not yet open, close or
// load records by itself: opening a registered device opens its transport, closing it
// drops the transport and the channel state, and the record operations are spelled out
// here. Each becomes a call of the device member of the same name once the base has it.
#include "device/DeviceLifecycle.h"

#include "NativeModel.BridgeEnums.pb.h"
#include "device/BrivexDevice.h"
#include "device/ClassDefaults.h"
#include "device/TransportAccess.h"
#include "transport/DeviceEnumeration.h"

namespace nb = NativeModel::Bridge;

int OpenDevice(BrivexDevice& device) { return device.OpenDeviceTransport(); }

void CloseDevice(BrivexDevice& device, bool notify) {
  if (notify && !device.IsUnitDevice()) {
    const auto transport = CurrentBridgeTransport();
    if (transport->closeTransport) transport->closeTransport();
  }
  device.SetBladeAngle(0.0, false);
  device.SetSessionKey(nullptr);
  device.SetResponsesEnciphered(false);
}

void LoadDeviceRecord(BrivexDevice& device, const nb::PBBrivexDeviceSerialized& record) {
  nb::PBBrivexDeviceSerialized& own = device.Record();
  if (record.machine_class() == NativeModel::MC_CALVEX) {
    own = record;
    own.set_bootloader(true);
    return;
  }
  ApplyMachineTypeDefaults(own);
  own.set_key(record.key());
  own.set_port(record.port());
  own.set_bootloader(record.bootloader() || record.connection_type() == nb::HID_CT);
  own.set_connection_type(record.connection_type());
  own.set_pid(record.pid());
  own.set_vid(record.vid());
  own.set_pid_hex(record.pid_hex());
  own.set_vid_hex(record.vid_hex());
  *own.mutable_machine_mode() = record.machine_mode();
  own.set_lib_usb_serial(record.lib_usb_serial());
  own.set_lib_usb_port_str(record.lib_usb_port_str());
  own.set_lib_usb_port(record.lib_usb_port());
  own.set_lib_usb_address(record.lib_usb_address());
  own.set_lib_usb_bus_number(record.lib_usb_bus_number());
  own.set_key(RemoveNonPrintable(own.key()));
  own.set_serial(RemoveNonPrintable(own.serial()));
}

void SerializeDevice(const BrivexDevice& device, nb::PBBrivexDeviceSerialized& record) {
  record = device.Record();
  record.set_key(RemoveNonPrintable(record.key()));
  record.set_serial(RemoveNonPrintable(record.serial()));
  record.set_bootloader(device.IsInBootloader());
}

void RefineDeviceIdentity(BrivexDevice&) {}

void PowerCycleDevice(BrivexDevice&) {}

int RepairBluetoothModule(BrivexDevice&) { return nb::kNotSupported; }
