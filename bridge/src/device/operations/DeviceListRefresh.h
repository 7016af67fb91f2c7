// The device list the host sees: the connectable machines merged into the registry, so
// that a machine that stays connected keeps its device object (its flags, session key
// and behaviours) across listings, and the machines that are gone are dropped.
#pragma once

#include "NativeModel.Bridge.pb.h"
#include "device/operations/DeviceFactory.h"

// Appends the device list to the envelope's device_list (without clearing it). With a
// device open, only that device is reported and nothing is enumerated or changed.
// Otherwise the machines of the enumeration callback (none in the unit-only state;
// `bluetoothOnly` keeps only Bluetooth machines) and the unit devices (when switched
// on) become the registry, in key order. A new machine whose key begins with twelve
// "X" takes the key of a vanished machine of the same type. Always 1.
int RefreshDeviceList(NativeModel::Bridge::PBCommonBridge& envelope, bool bluetoothOnly, EnumerateCallback enumerate);
