// Hands the device layer what it calls of cut-path planning (DeviceServices.h): the
// tool rules behind ApplyToolSettings, and the conversion and the sender behind
// DrawPathOnDevice and the end-of-motion wait.
#pragma once

// Called once by the bridge set-up; tests that drive those device operations call it too.
void InstallCutPathServices();
