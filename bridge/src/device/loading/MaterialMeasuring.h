// The single steps of measuring the material a machine feeds (types 12 and up have a
// sensor for it): one reading, the wait until a measurement is done, the slow feed
// settings, and the decision whether the material reaches far enough for a path. A
// reading is the machine's measured value plus 0.001; a machine without the sensor
// reads 9999. Codes are PBBridgeError values.
#pragma once

#include "NativeModel.Bridge.pb.h"
#include "NativeModel.Devices.pb.h"

class BrivexDevice;

// What a machine without a material sensor reads.
inline constexpr double kNoSensorReading = 9999.0;

// One reading of the current device's material (no feed starts): `length` 9999 and
// `ended` false unless a machine of type 12 and up answers; -10 without a device or
// when the command fails.
int ReadCurrentMaterialMeasurement(double& length, bool& ended);
// Until the machine's measurement is no longer busy; `length` the last value it
// measured. The single-clamp machines measure nothing and wait the time a feed of
// `requestedLength` takes instead (three inches a second).
int WaitForMeasurement(BrivexDevice& device, double& length, double requestedLength);
// The feed settings of a measurement: the pen's motion at the feed speed and
// acceleration on both axes, for material `length` inches long and 4 inches wide.
int ApplyMeasuringSettings(double feedSpeed, double feedAcceleration, double length,
                           NativeModel::Bridge::PBMatMode matMode);
// Whether the material reaches past a path's bounds (points); when it does not,
// `needsMore` is set and `neededLength` is the length to measure to: the bounds plus
// `margin`, or the whole material less its 26-point lead when that is nearly all of it.
// The large-format machines (`tamselClass`) count the bounds from the material's end.
int MeasureMaterialAtPosition(const NativeModel::PBRect& bounds, bool tamselClass, double& neededLength,
                              bool& needsMore, double materialLength, double margin);
