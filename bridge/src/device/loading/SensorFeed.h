// What the sensor loads share (MaterialMeasuring.cpp, SensorMaterialLoad.cpp,
// TamselMaterialLoad.cpp): the host reports of a feed, starting the machine's
// measurement, the feed loop with its progress, stall and pause, and the refusal of
// material that is too short. Inside the loading module only.
#pragma once

#include "NativeModel.Bridge.pb.h"

class BrivexDevice;
class RunningJob;

namespace material_loading {

// Where the carriage stands while the material feeds (inches in), and where a load
// leaves it.
inline constexpr double kCarriageX = 4.0;
inline constexpr double kCarriageHomeY = 0.25;

// A measured value as the loads compare it.
double Reading(float measured);

// The host asked to skip measuring in its material choice.
bool SkipsMeasuring(const RunningJob& interaction);
// A load or measuring pass has work: an interaction whose host chose material without
// skipping the measurement, the mat in, and a length.
bool ShouldMeasure(const BrivexDevice& device, const RunningJob* interaction, double length);
// The feed starts: earlier mat changes and button presses no longer count.
void StartWatchingFeed(RunningJob& interaction);

int InMotionStatus(bool aligning);
int SuccessStatus(bool aligning);
// Sends `status` with the feed's figures; with `snapshot` the device record goes too.
void ReportFeed(RunningJob& interaction, const BrivexDevice* snapshot, int status, int bridgeError, double matHeight,
                double progress);

// How far a feed asks the machine to measure: the length, and 7 inches more for matless
// material on a large-format machine unless it only aligns.
double MeasurementRequest(const BrivexDevice& device, bool aligning, NativeModel::Bridge::PBMatMode matMode,
                          double length);
// Starts the machine's measurement; a unit device measures nothing. kSuccess also when a
// stop ended the command (the job closing: the caller finds the bridge stopped),
// kCriticalError when the command failed.
int StartMeasurement(BrivexDevice& device, double request);

struct FeedRules {
  double target = 0.0;          // the feed ends once a reading reaches it
  double request = 0.0;         // what the machine measures to (MeasurementRequest)
  double reportedHeight = 0.0;  // the mat height the progress reports carry
  int stallReadings = 6;        // equal readings in a row that count as a stall
  double unitDeviceStep = 0.5;  // inches a unit device feeds per pass
  // The large-format machines: the pause wait watches the panel's lights as well as
  // its buttons and leaves both alone, and the end of the material is measured out.
  bool largeFormat = false;
  double materialLength = 0.0;  // large-format: the end of material that still counts
  double endOfMaterialStep = 0.0;
};

// Before the feed, a unit device (which measures nothing) counts as holding an inch.
inline constexpr double kUnitDeviceStartReading = 1.0;

struct FeedState {
  double reading = 0.0;
  // Large-format: the length measured when the feed finished (0 when it did not).
  double measured = 0.0;
  bool finished = false;
};

// Feeds while the machine measures, reporting progress, pausing on the pause button or
// a stall, and resuming (with a new measurement) on Go. Returns 1 when the loop ended
// (the caller judges the material) or the code that ends the load at once.
int RunFeed(RunningJob& interaction, BrivexDevice& device, bool aligning, const FeedRules& rules, FeedState& state);

// The material ended before the length: the mat light flashes, the host hears 145 and
// 113, and the load waits until the material is taken out. Always -49.
int RejectShortMaterial(RunningJob& interaction, BrivexDevice& device, double reading, double matHeight);

}  // namespace material_loading
