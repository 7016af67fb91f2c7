/*
 * Compares two neighbouring paths by tool, line type, colour and feature to tell whether the cut
 * must pause between them. One comparison first looks up the tool mounted in the clamp that the
 * next path would use, while the other looks only at the paths and concerns itself with pen-tip
 * lines. Neither keeps anything between calls.
 */
#include "cutpath/AccessoryChange.h"

#include "base/ToolSpeedLookups.h"
#include "cutpath/ToolSettingsRules.h"

namespace {

constexpr int kBladeClamp = 1;
constexpr int kAccessoryClamp = 0;

}  // namespace

// A missing key gives 0, which the caller cannot tell from a stored 0.
int LookupToolLocationValue(int key, const std::map<int, int>& map) {
  const auto found = map.find(key);
  return found != map.end() ? found->second : 0;
}

bool CompareExecutionGroups(const NativeModel::Bridge::PBMatPathData& next,
                            const NativeModel::Bridge::PBMatPathData& previous, const LineToolMap& lineTools,
                            const MountedToolMap& mountedTools, int machineType) {
  // A line type without an entry in the tool map is treated as using the blade clamp.
  int clamp = kBladeClamp;
  if (const auto tool = lineTools.find(next.actual_path_type()); tool != lineTools.end()) {
    clamp = IsBladeToolForMachine(tool->second, machineType) ? kBladeClamp : kAccessoryClamp;
  }
  if (const auto mounted = mountedTools.find(clamp);
      mounted != mountedTools.end() && mounted->second != next.art_tool()) {
    return true;
  }
  if (next.actual_path_type() != previous.actual_path_type()) return next.art_tool() == previous.art_tool();
  if (next.actual_path_type() != NativeModel::DRAW_ART_TYPE) {
    // A tool of 0 on either side makes the tools incomparable, so tools 5 and 0 are decided by the
    // distinguishing feature instead.
    if (next.art_tool() != 0 && previous.art_tool() != 0) return next.art_tool() != previous.art_tool();
    return next.distinguishing_feature() != previous.distinguishing_feature();
  }
  return next.path_color() != previous.path_color();
}

bool CompareGroupsByToolFamily(const NativeModel::Bridge::PBMatPathData& next,
                               const NativeModel::Bridge::PBMatPathData& previous) {
  const bool nextPenTip = IsPenTipLine(next.actual_path_type());
  const bool previousPenTip = IsPenTipLine(previous.actual_path_type());
  if (!nextPenTip && !previousPenTip) return false;
  if (nextPenTip != previousPenTip) return true;
  if (next.path_color() != previous.path_color()) return true;
  return next.art_tool() != previous.art_tool();
}
