// What opening and closing by key (RegistryOpenClose.h), the device factory, the list
// refresh and the host's device actions ask of a device:
// open it, close it, take in a listed record, give out its record for the host, let
// its family correct its identity, power-cycle it and repair its Bluetooth module.
//
// These are the device base's own operations (Open, Close, LoadFromSerialized,
// ToSerialized, RefineIdentity), a base-protocol command and the Bluetooth-module
// repair, reached from this one place.
#pragma once

#include "NativeModel.Bridge.pb.h"

class BrivexDevice;

// Opens the device for use; a PBBridgeError value (1 when open).
int OpenDevice(BrivexDevice& device);
// Closes the device; with `notify` (and for a real device) its transport too.
void CloseDevice(BrivexDevice& device, bool notify);
// Takes the connection values of a listed (or host) record into the device's record,
// over its machine type's defaults; a heat press's record is taken whole.
void LoadDeviceRecord(BrivexDevice& device, const NativeModel::Bridge::PBBrivexDeviceSerialized& record);
// The device's record as the host gets it: key and serial printable, bootloader set for
// a HID connection.
void SerializeDevice(const BrivexDevice& device, NativeModel::Bridge::PBBrivexDeviceSerialized& record);
// Lets the device's family correct its own record from what it knows.
void RefineDeviceIdentity(BrivexDevice& device);
// Tells the machine to power-cycle itself; the outcome is not reported.
void PowerCycleDevice(BrivexDevice& device);
// Rewrites the machine's Bluetooth module settings; 1 on success.
int RepairBluetoothModule(BrivexDevice& device);
