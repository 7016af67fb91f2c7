// The command numbers the Orvida family and the families built on it add to the base
// protocol's (../MachineCommandIds.h). OrvidaDevice answers 43, 45 and 47 itself; 48 and
// 53 are answered only by the later families (Lirret, Brelloc, Quorvin, Tamsel, Zubrin),
// each with its own class.
#pragma once

#include "device/MachineCommandIds.h"

enum class OrvidaCommand : int {
  // Homes the tool axis: theta on the Orvida, every axis on the large-format machines.
  kHomeAxis = 43,
  kReadErrorSeverity = 45,
  kPersistentValueCount = 47,
  kReadSensorStates = 48,
  kSetMachineMode = 53,
};

template <>
inline constexpr bool kIsCommandNumbers<OrvidaCommand> = true;
