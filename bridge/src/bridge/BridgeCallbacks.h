// The program's callback table: the machines' transports, the Bluetooth services and
// the host as the device-bridge program reaches them.
#pragma once

#include "interaction/BridgeCallbackTable.h"

// The table the device-bridge program runs with: enumeration, the transports (serial,
// HID, Bluetooth RFCOMM), the writer to the host, Bluetooth discovery and pairing, and
// the running flag.
BridgeCallbacks ProgramBridgeCallbacks();

// Entry 1: lists the connected machines (USB serial, USB HID, paired Bluetooth) into
// device_list, each identified and given its class defaults; devices that are no
// machine are left out.
void EnumerateDevicesCallback(BridgeCallbacks::Envelope& envelope);
// Entry 5: opens the transport of the envelope's device and puts the outcome (a
// PBBridgeError value) into `result`.
void OpenTransportCallback(BridgeCallbacks::Envelope& envelope);

// Entry 8: runs a Bluetooth discovery and lists the found devices whose names belong
// to a machine type; `result` 1 when any device at all was found, -36
// (kNoBluetoohAdapter) without an adapter, otherwise left as it came.
void DiscoverBluetoothCallback(BridgeCallbacks::Envelope& envelope);
// Entry 9: pairs the envelope's device (by its key); `result` 1 when it paired, -36
// without an adapter, else 0.
void PairBluetoothCallback(BridgeCallbacks::Envelope& envelope);

// Entries 10 and 11 of the program's table.
void SetRunningCallback(bool running);
bool IsRunningCallback();
