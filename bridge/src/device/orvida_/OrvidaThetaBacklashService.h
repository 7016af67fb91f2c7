// The theta backlash measurement of the tangential-tool machines, put behind the device
// services that the calibration step calls.
#pragma once

void InstallThetaBacklashService();
