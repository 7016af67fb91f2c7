// The loading module: the sensor loads of the single-clamp and two-clamp machines, the
// large-format load, the measuring pass and the material parameters, installed as the
// device services that MaterialSensing.h dispatches to. The functions here are the
// bodies; callers go through MaterialSensing.h.
#pragma once

#include "NativeModel.Bridge.pb.h"

class BrivexDevice;
class RunningJob;

namespace material_loading {

int SetMaterialParameters(NativeModel::Bridge::PBMatMode matMode, float width, float height);
int MeasureMaterialIfRequired(bool& loaded, RunningJob* interaction, bool aligning, double length,
                              double feedSpeed, double feedAcceleration, NativeModel::Bridge::PBMatMode matMode);
int LoadMaterialWithSensors(bool& loaded, RunningJob* interaction, bool aligning, double length, double feedSpeed,
                            double feedAcceleration, NativeModel::Bridge::PBMatMode matMode);
int TamselLoadMaterial(bool& loaded, RunningJob* interaction, bool aligning, NativeModel::Bridge::PBMatMode matMode,
                       BrivexDevice* device, double materialLength, double targetLength, double feedSpeed,
                       double feedAcceleration, float& measuredLength);

}  // namespace material_loading

void InstallMaterialLoadingServices();
