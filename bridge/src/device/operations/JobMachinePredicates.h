// The machine-type predicates only the host's jobs ask; those the families and the
// material loads ask are below (../DeviceOperations.h).
#pragma once

class BrivexDevice;

bool IsLirretOrDastroMachine(int machineType);         // 9, 12, 19
bool IsOrvidaBrellocOrZubrinMachine(int machineType);  // 11, 14, 16
// Machines that sense the material themselves (they switch a material sensor on before
// a load: the Lirret, Tamsel, Brelloc, Quorvin and Zubrin kinds): a loaded mat is all
// the "go" they need.
bool HasMaterialSensor(const BrivexDevice* device);
// The stored go-button state of the device's last interface read; never on Lirret
// machines, which have no go button.
bool IsGoButtonPressed(const BrivexDevice* device);
