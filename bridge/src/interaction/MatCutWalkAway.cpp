// The walk-away cut: the plan's paths grouped by tool, every tool change and tool
// setting done first, then every draw vector written into the machine's external
// memory in blocks, and the machine left to cut them on its own.
#include <chrono>

#include "NativeModel.Bridge.pb.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceRegistry.h"
#include "device/MachineCommandIds.h"
#include "device/operations/DrawOperations.h"
#include "device/tamsel_/TamselExecuteExternalMemoryCommand.h"
#include "device/tamsel_/TamselReadExternalMemoryStatus.h"
#include "device/tamsel_/TamselWriteToExternalMemoryCommand.h"
#include "interaction/MatCutInteraction.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr auto kCutPoll = std::chrono::milliseconds(100);

// All three must match, so the same line type in another colour starts a new group.
bool SameGroup(const nb::PBMatCutGroupExecution& group, const nb::PBMatPathData& path) {
  return group.line_type() == path.actual_path_type() && group.path_color() == path.path_color() &&
         group.distinguishing_feature() == path.distinguishing_feature();
}

}  // namespace

// Joins neighbours only, since a path is compared with the last group alone. Paths that differ
// only in colour, red, red, blue, red, give three groups, which keeps the plan's cutting order.
int MatCutInteractionV2::GroupPlanPaths() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  device->SetBladeAngle(0.0, true);
  nb::PBMatCutExecutionPlan& plan = *Message().mutable_matcut_execution_plan();
  // A plan that already holds groups (the host's own) is walked as it is: grouping it
  // again would list every path twice.
  if (plan.grouped_executions_size() > 0) return nb::kSuccess;
  for (const nb::PBMatPathData& path : plan.mat_path_data().image_data()) {
    const int count = plan.grouped_executions_size();
    if (count > 0 && SameGroup(plan.grouped_executions(count - 1), path)) {
      *plan.mutable_grouped_executions(count - 1)->add_paths() = path;
      continue;
    }
    nb::PBMatCutGroupExecution& group = *plan.add_grouped_executions();
    // The count was taken before the group was added, so ids start at 0 and equal the group's
    // index.
    group.set_id(count);
    group.set_tool_type(
        static_cast<nm::PBToolType>(LookupToolLocationValue(path.actual_path_type(), ToolTypesByArtType())));
    group.set_line_type(path.actual_path_type());
    group.set_distinguishing_feature(path.distinguishing_feature());
    group.set_path_color(path.path_color());
    // The first group has none before it, so it gets no previous values and is not marked for a
    // tool change.
    if (count > 0) {
      const nb::PBMatCutGroupExecution& before = plan.grouped_executions(count - 1);
      group.set_previous_tool_type(before.tool_type());
      group.set_previous_line_type(before.line_type());
      group.set_previous_distinguishing_feature(before.distinguishing_feature());
      group.set_previous_path_color(before.path_color());
      group.set_requires_tool_change(true);
    }
    *group.add_paths() = path;
  }
  return nb::kSuccess;
}

// Works in two phases: the walk over the groups does the tool steps and collects vectors, then the
// vectors are written to the machine's memory and executed. The stopwatch starts before the walk,
// so its time includes the tool changes.
int MatCutInteractionV2::RunPlanBasedCut() {
  std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  mCutStopwatch.Start();
  TamselWriteToExternalMemoryCommand write(device.get());
  TamselExecuteExternalMemoryCommand execute(device.get());

  int result = GroupPlanPaths();
  // Asked before each path and again after each of its two tool steps, so a stop request does not
  // wait for the rest of the plan.
  const auto stopped = [this] { return !IsBridgeRunning() || PresentCarriageRequested() || AbortRequested(); };
  // These point into the plan and copy nothing, so the plan's paths must not be replaced or
  // removed until the write loop below is done.
  std::vector<const nb::PBDrawVector*> collected;
  nb::PBMatCutExecutionPlan& plan = *Message().mutable_matcut_execution_plan();
  // Kept outside the group loop, so the first path of a group is handed over together with the
  // last path of the group before it.
  const nb::PBMatPathData* previous = nullptr;
  bool walking = result == nb::kSuccess;
  for (nb::PBMatCutGroupExecution& group : *plan.mutable_grouped_executions()) {
    if (!walking) break;
    for (nb::PBMatPathData& path : *group.mutable_paths()) {
      if (stopped()) {
        walking = false;
        break;
      }
      result = ChangeAccessoryIfNeeded(path, previous);
      if (result != nb::kSuccess || stopped()) {
        walking = false;
        break;
      }
      result = ApplyPathToolSettings(path);
      if (result != nb::kSuccess || stopped()) {
        walking = false;
        break;
      }
      // Reached only when both tool steps succeeded, so a path whose accessory or settings failed
      // adds no vectors.
      for (const nb::PBPathSplitData& split : path.path_split_data()) {
        for (const nb::PBDrawVector& vector : split.vectors().vectors()) collected.push_back(&vector);
      }
      previous = &path;
    }
  }

  write.AddNoneRecord();
  for (const nb::PBDrawVector* vector : collected) {
    if (!write.AddPoint(*vector) && !write.Execute()) result = nb::kCriticalError;
  }
  // A failed tool step or block write ends the cut here, before the data is marked as last and
  // before the machine is told to execute it.
  if (result != nb::kSuccess) return result;

  // Sends what is left in a partly filled block; the closing write marked as last follows
  // separately.
  if (IsBridgeRunning() && write.HasPayload() && !write.Execute()) return nb::kCriticalError;
  if (IsBridgeRunning()) {
    write.SetLast();
    if (!write.Execute()) return nb::kCriticalError;
  }
  if (IsBridgeRunning()) {
    TamselReadExternalMemoryStatus status(device.get());
    if (!status.Execute()) return nb::kCriticalError;
    // The status and value just read from the external memory reach the host in the message's dial
    // position and result fields.
    Message().set_dial_position(status.status);
    Message().set_result(static_cast<int32_t>(status.value));
    SendStatus(nb::riSINGREQ);
  } else {
    return nb::kCriticalError;
  }

  // Comes after the closing write and a successful status read, since from here the machine cuts
  // from its own memory.
  if (IsBridgeRunning() && !execute.Execute()) return nb::kCriticalError;
  if (IsBridgeRunning()) {
    auto machineStatus = CreateCapabilityCommand<IReadMachineStatus>(*device, UlmarCommand::kMachineStatus);
    if (machineStatus) {
      // The pause comes before the first question, which gives the machine 100 ms to begin before
      // it is asked whether a cut is in progress. A failed status read ends the wait just as a
      // finished cut does.
      do {
        PauseInteraction(kCutPoll);
        ProcessQueuedUpdates();
      } while (IsBridgeRunning() && !AbortRequested() && machineStatus.Execute() && machineStatus->IsCutInProgress());
    }
  }
  // Sent after a finished cut, an abort and a failed status read alike, and its result becomes the
  // result of the whole cut. If the bridge has stopped, nothing more is sent.
  return IsBridgeRunning() ? DeviceAbortCutting() : nb::kSuccess;
}
