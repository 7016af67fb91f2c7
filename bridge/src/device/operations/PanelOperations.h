// The front-panel buttons and the idle lights of the current device, as the host's jobs
// and requests use them; loading the mat and setting the lights, which the material
// loads run too, are below (../DeviceOperations.h, whose common frame of answers these
// share).
#pragma once

#include <cstdint>

int DeviceClearButtonState(uint8_t mask);
// Presses button 1 (load), 2 (go) or 3 (pause). -8 below machine type 10.
int SimulateButtonPress(int button);
// Lets the mat light follow the mat-loaded state of a fresh status read.
int ReapplyMachineStateFromStatus();
// The idle light animation (firmware 8.03 and later) or all lights flashing for 2 s.
int SetIdleLedAnimation();
