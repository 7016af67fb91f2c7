// Device listing: every connectable machine as an IODeviceInfo. Three sources are
// searched, always in this order: USB devices of the serial id table with their serial
// ports, USB HID devices of the HID id table, and the paired Bluetooth devices whose
// names begin with a known prefix. Naming each entry's machine type is identification's
// job (device/operations/MachineIdentification.h).
//
// Entries: "USB: " + the serial port's path (or, without one, + the device's location
// id in lower-case hexadecimal), kind 0, the port as portPath; "HID:" + the location id
// in decimal, kind 1, the location id as port; a Bluetooth name, kind 2, no ids. Ids go
// with their lower-case hexadecimal texts and the table row's report-offset flag.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/HidDevices.h"
#include "platform/UsbDevices.h"
#include "transport/IODeviceInfo.h"
#include "transport/UsbIdTables.h"

// Where listing looks: the computer's USB devices, its HID devices of one vendor and
// its paired Bluetooth device names. Tests put fakes here.
struct DeviceSources {
  std::function<std::vector<platform::UsbDeviceInfo>()> usbDevices;
  std::function<std::vector<platform::HidDeviceInfo>(int vendorId)> hidDevices;
  std::function<std::vector<std::string>()> pairedBluetoothNames;
};
// The platform's listings, with the test serial ports of the settings added to the
// USB devices.
DeviceSources SystemDeviceSources();
// Replaces the sources; SystemDeviceSources() puts the real ones back.
void SetDeviceSources(DeviceSources sources);

// The HID devices of one vendor id, from the installed sources: where the HID worker
// looks for the device of a location id.
std::vector<platform::HidDeviceInfo> HidDevicesOfVendor(int32_t vendorId);

// Appends the USB serial, HID and matching paired Bluetooth devices to `list`.
// Throws what a failing USB listing throws.
void EnumerateUsbHidSerialDevices(std::vector<IODeviceInfo>& list, const std::vector<UsbIdEntry>& serialTable,
                                  const std::vector<UsbIdEntry>& hidTable, const std::vector<std::string>& prefixes);

// The USB serial part; the ports it lists become the only ones a serial worker opens.
void ListUsbSerialDevices(std::vector<IODeviceInfo>& list, const std::vector<UsbIdEntry>& serialTable);
// The HID part: one ListHidDevicesForVendor per vendor id of the table, ascending, and
// nothing while the bridge is not running.
void ListHidDevices(std::vector<IODeviceInfo>& list, const std::vector<UsbIdEntry>& hidTable);
void ListHidDevicesForVendor(std::vector<IODeviceInfo>& list, int32_t vendorId,
                             const std::vector<UsbIdEntry>& vendorRows);
// The Bluetooth part: paired devices whose names begin with a prefix.
void ListPairedBluetoothDevices(std::vector<IODeviceInfo>& list, const std::vector<std::string>& prefixes);

// The serial port of one interface of a composite device: true and its path when the
// interface has one, false with `name` unchanged otherwise.
bool GetInterfaceSerialPortName(const platform::UsbDeviceInfo& device, int interfaceNumber, std::string& name);
// Whether the name begins with one of the prefixes, ignoring case; a name shorter than
// a prefix does not match it.
bool NameHasKnownPrefix(const std::string& name, const std::vector<std::string>& prefixes);
// The text without the characters that are not printable ASCII.
std::string RemoveNonPrintable(std::string text);
// A-Z lowered; every other byte (UTF-8 sequences included) kept.
std::string LowerCaseAscii(std::string text);
