// The speeds and the tool position of the next cut on the tangential-tool machines:
// which of a tool's modes applies (matless, draft or precision), where the tool goes
// (a fixed position in millimetres, or the stored position of a pressure with a card
// or matless correction of half a millimetre), and the speed group the machine gets.
// Every family of the tree runs it from its ApplyToolSettings.
#pragma once

#include "NativeModel.Bridge.pb.h"
#include "NativeModel.Commands.pb.h"

// Where the tool goes: grams (0 when placed by position), millimetres and steps.
struct ToolPlacement {
  int pressure = 0;
  float positionMillimeters = 0.0f;
  int positionSteps = 0;
};

// `matMode` becomes MAT_MODE_NORMAL_MAT_DRAFT when the draft mode applies. Without the
// speed flag `placement` is left as it was; the speed settings' current group is
// always replaced. `scaleX` and `scaleY` are the machine's gear ratios.
void ComputeModeSpeedSettings(bool speedFlag, int toolSelector, bool pressureOverride, int pressureOverrideValue,
                              const NativeModel::Bridge::PBToolInfo& tool, NativeModel::Bridge::PBMatMode& matMode,
                              float scaleX, float scaleY, int machineType,
                              NativeModel::Bridge::PBSpeedSettingsZTS& speedSettings, ToolPlacement& placement);
