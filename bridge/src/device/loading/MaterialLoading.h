// The loading module: the loads with the material sensors that the tangential families
// hand their loads to (the single-clamp and two-clamp machines' sensor load, the
// large-format load), the measuring pass and the material's size sent before a load.
// The steps they are made of are in MaterialMeasuring.h and SensorFeed.h. Codes are
// PBBridgeError values.
#pragma once

#include "NativeModel.Bridge.pb.h"

class BrivexDevice;
class RunningJob;

// Feeds the material of the current device while measuring it.
int LoadMaterialWithSensors(bool& loaded, RunningJob* interaction, bool aligning, double length, double feedSpeed,
                            double feedAcceleration, NativeModel::Bridge::PBMatMode matMode);
// The large-format load; `measuredLength` is the length the machine measured.
int TamselLoadMaterial(bool& loaded, RunningJob* interaction, bool aligning, NativeModel::Bridge::PBMatMode matMode,
                       BrivexDevice* device, double materialLength, double targetLength, double feedSpeed,
                       double feedAcceleration, float& measuredLength);
// A measuring pass: feeds the material to `length` and back.
int MeasureMaterialIfRequired(bool& loaded, RunningJob* interaction, bool aligning, double length, double feedSpeed,
                              double feedAcceleration, NativeModel::Bridge::PBMatMode matMode);
// Tells the current device the material's mode and size before it loads or cuts.
int SetMaterialParameters(NativeModel::Bridge::PBMatMode matMode, float width, float height);
