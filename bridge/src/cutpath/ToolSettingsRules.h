// The tool rules the rest of the bridge consults: what a selected tool means for the
// machine (clamp, head selector, pressure table, force accessory type) and for the path
// conversion (algorithm, blade offset), and whether a job measures its material first.
#pragma once

#include "NativeModel.Bridge.pb.h"

// The blade offsets in points, as single precision gives them: 0.4 mm by default, and
// 0.2 mm for the engraving tool.
inline constexpr double kDefaultBladeOffset = 1.133858323097229;
inline constexpr double kEngravingBladeOffset = 0.5669291615486145;

struct ToolMotionValues {
  int headSelector = 0;        // the set-machine-state head: 1 selects the accessory side
  int pressureTable = 0;       // the set-machine-state pressure table
  int head = 0;                // PBHeadType: 0 accessory clamp, 1 blade clamp
  int tool = 0;                // PBToolType
  int lineType = 0;            // PBArtType
  int forceAccessoryType = 0;  // PBForceAccessoryType
  int algorithm = 0;           // PBPathToPointsExportAlgorithm
  double bladeOffset = kDefaultBladeOffset;
};

// The pen-tip line types (fine, regular and bold).
bool IsPenTipLine(int line);

// Fills `out` from the tool info on a machine type; returns the blade offset. A custom
// offset forces the drag-knife conversion; otherwise the line type's default algorithm
// replaces only an algorithm of 0 (PTP_DEFAULT_RULES).
double ComputeToolMotionSettings(int machineType, const NativeModel::Bridge::PBToolInfo& tool, ToolMotionValues& out);

// Whether the material's length is measured before cutting: never below machine type 12
// nor with registration marks; measure mode 1 never, 2 and 3 always, 0 except on the
// machines that measure as they load (types 12, 14, 15, 19).
bool IsMaterialMeasureRequired(int measureMode, int machineType, bool hasRegistrationMarks);
