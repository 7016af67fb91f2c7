// Which machine types share a behaviour the host's jobs ask about.
#include "device/operations/JobMachinePredicates.h"

#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"

// Answers questions about a machine from fixed lists of type numbers and from its stored record,
// without any exchange with the device.
bool IsLirretOrDastroMachine(int machineType) { return machineType == 9 || machineType == 12 || machineType == 19; }
bool IsOrvidaBrellocOrZubrinMachine(int machineType) {
  return machineType == 11 || machineType == 14 || machineType == 16;
}

// Tests the record's device_type_bt, not MachineType(); 17 and 18 fall outside the list.
bool HasMaterialSensor(const BrivexDevice* device) {
  if (device == nullptr) return false;
  const int type = device->Record().device_type_bt();
  return (type >= 12 && type <= 16) || type == 19;
}

bool IsGoButtonPressed(const BrivexDevice* device) {
  if (device == nullptr || IsLirretMachine(device->MachineType())) return false;
  return device->Record().interface_field().button().go();
}
