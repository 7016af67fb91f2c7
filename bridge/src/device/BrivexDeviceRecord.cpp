// The device's record: taking it from the host or the device list, handing it back,
// and the capability defaults of the machine classes.
#include "device/BrivexDevice.h"

#include "device/ClassDefaults.h"
#include "device/SerialNumbers.h"

void BrivexDevice::ApplyMachineTypeDefaults(DeviceRecord& record) { ::ApplyMachineTypeDefaults(record); }

void BrivexDevice::LoadFromSerialized(const DeviceRecord& record) {
  // A heat press's record is complete as the device list made it.
  if (record.machine_class() == NativeModel::MC_CALVEX) {
    mRecord = record;
    mRecord.set_bootloader(true);
    return;
  }
  ApplyMachineTypeDefaults(mRecord);
  mRecord.set_key(record.key());
  mRecord.set_port(record.port());
  mRecord.set_bootloader(record.bootloader() || record.connection_type() == NativeModel::Bridge::HID_CT);
  mRecord.set_connection_type(record.connection_type());
  mRecord.set_pid(record.pid());
  mRecord.set_vid(record.vid());
  mRecord.set_pid_hex(record.pid_hex());
  mRecord.set_vid_hex(record.vid_hex());
  *mRecord.mutable_machine_mode() = record.machine_mode();
  mRecord.set_lib_usb_serial(record.lib_usb_serial());
  mRecord.set_lib_usb_port_str(record.lib_usb_port_str());
  mRecord.set_lib_usb_port(record.lib_usb_port());
  mRecord.set_lib_usb_address(record.lib_usb_address());
  mRecord.set_lib_usb_bus_number(record.lib_usb_bus_number());
  TrimNonPrintable(*mRecord.mutable_key());
  TrimNonPrintable(*mRecord.mutable_serial());
}

void BrivexDevice::ToSerialized(DeviceRecord& out) const {
  out = mRecord;
  TrimNonPrintable(*out.mutable_key());
  TrimNonPrintable(*out.mutable_serial());
  out.set_bootloader(BootloaderFlag() || IsHidConnection());
}
