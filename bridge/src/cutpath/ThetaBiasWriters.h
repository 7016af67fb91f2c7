// The theta-bias value writers of the theta-bias calibration: each takes a value of one
// theta-bias setting as the calibration handles it, converts it to the unit the machine
// stores it in, and writes its 32-bit pattern into the current machine's persistent
// memory under the setting's index. One write each: no read-back, no retry, no commit.
// Results are those of WriteCurrentPersistentValue (1, -2, -10).
#pragma once

#include <cstdint>

// One single-precision value in, a PBBridgeError code out.
using ThetaBiasValueWriter = int32_t (*)(float value);

// Degrees to radians in single precision, then indexes 180, 182 and 187.
int32_t WriteTBias1Degrees(float degrees);
int32_t WriteTBias2Degrees(float degrees);
int32_t WriteTBias3Degrees(float degrees);
// The scale factor unchanged, index 198.
int32_t WriteCcwThetaBiasScaleFactor(float scale);
