// The two searches for a printed registration mark: which edge points the sensor
// measures on the mark's four sides, in which order and from where, and the transform
// that follows from them. Both take the measurement as a function, so the same search
// runs on the machine (EdgeMeasurement.h) and against an exact model of a mark.
#pragma once

#include <functional>

#include "NativeModel.Bridge.pb.h"
#include "interaction/RegistrationTransform.h"
#include "util/GeometryValues.h"

class IInteraction;

// A mark as the host printed it: the outer top-left corner (x, y), the image size,
// and the frame's line width and padding, in inches.
struct RegistrationMark {
  double x = 0.0;
  double y = 0.0;
  double imageWidth = 0.0;
  double imageHeight = 0.0;
  double lineWidth = 0.0;
  double padding = 0.0;

  static RegistrationMark Of(const NativeModel::Bridge::PBMatFiducialData& data);
  // The frame line and its padding: how far the image lies inside the outer edge.
  double Border() const { return lineWidth + padding; }
  double OuterWidth() const { return imageWidth + 2.0 * padding + 2.0 * lineWidth; }
  double OuterHeight() const { return imageHeight + 2.0 * padding + 2.0 * lineWidth; }
};

// The current search's probe: one edge point on the line from `from` towards `to`
// (edge number `scanNumber`, lanes `laneOffset` apart); false when none was measured.
using EdgePointProbeFn =
    std::function<bool(const _POINTDOUBLE& from, const _POINTDOUBLE& to, int scanNumber, int repeatCount,
                       _POINTDOUBLE& point, IInteraction* interaction, float laneOffset)>;

// The classic search's measurement, with MeasureEdgePoint's arguments and result
// (1 measured).
using EdgeMeasurementFn =
    std::function<int(const _POINTDOUBLE& from, const _POINTDOUBLE& to, IInteraction* interaction, int scanNumber,
                      bool backwards, int repeatCount, float laneOffset, _POINTDOUBLE& point)>;

// Eight edges, the last four measured again from inside so that every final
// measurement travels towards increasing x or y; the transform by
// ComputeRegistrationTransform. False at the first probe that fails, and when the
// measured lines give no corners; the points found so far stay in `result`.
bool ScanRegistrationMark(const RegistrationMark& mark, IInteraction* interaction, int repeatCount,
                          RegistrationResult& result, const EdgePointProbeFn& probe);

// Ten measurements, the first two edges forward and backwards to learn the frame
// line's half width (the shims), the transform by ComputeFiducialOffset. The machine
// type decides which coordinates of the last edges the shims correct. False at the
// first measurement other than 1 or once the bridge stops.
bool ScanRegistrationMarkClassic(const RegistrationMark& mark, IInteraction* interaction, int repeatCount,
                                 NativeModel::Bridge::PBFiducialOffset& offset, int machineType,
                                 const EdgeMeasurementFn& measure);
