// Tool classifications and the tool and speed setting lookups.
#include "base/ToolSpeedLookups.h"

namespace nb = NativeModel::Bridge;

namespace {

// Classifies tools by machine kind and picks the tool setting or speed group that applies. The
// classification functions depend on their arguments alone. The two lookups copy their match into
// the caller's object and return that same object, so editing the result leaves the settings
// untouched. Only a speed lookup on an empty list changes the settings.
bool IsLirretKind(int machineType) {
  return machineType == NativeModel::LIRRET_MT || machineType == NativeModel::LIRRETXL_MT;
}

bool IsLirretOrDastroKind(int machineType) {
  return IsLirretKind(machineType) || machineType == NativeModel::DASTRO_MT;
}

constexpr double kDefaultVelocity = 4.0;
constexpr double kDefaultAcceleration = 13.0;

void SetDefaultAxis(nb::PBSpeedValues& axis) {
  axis.set_cut_vel(kDefaultVelocity);
  axis.set_move_vel(kDefaultVelocity);
  axis.set_cut_accel(kDefaultAcceleration);
  axis.set_move_accel(kDefaultAcceleration);
}

}  // namespace

bool IsDetectableToolType(int toolType, int machineType) {
  // Relies on the numeric order of the machine types: below ORVIDA_MT no tool counts as
  // detectable.
  if (machineType < NativeModel::ORVIDA_MT) return false;
  switch (toolType) {
    case NativeModel::ROLLING_BLADE_TT:
    case NativeModel::DRAG_KNIFE_TT:
    case NativeModel::TANGENTIAL_BLADE_TT:
    case NativeModel::SCORING_WHEEL_TT:
    case NativeModel::PERFORATION_WHEEL_TT:
    case NativeModel::DEBOSSING_TOOL_TT:
    case NativeModel::WAVE_TOOL_TT:
    case NativeModel::ENGRAVE_TOOL_TT:
    case NativeModel::DOUBLE_SCORING_WHEEL_TT:
    case NativeModel::DEEP_CUT_TT: return true;
    default: return false;
  }
}

bool IsBladeToolForMachine(int toolType, int machineType) {
  if (IsLirretOrDastroKind(machineType)) return false;
  return toolType != NativeModel::PEN_DT_TT && toolType != NativeModel::STYLUS_TT &&
         toolType != NativeModel::AUTO_CUTOFF_TOOL_TT;
}

int PressureTableToolType(int toolType, int machineType) {
  // The machine is tested before the tool, so a stylus gives 0 on a Lirret kind but 1 on
  // DASTRO_MT.
  if (IsLirretKind(machineType) || toolType == NativeModel::PEN_DT_TT) return 0;
  if (toolType == NativeModel::STYLUS_TT) return 1;
  return toolType;
}

nb::PBToolSetting& FindToolSetting(nb::PBToolSetting& out, const nb::PBToolSettingsZTS& settings) {
  // This throws a string literal, which a handler for std::exception does not catch.
  if (settings.known_settings().empty()) throw "No tool settings detected";
  for (const nb::PBToolSetting& setting : settings.known_settings()) {
    if (setting.tool() == settings.loaded_tool()) {
      out = setting;
      return out;
    }
  }
  out = settings.known_settings(0);
  return out;
}

nb::PBSpeedGroup& FindSpeedGroup(nb::PBSpeedGroup& out, nb::PBSpeedSettingsZTS& settings, int toolType, int matMode) {
  if (!settings.known_speed_groups().empty()) {
    for (const nb::PBSpeedGroup& group : settings.known_speed_groups()) {
      if (group.tool_type() == toolType && group.mat_mode() == matMode) return out = group;
    }
    // A single pass would let an earlier group of the same tool win over a later exact match. With
    // only mat modes 1 and 2 known for a tool, a request for mode 3 gets whichever comes first.
    for (const nb::PBSpeedGroup& group : settings.known_speed_groups()) {
      if (group.tool_type() == toolType) return out = group;
    }
    return out = settings.known_speed_groups(0);
  }
  // The reference points into the settings, so the setters below fill the stored entry. From then
  // on the list is not empty, and a lookup for another tool falls back to this group.
  nb::PBSpeedGroup& group = *settings.add_known_speed_groups();
  group.set_tool_type(static_cast<NativeModel::PBToolType>(toolType));
  group.set_mat_mode(static_cast<nb::PBMatMode>(matMode));
  SetDefaultAxis(*group.mutable_x_axis());
  SetDefaultAxis(*group.mutable_y_axis());
  *settings.mutable_current_speed_group() = group;
  return out = group;
}
