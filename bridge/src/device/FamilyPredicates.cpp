// Which machine types share a behaviour the families and their loads ask about, and whether
// the last status read found a mat.
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"

bool IsTamselOrZubrinMachine(int machineType) { return machineType == 13 || machineType == 16; }
bool IsLirretMachine(int machineType) { return machineType == 12 || machineType == 19; }

bool IsCartAdapterMachine(int machineType) { return machineType == NativeModel::CART_ADAPTER_MT; }

bool MatLoaded(const BrivexDevice& device) { return device.Record().machine().mat_loaded(); }
