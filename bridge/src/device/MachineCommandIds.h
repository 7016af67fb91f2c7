// The numbers of the machine commands that more than one part of the bridge sends.
#pragma once

inline constexpr int kCheckFirmwareCommandId = 3;
inline constexpr int kResetSessionCommandId = 4;
inline constexpr int kMachineStatusCommandId = 9;
inline constexpr int kEndDrawCommandId = 10;
inline constexpr int kBeginDrawCommandId = 11;
inline constexpr int kSetMachineStateCommandId = 14;
inline constexpr int kInterfaceStateCommandId = 15;
inline constexpr int kClearButtonStateCommandId = 16;
inline constexpr int kReadPersistentCommandId = 18;
inline constexpr int kAbortCuttingCommandId = 32;
// The alert that tells whether a machine answers over its Bluetooth module, and the zeros
// sent before it to flush the module's line.
inline constexpr int kBluetoothAlertId = 42;
inline constexpr int kBluetoothProbeZeros = 64;
