// Which blades of a tangential-tool machine carry a theta calibration, read after an
// open into the device record (the host shows an uncalibrated blade before a cut),
// put behind the device services that the connection steps call.
#pragma once

void InstallCalibrationProbeService();
