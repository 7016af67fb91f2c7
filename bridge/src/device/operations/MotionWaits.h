// The wait for the machine's FIFOs to empty, which the edge measurement runs between its
// moves; the waits the families and the material loads run are below
// (../DeviceOperations.h, whose common frame of answers this shares).
#pragma once

class RunningJob;

// Polls the status every 50 ms until both FIFOs are empty.
int PollMachineStatusUntilIdle(RunningJob* interaction);
