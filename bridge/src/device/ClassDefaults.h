// The capabilities of each class of machine, written into a device's record for the
// host: the machine class, a machine mode (the machine types, art types and mat sizes
// that go together, and the mode's capability flags) and a few device flags.
//
// Each set appends to the mode's lists (applying one twice lists everything twice)
// and sets its flags; the mode's id and name and every other field stay as they are.
#pragma once

#include "NativeModel.Bridge.pb.h"

using DeviceRecord = NativeModel::Bridge::PBBrivexDeviceSerialized;

void ApplyOstrelerClassDefaults(DeviceRecord& record);
void ApplyKrennitClassDefaults(DeviceRecord& record);
void ApplyLirretClassDefaults(DeviceRecord& record);
void ApplyLirretXlClassDefaults(DeviceRecord& record);
void ApplyTamselClassDefaults(DeviceRecord& record);
void ApplyCalvexClassDefaults(DeviceRecord& record);
void ApplyCartAdapterClassDefaults(DeviceRecord& record);

// The set of the record's device_type_bt, with what some types add after it: the
// base-protocol machines (7 to 10) and the Bluetooth module (-99) get the Ostreler
// set (9 with clamp A only, 10 fast), 11 and 14 the Krennit set (fast), 12 Lirret, 19
// LirretXl, 13 and 15 Tamsel (fast), the heat presses (-114, -112 to -101) Calvex and
// -100 the cart adapter's; any other type gets nothing.
void ApplyMachineTypeDefaults(DeviceRecord& record);
