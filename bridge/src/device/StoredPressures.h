// The stored pressure tables of a machine: per accessory kind 16 persistent values
// that pack grams (upper 16 bits) and a Z encoder position (lower 16 bits), read once
// per device into the record's `stored_pressures` and then looked up and interpolated
// when a pressure is set. Machine types below 11 have none.
//
// The Orvida's tool settings interpolate the position of a pressure; looking the grams
// of a position up, which only the host's device command does, is above
// (operations/StoredPressureLookup.h).
#pragma once

#include <memory>
#include <vector>

#include "NativeModel.Bridge.pb.h"

class BrivexDevice;

// The first persistent index of an accessory kind's 16 pressure rows.
int PressureTableBaseIndex(int accessoryKind);
// Appends the 16 rows of one kind to the record's `stored_pressures`, counting `done`
// towards `total` for the progress it posts with `report`.
int ReadPressureTableRows(BrivexDevice* device, int accessoryKind, int total, int& done, bool report);
// Re-reads every table of the current device's machine type.
int ReadStoredPressures(bool report);
// The current device when it has tables, after reading them (with `reportRead`, as
// ReadStoredPressures reports) when none are stored yet; null below machine type 11.
std::shared_ptr<BrivexDevice> CurrentDeviceWithStoredPressures(bool reportRead);
// The rows of the device whose kind maps to the same table as the tool.
std::vector<const NativeModel::Bridge::PBPressureTableRow*> StoredPressureRowsForTool(const BrivexDevice& device,
                                                                                      int toolType);
// The encoder position for `grams`, interpolated between the tool's rows.
int InterpolateStoredPressure(int grams, int toolType);
