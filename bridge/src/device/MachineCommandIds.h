// The command numbers of the base protocol: what a caller hands
// BrivexDevice::CreateCommand to get the command of the device's family for a job. The
// families built on the base protocol answer these numbers with classes of their own
// where they differ, and name the numbers they add in their own folders
// (orvida_/OrvidaCommandIds.h, tamsel_/TamselCommandIds.h). A number is named once: in
// the table of the lowest family that all the families serving it build on.
#pragma once

enum class UlmarCommand : int {
  kLoadMat = 1,
  kCheckFirmware = 3,
  kResetAES = 4,
  kCommMode = 5,
  kNewAES = 6,
  kSetSpeed = 7,
  kPaperStatus = 8,
  kMachineStatus = 9,
  kEndDraw = 10,
  kBeginDraw = 11,
  kMaterialDial = 12,
  kSetMachineState = 14,
  kInterfaceState = 15,
  kClearButtonState = 16,
  kSetLEDStates = 17,
  kReadPersistentValue = 18,
  kRebootHIDMode = 19,
  kCartridgeName = 20,
  kHIDGetStatus = 23,
  kHIDErase = 24,
  kHIDProgram = 25,
  kHIDReset = 26,
  kSetZMotorState = 27,
  kEdgeScan = 28,
  kDrawVector = 29,
  kOrientBlade = 30,
  kMultiDrawVector = 31,
  kAbortCutting = 32,
  kCommandCount = 33,
  kRepeatLastResponse = 34,
  kSendZeros = 35,
  kBeginScan = 36,
  kEndScan = 37,
  kLastCutCommandCount = 38,
  kSavePersistentValue = 39,
  kCommitPersistentValue = 40,
  // The alert that tells whether a machine answers over its Bluetooth module. The base
  // protocol's own factory has no class for it: the Fenrik and Orvida families and the
  // Bluetooth module each answer it with theirs.
  kBluetoothAlert = 42,
  kHomeZAxis = 44,
  kCutTestPatternXYScales = 46,
};

// The zeros sent before the Bluetooth alert to flush the module's line.
inline constexpr int kBluetoothProbeZeros = 64;

// The enums whose values are command numbers: each family's table declares its own, so
// CreateCommand takes them and no other enum.
template <typename Numbers>
inline constexpr bool kIsCommandNumbers = false;
template <>
inline constexpr bool kIsCommandNumbers<UlmarCommand> = true;

template <typename Numbers>
concept CommandNumbers = kIsCommandNumbers<Numbers>;
