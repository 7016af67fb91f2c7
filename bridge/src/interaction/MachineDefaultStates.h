// The built-in machine default states: per machine family, its tool heads, line
// kinds and tools, answered to GET_MACHINE_DEFAULT_STATES_MA.
#pragma once

#include "NativeModel.Machines.pb.h"

// Sets the id to the bridge version and appends the seven families' states.
void FillMachineDefaultStates(NativeModel::PBMachineDefaultStates& states);
