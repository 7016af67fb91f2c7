// The no-idle-sleep assertion an interaction holds while it runs, so that the
// machine does not fall asleep in the middle of a cut or a firmware update.
#pragma once

#include <cstdint>

// Takes the assertion "Brivex Interaction Running"; returns its id (0 when none
// could be taken).
uint32_t PreventIdleSleep();
// Releases the assertion of `id`; 0 is ignored.
void AllowIdleSleep(uint32_t id);
