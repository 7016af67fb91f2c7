// Which listed devices are machines, of which machine type, under which display name
// and over which connection. A Bluetooth device is known by the beginning of its name
// (a fixed prefix table, then the names the host taught at run time); a USB device by
// its vendor and product ids, where the product id also tells HID mode from a serial
// port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"

// Status 150 (riAssociateBluetoothNamesWithMachineTypes): learns each name of the
// message's bluetooth_name_to_machine_type in lower case. A name already learned keeps
// its first machine type; an empty name is no name and is not learned.
void AssociateBluetoothNamesWithMachineTypes(const NativeModel::Bridge::PBCommonBridge& message);

// Appends the 21 fixed prefixes, then the learned names in byte order.
void CollectBluetoothNamePrefixes(std::vector<std::string>& prefixes);

// The machine type of a Bluetooth name; NOT_IMPORTANT_MT (0) when it is no machine's.
NativeModel::PBMachineType MachineTypeFromBluetoothName(const std::string& name);

// The identity of one listed device from its ids and key. Bluetooth-named keys are
// Bluetooth machines; otherwise the machines' and the serial bridge chip's vendor ids
// make the connection HID (or USB for a product with a serial port) and the product id
// names the machine; any other vendor id leaves type 0 and connection UNKNOWN_CT.
void IdentifyMachineType(int32_t vendorId, int32_t productId, const std::string& key,
                         NativeModel::PBMachineType& machineType, NativeModel::Bridge::PBConnectionType& connection,
                         std::string& displayName);

// Forgets every learned name (tests only; the bridge never forgets).
void ForgetLearnedBluetoothNames();
