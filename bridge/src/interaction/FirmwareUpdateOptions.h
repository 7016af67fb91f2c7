// What the host's firmware table offers a machine: the firmware it must run and the
// update it is offered. The table holds one entry per machine model; the models share
// entries by machine type (and, for the Orvida, by its hardware refresh).
#pragma once

#include "NativeModel.Bridge.pb.h"

// The entry of the record's machine model, or null when the model has none.
const NativeModel::PBUserSettings7Type* FirmwareTableEntry(const NativeModel::PBUserSettings7& table,
                                                           const NativeModel::Bridge::PBBrivexDeviceSerialized& record);

// The firmware version the machine must run at least; -1 when its model has no entry.
// The plain Orvida and the Lirret never accept less than the oldest firmware that
// runs them safely, whatever the table says.
double RequiredFirmwareVersion(const NativeModel::PBUserSettings7& table,
                               const NativeModel::Bridge::PBBrivexDeviceSerialized& record);

// Appends the one update the machine is offered, if any, to its record's update options:
// "Required" when it must update (always for a machine already in its bootloader or on
// HID, which runs no usable firmware), "Optional" when only a newer firmware exists.
void FillFirmwareUpdateOptions(const NativeModel::PBUserSettings7& table,
                               NativeModel::Bridge::PBBrivexDeviceSerialized& record);
