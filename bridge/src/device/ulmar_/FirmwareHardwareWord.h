// The hardware word of the firmware answers: eight 4-bit fields, processor in the
// lowest bits and machine in the highest.
#pragma once

#include <cstdint>

#include "NativeModel.Bridge.pb.h"

// Sets `hardware_v2` to the word, the eight fields from it and `hardware` to 0; the
// firmware numbers are left as they are.
void FillFromHardwareWord(uint32_t word, NativeModel::Bridge::PBFirmwareVersion& version);
