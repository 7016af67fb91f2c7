// The theta backlash calibration of the tangential-tool machines, which the host's
// calibration and tool jobs run (common frame of answers: ../DeviceOperations.h).
#pragma once

class RunningJob;

// Measures and stores the theta backlash on machine types 11, 14 and 16.
int RunThetaBacklashCalibration(RunningJob* interaction, int revolutions);
