// Drawing sessions and aborting a cut on the current device, as the host's jobs and
// cut-path planning run them around the paths they draw; the move of the head to a
// point, which the material loads run too, is below (../DeviceOperations.h, whose
// common frame of answers these share).
#pragma once

#include <cstdint>

// Begins a drawing session; an acknowledging command is tried up to 30 times. -18 when
// no run succeeded.
int DeviceBeginDraw(uint8_t mode);
// Ends the drawing session, likewise up to 30 times. -18 when no run succeeded.
int DeviceEndDraw();
// Aborts the machine's cut; nothing for heat presses, the cart adapter or a device in
// its bootloader.
int DeviceAbortCutting();
