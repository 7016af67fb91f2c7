// Puts the current device's material-load behaviour behind the device services that
// the interaction steps call (loading before a job, finishing after a cut).
#pragma once

void InstallBehaviorServices();
