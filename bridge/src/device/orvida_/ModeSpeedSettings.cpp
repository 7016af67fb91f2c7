/*
 * Turns a tool's settings into the placement and speed group of the next cut. One mode is chosen
 * first, since its pressure or fixed position decides the placement and its speeds override the
 * stored group. The mat mode chosen with it then steers both the height correction and the speed
 * group lookup, so the choice has to come before either.
 */
#include "device/orvida_/ModeSpeedSettings.h"

#include "base/ToolSpeedLookups.h"
#include "device/StoredPressures.h"
#include "device/UnitConversions.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr int kDefaultPressure = 180;
// Card stock sits higher and matless material lower than a mat by this much.
constexpr double kMatCorrectionMillimeters = 0.5;
// The tool selector whose axis runs on the first gear ratio.
constexpr int kFirstRatioSelector = 2;

// A mode counts as present only when its pressure is above 0. Matless material without such a mode
// may still get the draft mode, which also changes matMode and so drops the matless correction;
// with the precision mode matMode stays matless and the correction applies.
nm::PBModeApi ChooseMode(const nm::PBTool& tool, nb::PBMatMode& matMode) {
  if (matMode == nb::MAT_MODE_MAT_LESS && tool.matlessmode().pressure() > 0) return tool.matlessmode();
  if (tool.use_draft_mode() && tool.draftmode().pressure() > 0) {
    matMode = nb::MAT_MODE_NORMAL_MAT_DRAFT;
    return tool.draftmode();
  }
  return tool.precisionmode();
}

// Zero and negative values mean "not given" and leave the stored speed alone.
void ReplaceWhenSet(float value, float& target) {
  if (value > 0) target = value;
}

void OverrideAxis(nb::PBSpeedValues& axis, float cutSpeed, float cutAccel, float moveSpeed, float moveAccel) {
  float cutVel = axis.cut_vel(), cutAcc = axis.cut_accel(), moveVel = axis.move_vel(), moveAcc = axis.move_accel();
  ReplaceWhenSet(cutSpeed, cutVel);
  ReplaceWhenSet(cutAccel, cutAcc);
  ReplaceWhenSet(moveSpeed, moveVel);
  ReplaceWhenSet(moveAccel, moveAcc);
  axis.set_cut_vel(cutVel);
  axis.set_cut_accel(cutAcc);
  axis.set_move_vel(moveVel);
  axis.set_move_accel(moveAcc);
}

}  // namespace

void ComputeModeSpeedSettings(bool speedFlag, int toolSelector, bool pressureOverride, int pressureOverrideValue,
                              const nb::PBToolInfo& tool, nb::PBMatMode& matMode, float scaleX, float scaleY,
                              int machineType, nb::PBSpeedSettingsZTS& speedSettings, ToolPlacement& placement) {
  const nm::PBModeApi mode = ChooseMode(tool.tool_from_api(), matMode);

  // A fixed position needs both additional properties and a positive posmm; it bypasses the
  // pressure tables and the mat correction, and its placement reports 0 grams.
  if (mode.additionalproperties_size() > 0 && mode.posmm() > 0) {
    if (speedFlag) {
      int steps = 0;
      MillimetersToSteps(mode.posmm(), toolSelector == kFirstRatioSelector ? scaleX : scaleY, steps);
      placement = {0, mode.posmm(), steps};
    }
  } else {
    // An override is taken as it comes, even 0; without one, the mode's pressure counts if above
    // 0, else 180.
    const int pressure =
        pressureOverride ? pressureOverrideValue : (mode.pressure() > 0 ? mode.pressure() : kDefaultPressure);
    if (speedFlag) {
      int steps = InterpolateStoredPressure(pressure, toolSelector);
      const int correction = LengthToSteps(toolSelector, scaleX, scaleY, kMatCorrectionMillimeters, machineType);
      // Fewer steps sit higher: with a correction of 50 steps, 1000 becomes 950 on card and 1050
      // without a mat.
      if (matMode == nb::MAT_MODE_CARD_MAT) steps -= correction;
      if (matMode == nb::MAT_MODE_MAT_LESS) steps += correction;
      placement = {pressure, static_cast<float>(StepsToLength(toolSelector, scaleX, scaleY, steps)), steps};
    }
  }

  nb::PBSpeedGroup group;
  FindSpeedGroup(group, speedSettings, tool.tool(), matMode);
  // Y starts as a copy of the finished X axis, so the stored group's own Y values are not used.
  // With cutspeed 5 and ycutspeed 0, both axes cut at 5.
  OverrideAxis(*group.mutable_x_axis(), mode.cutspeed(), mode.cutaccel(), mode.movetospeed(), mode.movetoaccel());
  *group.mutable_y_axis() = group.x_axis();
  OverrideAxis(*group.mutable_y_axis(), mode.ycutspeed(), mode.ycutaccel(), mode.ymovetospeed(), mode.ymovetoaccel());
  *speedSettings.mutable_current_speed_group() = group;
}
