/*
 * Turns one tool entry and the machine type into the motion values of a cut. RuleFor picks a row
 * by line type, then by tool or, for pen-tip lines, by machine. ComputeToolMotionSettings takes
 * the head, pressure and force values from that row in every case, but its algorithm only where
 * the entry asks for the default rules. Whether the material must be measured is a separate
 * decision that uses none of this.
 */
#include "cutpath/ToolSettingsRules.h"

namespace nb = NativeModel::Bridge;

bool IsPenTipLine(int line) {
  return line == NativeModel::CORVEL_FINE_ART_TYPE || line == NativeModel::CORVEL_REGULAR_ART_TYPE ||
         line == NativeModel::CORVEL_BOLD_ART_TYPE;
}

namespace {

// One row of the line-type rules.
struct LineRule {
  // Rows are written by position in RuleFor; all fields are int, so a swapped pair would still
  // compile.
  int headSelector;
  int pressureTable;
  int head;
  int forceAccessoryType;
  int defaultAlgorithm;
};

constexpr int kLowCut = 0;          // LOW_CUT_FAT
constexpr int kHighCut = 1;         // HIGH_CUT_FAT
constexpr int kLowAccessory = 2;    // LOW_ACC_FAT
constexpr int kAccessoryClamp = 0;  // CLAMP_A_HT
constexpr int kBladeClamp = 1;      // CLAMP_B_HT

bool IsCuttingLine(int line) {
  switch (line) {
    case NativeModel::CUT_ART_TYPE:
    case NativeModel::DEBOSS_ART_TYPE:
    case NativeModel::WAVE_ART_TYPE:
    case NativeModel::ENGRAVE_ART_TYPE:
    case NativeModel::PERFORATE_ART_TYPE:
    case NativeModel::PERFORATE_STITCH_ART_TYPE:
    case NativeModel::DEBOSS_BROAD_ART_TYPE: return true;
    default: return false;
  }
}

// The machines whose pen-tip lines press with the high cutting force.
bool PressesPenTipsHigh(int machineType) {
  return machineType == NativeModel::ORVIDA_MT || machineType == NativeModel::BRELLOC_MT ||
         machineType == NativeModel::ZUBRIN_MT;
}

LineRule RuleFor(int line, int tool, int machineType) {
  if (IsCuttingLine(line)) {
    if (tool == NativeModel::DRAG_KNIFE_TT || tool == NativeModel::DEEP_CUT_TT) {
      return {0, 0, kBladeClamp, kLowCut, nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET};
    }
    // The engraving tool's own default (offset included) is decided by the caller.
    return {0, 0, kBladeClamp, kHighCut, nb::PTP_FORCE_USE_DRAGKNIFE_ZERO_OFFSET};
  }
  // Cutting lines have returned above, so only the other line types get here. An unlisted type
  // falls to the last row, which equals the pen-tip row with low force.
  switch (line) {
    case NativeModel::DRAW_ART_TYPE: return {1, 2, kAccessoryClamp, kLowAccessory, nb::PTP_FORCE_USE_CURVES};
    case NativeModel::SCORE_ART_TYPE:
      if (tool == NativeModel::SCORING_WHEEL_TT || tool == NativeModel::DOUBLE_SCORING_WHEEL_TT) {
        return {0, 3, kBladeClamp, kHighCut, nb::PTP_FORCE_USE_CURVES};
      }
      return {1, 3, kAccessoryClamp, kLowAccessory, nb::PTP_FORCE_USE_CURVES};
    case NativeModel::AUTO_CUTOFF_TYPE: return {1, 3, kAccessoryClamp, kLowAccessory, nb::PTP_FORCE_USE_CURVES};
    default:
      if (IsPenTipLine(line)) {
        return {0, 0, kBladeClamp, PressesPenTipsHigh(machineType) ? kHighCut : kLowCut,
                nb::PTP_FORCE_USE_DRAGKNIFE_ZERO_OFFSET};
      }
      return {0, 0, kBladeClamp, kLowCut, nb::PTP_FORCE_USE_DRAGKNIFE_ZERO_OFFSET};
  }
}

}  // namespace

double ComputeToolMotionSettings(int machineType, const nb::PBToolInfo& tool, ToolMotionValues& out) {
  out.tool = tool.tool();
  out.lineType = tool.line();
  out.algorithm = tool.path_to_points_algorithm();
  out.bladeOffset = kDefaultBladeOffset;
  // A custom offset also forces the offset algorithm, so the default rules below are skipped and
  // cannot replace it, even for the engraving tool.
  if (tool.use_custom_offset()) {
    out.algorithm = nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET;
    out.bladeOffset = tool.custom_offset();
  }
  const LineRule rule = RuleFor(out.lineType, out.tool, machineType);
  out.headSelector = rule.headSelector;
  out.pressureTable = rule.pressureTable;
  out.head = rule.head;
  out.forceAccessoryType = rule.forceAccessoryType;
  if (out.algorithm == nb::PTP_DEFAULT_RULES) {
    // The engraving offset applies only under the default rules; an entry that names its algorithm
    // keeps kDefaultBladeOffset unless it brings a custom one.
    if (IsCuttingLine(out.lineType) && out.tool == NativeModel::ENGRAVE_TOOL_TT) {
      out.algorithm = nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET;
      out.bladeOffset = kEngravingBladeOffset;
    } else {
      out.algorithm = rule.defaultAlgorithm;
    }
  }
  return out.bladeOffset;
}

bool IsMaterialMeasureRequired(int measureMode, int machineType, bool hasRegistrationMarks) {
  // Comes before the mode test, so no mode can ask for a measurement on these machine types or
  // with registration marks.
  if (machineType < NativeModel::LIRRET_MT || hasRegistrationMarks) return false;
  // Mode 0 leaves the choice to the machine list below, 1 means no and other values mean yes: on
  // LIRRET_MT without marks, mode 2 gives true and mode 0 false.
  if (measureMode != 0) return measureMode != 1;
  return machineType != NativeModel::LIRRET_MT && machineType != NativeModel::BRELLOC_MT &&
         machineType != NativeModel::QUORVIN_MT && machineType != NativeModel::LIRRETXL_MT;
}
