// The steps the jobs and the device operations run through a device's material-load
// behaviour (MaterialLoadBehaviors.h): loading before a job, finishing after a cut, and
// whether the device loads in software. Codes are PBBridgeError values.
#pragma once

class BrivexDevice;
class RunningJob;

// Loads with the current device's behaviour: -10 without a device, -2 when the device
// has no material-load behaviour.
int RunCurrentMaterialLoad(RunningJob& interaction);
// The behaviour's step after a cut (it unloads a mat the host cut again without one);
// -2 without a behaviour.
int FinishMaterialAfterCut(RunningJob& interaction, BrivexDevice& device);
// Whether the device's behaviour loads in software: its sensors say when material is
// in, so a mat change is never reported.
bool LoadsMaterialInSoftware(const BrivexDevice& device);
