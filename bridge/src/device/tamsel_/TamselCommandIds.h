// The command numbers the large-format family (Tamsel, and Zubrin built on it) adds to
// the Orvida family's (../orvida_/OrvidaCommandIds.h).
#pragma once

#include "device/MachineCommandIds.h"

enum class TamselCommand : int {
  kFindPinchArms = 49,
  kSetFanSettings = 50,
  kGetFanSettings = 51,
  kReadMinMaxCutPosition = 52,
  kSetMaterialBorder = 54,
  kSetRequiredSensorStates = 55,
};

template <>
inline constexpr bool kIsCommandNumbers<TamselCommand> = true;
