// The machine's persistent memory: 32-bit values addressed by a small index (the field
// number of the same value in PBMachineFirmwareValuesApi), read as a first word and a
// value word, written one at a time and kept by the machine only after a commit; and
// the two Z gear ratios kept there. These take the device they run on: the base device's
// open, the serial numbers, the Bluetooth-module repair and the stored pressures run
// them. The current device's reads, writes and commits, which only the host's jobs and
// cut-path planning use, are above (operations/CurrentPersistentValues.h).
//
// Codes are PBBridgeError values: 1, -2 not supported, -10 no device or a failed run,
// -45 a failed read.
#pragma once

#include <cstdint>

class BrivexDevice;

// Persistent-memory indexes the bridge itself uses.
inline constexpr uint16_t kFiducialCalibratedIndex = 17;  // 42 once the cut calibration ran
inline constexpr uint16_t kFirstSerialIndex = 81;         // 81 to 84: the serial, three characters each
inline constexpr uint16_t kZBSideGearRatioIndex = 155;
inline constexpr uint16_t kZASideGearRatioIndex = 163;
inline constexpr uint32_t kCalibratedMarker = 42;

int ReadPersistentValue(BrivexDevice* device, uint16_t index, uint32_t& firstWord, uint32_t& valueWord);
// Unit devices and heat presses take no writes: 1 without traffic.
int WritePersistentValue(BrivexDevice* device, uint16_t index, uint32_t value);
int CommitPersistentValues(BrivexDevice* device);

// One Z gear ratio: index 155, or with `first` index 163 (155 on machine types 9, 12
// and 19). -45 when the read fails.
int ReadScaleFactor(BrivexDevice* device, float& out, bool first);
// Both ratios, 1.0 each until read; the second equals the first unless the machine has
// both clamps.
int ReadZGearRatios(BrivexDevice* device, float& first, float& second);
