// The classic cut, path after path and pass after pass, and the steps of one path: the
// tool change with the host, the path's tool settings, its splits sent as draw
// vectors, the tangential blade's recovery after a motor error and the tool spin of
// the debossing and engraving tools.
#include <cmath>

#include "base/BridgeRunning.h"
#include "base/ToolSpeedLookups.h"
#include "cutpath/AccessoryChange.h"
#include "cutpath/DrawVectorSender.h"
#include "cutpath/ToolSettingsRules.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/MachineLightValues.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/behaviors/ToolDetectionBehaviors.h"
#include "device/channel/ChannelState.h"
#include "device/loading/MaterialLoading.h"
#include "device/loading/MaterialMeasuring.h"
#include "device/operations/DrawOperations.h"
#include "device/operations/JobMachinePredicates.h"
#include "device/orvida_/OrvidaClearErrorCommand.h"
#include "interaction/MatCutInteraction.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

using namespace machine_lights;
// X at which the carriage is presented for a partial unload without a tool change; Tamsel machines
// use the larger value below and Lirret machines use 0.
constexpr double kPartialUnloadX = 12.0;
constexpr double kTamselPartialUnloadX = 24.0;
constexpr double kLowerCarriageY = -1.25;
constexpr double kRetoolX = 2.25;
// Compared with a strict greater-than, so type 10 itself does not get the move and type 11 is the
// first that does.
constexpr int kFirstBluetoothTypeWithRetoolMove = 10;
// Seconds of cut-stopwatch time between two spins, used when SpinSeconds() gives no positive
// value.
constexpr int64_t kDebossSpinSeconds = 50;
constexpr int64_t kEngraveSpinSeconds = 150;
constexpr int kDebossTool = 10;
constexpr int kEngraveTool = 12;

int LineOf(const nb::PBMatPathData& path) { return static_cast<int>(path.actual_path_type()); }

// Counts the completed vectors at the front and stops at the first open one, so marks done, done,
// open, done give 2. The result serves both as the progress already made in a split and, when it
// equals the size, as proof that the machine took the whole split.
int LeadingCompleted(const nb::PBDrawVectors& vectors) {
  int done = 0;
  for (const nb::PBDrawVector& vector : vectors.vectors()) {
    if (!vector.completed()) break;
    ++done;
  }
  return done;
}

// Clears the marks on both levels: a split still marked sent would be skipped, and completed
// vectors would be counted as progress already made by LeadingCompleted.
void ClearSentMarks(nb::PBMatPathData& path) {
  for (nb::PBPathSplitData& split : *path.mutable_path_split_data()) {
    split.set_sent(false);
    for (nb::PBDrawVector& vector : *split.mutable_vectors()->mutable_vectors()) vector.set_completed(false);
  }
}

}  // namespace

// Runs passes over all paths of the plan until the progress reaches 100 percent, a pass adds
// nothing, or a path ends the cut. The result is overwritten by the closing machine check, which
// is why a path's failure is kept apart and takes precedence on return.
int MatCutInteractionV2::RunClassicCut() {
  int result = nb::kSuccess;
  // A path that failed otherwise than by the mat going or an abort: the mat is not cut,
  // whatever the machine says once the cut has ended.
  int failure = nb::kSuccess;
  mCutStopwatch.Start();
  auto& paths = *PlanPaths().mutable_image_data();
  for (int pass = 0; !AbortRequested() && IsBridgeRunning(); ++pass) {
    bool allSent = true;
    const int n = paths.size();
    // Taken before the paths run, to tell after the pass whether it sent anything at all.
    const int64_t sentBefore = Message().progress().mat().sent_v3();
    bool endCut = false;
    for (int i = 0; i < n; ++i) {
      nb::PBMatPathData& path = paths[i];
      path.set_current_pass_v2(pass);
      path.set_sent_this_pass_v3(0);
      if (!mResumePartialPath) {
        // The previous path decides whether a tool change is due. With three paths and no tool
        // recorded, path 0 of pass 0 has none; if a tool is still recorded from an earlier mat, or
        // from pass 1 on, it is paths[2], the last one cut. In a later pass of a one-path plan the
        // path is its own predecessor.
        const nb::PBMatPathData* previous = nullptr;
        if (i > 0) {
          previous = &paths[i - 1];
        } else if (!mInstalledTools.empty() && n > 1) {
          previous = &paths[n - 1];
        }
        if (pass > 0 && previous == nullptr) previous = &paths[n - 1];
        result = CutMatPath(path, previous, allSent);
        if (result == nb::kSuccess && IsBridgeRunning() && Message().progress().mat().pct() >= 100) {
          result = CheckMachineReady(this);
          if (result == nb::kSuccess && IsBridgeRunning()) {
            // The counters are zeroed both in the progress message and in the plan's path, so that
            // the report that follows starts from the same zero counts for the two.
            for (nb::PBMatPathData* counted : {Message().mutable_progress()->mutable_next_path(), &path}) {
              counted->set_total_v3(0);
              counted->set_total_this_pass_v3(0);
              counted->set_sent_v3(0);
              counted->set_sent_this_pass_v3(0);
            }
            ReportCutProgress(path, nullptr, 0);
          }
        }
      } else if (path.sent_v3() < static_cast<int64_t>(path.total_v3())) {
        mResumePartialPath = false;
        result = CutMatPath(path, nullptr, allSent);
      }
      ResolvePauseAndAbort(result);
      // A pause still standing leaves only the path loop: endCut stays false, so the checks after
      // the loop decide whether another pass follows.
      if (result == nb::kDevicePaused) break;
      if (result != nb::kSuccess) {
        if (result != nb::kMatExpected && result != nb::kCutAborted) failure = result;
        endCut = true;
        break;
      }
      if (!IsBridgeRunning() || AbortRequested() || PresentCarriageRequested()) break;
    }
    if (endCut) break;
    // A pass that cut nothing leaves the mat as it was: another would only repeat it.
    if (Message().progress().mat().sent_v3() == sentBefore) break;
    // Below 100 percent another pass follows whatever allSent says; allSent counts only once the
    // percentage is reached or the bridge has stopped.
    if (IsBridgeRunning() && Message().progress().mat().pct() < 100) {
      result = nb::kSuccess;
      continue;
    }
    if (allSent || result != nb::kSuccess) break;
  }
  result = CheckMachineReady(this);
  ResolvePauseAndAbort(result);
  return failure != nb::kSuccess ? failure : result;
}

// Takes one path through its steps in a fixed order: material measured, tool in place, settings
// applied, splits sent. A path whose sent count has reached its total returns at once. The early
// returns leave allSent as it was; otherwise it can only be turned false here, and RunClassicCut
// sets it true again for each pass.
int MatCutInteractionV2::CutMatPath(PathData& path, const PathData* previous, bool& allSent) {
  if (path.sent_v3() >= static_cast<int64_t>(path.total_v3())) return nb::kSuccess;
  if (!GetCurrentDevice()) return nb::kDeviceNotOpen;
  int result = IsBridgeRunning() ? MeasureMaterialForPath(path) : nb::kSuccess;
  ResolvePauseAndAbort(result);
  // Evaluated again after each step. A stopped bridge or an abort can end the path with kSuccess,
  // so a caller must check those states itself and not take kSuccess as a path that was cut.
  const auto proceed = [&] { return result == nb::kSuccess && IsBridgeRunning() && !AbortRequested(); };
  if (!proceed()) return result;
  result = ChangeAccessoryIfNeeded(path, previous);
  if (!proceed()) return result;
  result = ApplyPathToolSettings(path);
  if (!proceed()) return result;
  result = CutPathSplits(path, previous);

  // A motion limit can show in the machine's last error while the result says something else, so
  // both are looked at before the blade's recovery is chosen.
  const bool motorLimit =
      LastMachineError() == nb::XYMOTION_FAILED_X_ERROR_LIM || LastMachineError() == nb::XYMOTION_FAILED_Y_ERROR_LIM;
  if (path.art_tool() == nm::TANGENTIAL_BLADE_TT && (result == nb::kMotorError || motorLimit)) {
    return RecoverTangentialBlade(path, previous, allSent, result);
  }

  // The user asked for the carriage during the cut, and CutPathSplits returned early with success.
  // The request must be cleared before the path is cut again, or CutPathSplits would return at
  // once. The recorded tools are forgotten and the settings marked dirty because the tools may
  // differ after the wait.
  if (result == nb::kSuccess && IsBridgeRunning() && PresentCarriageRequested()) {
    mToolSettingsDirty = true;
    ClearPresentCarriageRequest();
    ForgetInstalledTools();
    result = SendToolArrayAndWait();
    const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
    if (result == nb::kSuccess && device && IsBridgeRunning()) {
      for (nb::PBMatPathData& planned : *PlanPaths().mutable_image_data()) {
        // Paths without a tool of their own take the one of their line type, because the
        // tangential-blade and spin checks read art_tool directly, without falling back to the
        // line's tool.
        if (planned.art_tool() == 0) {
          planned.set_art_tool(
              static_cast<nm::PBToolType>(LookupToolLocationValue(LineOf(planned), ToolTypesByArtType())));
        }
      }
      device->SetToolState(nm::NONE_TT);
      result = CutMatPath(path, nullptr, allSent);
    }
  }
  if (path.sent_v3() < static_cast<int64_t>(path.total_v3())) allSent = false;
  return result;
}

// Feeds material ahead of the path if its bounding box reaches further than what was measured. It
// does nothing when the material choice told the job to skip measuring or when the measure mode,
// machine and fiducials do not call for it.
int MatCutInteractionV2::MeasureMaterialForPath(const PathData& path) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  const nb::PBMaterialSelected& selection = Message().material_selected_payload();
  if (!device || mSkipMatMeasure ||
      !IsMaterialMeasureRequired(selection.measure_mode(), device->MachineType(), mHasFiducials)) {
    return nb::kSuccess;
  }
  double neededLength = 0.0;
  bool needsMore = false;
  int result =
      MeasureMaterialAtPosition(path.bounding_box(), IsTamselOrZubrinMachine(device->MachineType()), neededLength,
                                needsMore, mMatHeight, selection.just_in_time_measure_increment());
  // Written as a negated greater-than so that a length that is not a number also ends here,
  // together with zero and negative ones.
  if (result != nb::kSuccess || !needsMore || !(neededLength > 0.0)) return result;
  // More material is about to be fed, so the tool settings are sent again before the path is cut.
  mToolSettingsDirty = true;
  result = CheckMachineReady(this);
  ResolvePauseAndAbort(result);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  // The custom motion counts only as a pair: a velocity of 5 with an acceleration of 0 passes 0.0
  // for both.
  const bool customMotion = selection.custom_measure_velocity() > 0 && selection.custom_measure_acceleration() > 0;
  const double speed = customMotion ? selection.custom_measure_velocity() : 0.0;
  const double acceleration = customMotion ? selection.custom_measure_acceleration() : 0.0;
  const auto length = static_cast<float>(neededLength);
  bool loaded = false;
  if (selection.force_fake_mat_measurement()) {
    return MeasureMaterialIfRequired(loaded, this, false, length, speed, acceleration, SelectedTools().mat_mode());
  }
  return device->LoadMaterialVariant(loaded, this, speed, acceleration, SelectedTools().mat_mode(), length, true);
}

// Clears the machine's error, tells the host, waits for the user's Go and cuts the path again
// through CutMatPath. That call can come back here after another motor error; there is no limit on
// the rounds, but each needs its own Go.
int MatCutInteractionV2::RecoverTangentialBlade(PathData& path, const PathData* previous, bool& allSent, int result) {
  std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  const bool cleared = OrvidaClearErrorCommand(device.get()).Execute();
  // Only a cleared error turns the result into success. If clearing fails, an incoming error
  // stays, the wait for Go is skipped and the function ends at the bottom.
  if (cleared) result = nb::kSuccess;
  if (result == nb::kSuccess && IsBridgeRunning()) result = ReadMachineStatus(device.get(), device->Record(), true);
  bool go = false;
  if (result == nb::kSuccess) {
    // The recoverable error is set just for these two statuses and taken back afterwards, since
    // the message is kept and would carry it into later ones.
    Message().set_bridge_error(nb::kRecoverableError);
    SendStatus(nb::riError);
    SendStatus(nb::riWaitOnGo);
    Message().set_bridge_error(static_cast<nb::PBBridgeError>(0));
    SetMachineState(kKeep, 1, 2, kKeep, 0, false);
    // The time the user takes to press Go is kept out of the cut time, which also paces the tool
    // spins.
    mCutStopwatch.Stop();
    result = WaitForGoButton(go);
    mCutStopwatch.Start();
  }
  if (result == nb::kSuccess) {
    SetMachineState(kKeep, kKeep, 1, kKeep, kKeep, false);
    SendStatus(nb::riWaitClear);
    if (go) {
      result = DeviceAbortCutting();
      if (result == nb::kSuccess && IsBridgeRunning()) {
        mToolDetected = false;
        // Makes the repeated path send its tool settings again and, on the Bluetooth types that
        // need it, move the carriage before the tool is detected. ApplyPathToolSettings takes the
        // flag back.
        mResumePartialPath = true;
        SendStatus(nb::riGoPressed);
        return CutMatPath(path, previous, allSent);
      }
      return result;
    }
  }
  // Reached without Go or after a failed step. RunClassicCut hands kMatExpected to
  // ResolvePauseAndAbort, which turns it into an abort request, so the mat is given up instead of
  // cut further.
  allSent = false;
  return nb::kMatExpected;
}

// Compares the path with the one before it, presents the carriage and waits for the user if a tool
// change or partial unload is due, then confirms the tool to the host and has the machine detect
// it. It must run before the tool settings, because it marks them dirty whenever the tool may have
// changed.
int MatCutInteractionV2::ChangeAccessoryIfNeeded(const PathData& path, const PathData* previous) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  const int machineType = device->MachineType();
  const LineToolMap& lineTools = ToolTypesByArtType();
  const auto lineTool = [&](const PathData& p) { return LookupToolLocationValue(LineOf(p), lineTools); };
  // A path's own tool wins; 0 means it has none and the line type's tool applies.
  const auto artTool = [&](const PathData& p) {
    return p.art_tool() != 0 ? static_cast<int>(p.art_tool()) : lineTool(p);
  };
  // Gives 1 for a blade tool and 0 for others. The number is both the head type told to the host
  // and the key in mInstalledTools, so one tool is remembered per holder.
  const auto holder = [&](int tool) { return IsBladeToolForMachine(tool, machineType) ? 1 : 0; };
  const auto describe = [&](nb::PBAccessoryV2::PBAccessoryState& state, int tool, const PathData& p) {
    state.set_tool_type(static_cast<nm::PBToolType>(tool));
    state.set_path_type(p.actual_path_type());
    state.set_color(p.path_color());
    state.set_head_type(static_cast<nm::PBHeadType>(holder(tool)));
  };
  const auto fillAccessory = [&](const PathData& p) {
    nb::PBAccessory& accessory = *Message().mutable_accessory();
    const nb::PBAccessoryV2& v2 = Message().accessory_v2();
    accessory.set_color(v2.required().color());
    accessory.set_detected_type_v2(v2.current().tool_type());
    accessory.set_expected_type_v2(v2.required().tool_type());
    accessory.set_detecting_path_type(v2.required().path_type());
    accessory.set_distinguishing_feature(p.distinguishing_feature());
  };

  // Whether the tool is recorded as installed and reported to the host further down. It stays true
  // for a path without a predecessor and for a tool change.
  bool confirm = true;
  // With nothing to compare against, current and required are filled alike and both change flags
  // are false: the host learns the tool without being asked to change it.
  if (previous == nullptr) {
    Message().set_detecting_path_type(path.actual_path_type());
    nb::PBAccessoryV2& v2 = *Message().mutable_accessory_v2();
    describe(*v2.mutable_current(), lineTool(path), path);
    describe(*v2.mutable_required(), lineTool(path), path);
    v2.set_requires_tool_change(false);
    v2.set_requires_partial_unload(false);
    fillAccessory(path);
  } else {
    const bool change = CompareExecutionGroups(path, *previous, lineTools, mInstalledTools, machineType);
    const bool partialUnload = CompareGroupsByToolFamily(path, *previous);
    if (!change) {
      // Without a tool change, the confirmation is needed if no tool is recorded yet, or if the
      // line type differs while the previous path has passes left. Passes count from 0, so a
      // previous path with 2 passes meets this in passes 0 and 1 but not in pass 2.
      confirm = (path.actual_path_type() != previous->actual_path_type() &&
                 previous->total_num_passes() > static_cast<uint32_t>(path.current_pass_v2())) ||
                mInstalledTools.empty();
    }
    if (change || partialUnload) {
      mToolSettingsDirty = true;
      int result = CheckMachineReady(this);
      // Once a pause is resolved the machine is asked again, as it may have been paused anew. An
      // abort or a missing mat leaves the loop with its own result.
      while (result == nb::kDevicePaused && IsBridgeRunning()) {
        ResolvePauseAndAbort(result);
        if (result == nb::kSuccess) result = CheckMachineReady(this);
      }
      if (result == nb::kDevicePaused) return result;
      if (result != nb::kSuccess) return result;
      // Coordinates left empty are for PresentCarriage to choose. A tool change alone leaves both
      // empty, a partial unload alone sets both, and the two together set just y.
      std::optional<double> x;
      std::optional<double> y;
      if (!change) {
        x = machineType == nm::TAMSEL_MT ? kTamselPartialUnloadX
                                         : (machineType == nm::LIRRET_MT ? 0.0 : kPartialUnloadX);
      }
      if (partialUnload) {
        y = (machineType == nm::ORVIDA_MT || machineType == nm::BRELLOC_MT) ? kLowerCarriageY : 0.0;
      }
      result = PresentCarriage(x, y);
      if (result != nb::kSuccess) return result;
      // The detected tool told here is the previous path's planned tool, not a reading from the
      // machine.
      Message().set_tool_detected_v2(static_cast<nm::PBToolType>(artTool(*previous)));
      Message().set_tool_expected_v2(static_cast<nm::PBToolType>(artTool(path)));
      Message().set_detecting_path_type(path.actual_path_type());
      nb::PBAccessoryV2& v2 = *Message().mutable_accessory_v2();
      describe(*v2.mutable_current(), artTool(*previous), *previous);
      describe(*v2.mutable_required(), artTool(path), path);
      v2.set_requires_tool_change(change);
      v2.set_requires_partial_unload(partialUnload);
      fillAccessory(path);
      SendStatus(nb::riMATCUTNeedAccessoryChange);
      result = WaitForDeviceReady();
      if (result != nb::kSuccess) return result;
      if (!IsBridgeRunning()) return nb::kSuccess;
    }
  }

  // Sent only if the recorded panel state does not already show Go lit.
  if (!device->Record().interface_field().led().go()) {
    const int lit = SetMachineState(kKeep, kKeep, 1, kKeep, 0, false);
    if (lit != nb::kSuccess) return lit;
    if (!IsBridgeRunning()) return nb::kSuccess;
  }
  if (confirm) {
    mToolSettingsDirty = true;
    const int ready = CheckMachineReady(this);
    if (ready != nb::kSuccess) return ready;
    if (!IsBridgeRunning()) return nb::kSuccess;
    // Records the line type's tool, even where the path names its own. A map that is not empty
    // also makes the next mat's first path compare itself with the plan's last path.
    mInstalledTools[holder(lineTool(path))] = lineTool(path);
    Message().set_detecting_path_type(path.actual_path_type());
    nb::PBAccessory& accessory = *Message().mutable_accessory();
    accessory.set_color(path.path_color());
    accessory.set_expected_type_v2(static_cast<nm::PBToolType>(lineTool(path)));
    accessory.set_detecting_path_type(path.actual_path_type());
    SendStatus(nb::riMATCUTAccessoryChanged);
  }
  if (!IsBridgeRunning()) return nb::kSuccess;
  // In the classic cut the flag is still set here when RecoverTangentialBlade repeats a path;
  // RunClassicCut drops it before its own call for a resumed path.
  if (device->Record().device_type_bt() > kFirstBluetoothTypeWithRetoolMove && mResumePartialPath) {
    mToolDetected = false;
    const int moved = DrawPathOnDevice(kRetoolX, 0.0, this);
    if (moved != nb::kSuccess) return moved;
  }
  const auto& detection = device->Behaviors().toolDetection;
  // A machine without a detection behavior goes on with the tool as confirmed.
  if (!detection) return nb::kSuccess;
  return detection->Detect(*this, device.get(), {LineOf(path), true});
}

int MatCutInteractionV2::ApplyToolSettingsForPath(int lineType, bool useCustomPressure, int customPressure,
                                                  const nm::PBSize& materialSize) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  // A copy, so the plan's material size stays as it is whatever the device call does with the
  // value.
  nm::PBSize size = materialSize;
  for (const nb::PBToolInfo& tool : SelectedTools().tools()) {
    // The first tool listed for the line type is used; a line type without one sends nothing and
    // counts as success.
    if (tool.line() != lineType) continue;
    return device->ApplyToolSettings(size, tool, SelectedTools().mat_mode(), useCustomPressure, customPressure, true);
  }
  return nb::kSuccess;
}

// Sends the path's settings when something invalidated them, when a path is resumed or when it has
// a custom pressure. After that, a tangential blade in a later pass may get a pressure of its own.
int MatCutInteractionV2::ApplyPathToolSettings(PathData& path) {
  if (mToolSettingsDirty || mResumePartialPath || path.custom_pressure() != 0) {
    const int applied = ApplyToolSettingsForPath(LineOf(path), path.use_custom_pressure(), path.custom_pressure(),
                                                 PlanPaths().material_size());
    mToolSettingsDirty = false;
    mResumePartialPath = false;
    if (applied != nb::kSuccess) return applied;
  }
  if (!IsBridgeRunning() || path.current_pass_v2() <= 0 || path.art_tool() != nm::TANGENTIAL_BLADE_TT) {
    return nb::kSuccess;
  }
  const auto found = ToolsByArtType().find(LineOf(path));
  if (found == ToolsByArtType().end()) return nb::kSuccess;
  const nm::PBModeApi& mode =
      found->second.use_draft_mode() ? found->second.draftmode() : found->second.precisionmode();
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device || !IsOrvidaBrellocOrZubrinMachine(device->Record().device_type_bt())) return nb::kSuccess;
  if (path.current_pass_v2() >= mode.multipressure_size()) return nb::kSuccess;
  // The list is indexed by the pass, and pass 0 never gets here. With 200, 180, -150, pass 1
  // applies 180 and pass 2 applies 150 with the negative mark set; pass 3 has no entry and
  // returned above. The sign goes to SendDrawVectors through mNegativePassPressure, while the
  // device gets the magnitude.
  const int pressure = mode.multipressure(path.current_pass_v2());
  mNegativePassPressure = pressure < 0;
  if (pressure == 0) return nb::kSuccess;
  const int ready = CheckMachineReady(this);
  const nm::PBSize& size = PlanPaths().material_size();
  device->ApplyPressureForMaterial(std::abs(pressure), size.width(), size.height());
  return ready;
}

// Sends the splits one by one and repeats the whole path until its total is reached, except with a
// knife blade, whose repeats come from the passes of RunClassicCut. With a total of 300 and 100
// counted per round, other tools make three rounds here.
int MatCutInteractionV2::CutPathSplits(PathData& path, const PathData* previous) {
  if (!GetCurrentDevice()) return nb::kDeviceNotOpen;
  int result = nb::kSuccess;
  ResolvePauseAndAbort(result);
  if (PresentCarriageRequested() || result != nb::kSuccess) return result;

  do {
    // Each round sends all splits anew, so old marks are cleared first. The first path after a
    // resume keeps its marks for one round, so that splits already cut are not cut twice.
    if (!mFirstPathAfterResume) ClearSentMarks(path);
    mFirstPathAfterResume = false;
    for (nb::PBPathSplitData& split : *path.mutable_path_split_data()) {
      if (split.sent()) continue;
      // Lets an abort or a carriage request from the host take effect between two splits.
      ProcessQueuedUpdates();
      nb::PBDrawVectors& vectors = *split.mutable_vectors();
      // Vectors completed before this send are reported now and subtracted later: with 40 vectors
      // and 10 done, the reports add 10 and then 30.
      const int done = LeadingCompleted(vectors);
      if (!PresentCarriageRequested() && !AbortRequested()) {
        AccumulateCutMetrics(path, true);
        ReportCutProgress(path, previous, done);
      }
      const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
      if (!device) return nb::kDeviceNotOpen;
      // Cleared before the send, so that a marker found afterwards belongs to this split.
      SetResendPending(false);
      result = SendDrawVectors(device.get(), this, vectors, device->PathToPointsAlgorithm(), mNegativePassPressure,
                               SelectedTools().blade_align_options(), false, SelectedTools().blade_align_extra_times(),
                               DrawVectorSender(&DefaultDrawVectorSender));
      NoteFailedCommand();
      // A command that failed for good is no motor error: no recovery can help, and a
      // recovery's Go would report the machine ready again.
      if (mCommandFailed) {
        result = nb::kCriticalError;
      } else if (LastMachineError() != 0) {
        result = nb::kMotorError;
      }
      // Passing the split's vectors lets a resumed pause send the rest of this split. A motor
      // error comes back unchanged, for CutMatPath to recover from.
      ResolvePauseAndAbort(result, &vectors);
      if (result == nb::kSuccess) result = ResendUntakenVectors(vectors);
      if (result == nb::kSuccess && IsBridgeRunning()) {
        // Checked before the split is marked sent: CutMatPath serves the request and then cuts the
        // path again.
        if (PresentCarriageRequested()) return result;
        if (AbortRequested()) {
          ReportCutProgress(path, previous, 0);
          return result;
        }
        split.set_sent(true);
        AccumulateCutMetrics(path, false);
        ReportCutProgress(path, previous, vectors.vectors_size() - done);
        result = SpinToolIfDue(path);
        if (result != nb::kSuccess) return result;
        continue;
      }
      if (!PresentCarriageRequested()) ReportCutProgress(path, previous, 0);
      return result;
    }
  } while (!PresentCarriageRequested() && !AbortRequested() && result == nb::kSuccess && IsBridgeRunning() &&
           !KnifeBlade() && path.sent_v3() < static_cast<int64_t>(path.total_v3()));
  return result;
}

int MatCutInteractionV2::ResendUntakenVectors(nb::PBDrawVectors& vectors) {
  int result = nb::kSuccess;
  // The marker stays set when the machine dropped what it had not cut and the pause's
  // own resend did not get it there (refused, failed): that result does not reach the
  // cut, which would count the split as sent. Until it has gone, the rest goes again.
  while (ResendPending() && result == nb::kSuccess && IsBridgeRunning() && !AbortRequested() &&
         !PresentCarriageRequested()) {
    SetResendPending(false);
    const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
    if (!device) return nb::kDeviceNotOpen;
    // With all vectors taken there is nothing to send again, although the marker was set.
    if (LeadingCompleted(vectors) == vectors.vectors_size()) break;
    result = SendDrawVectors(device.get(), this, vectors, device->PathToPointsAlgorithm(), mNegativePassPressure,
                             SelectedTools().blade_align_options(), true, SelectedTools().blade_align_extra_times(),
                             DrawVectorSender(&DefaultDrawVectorSender));
    NoteFailedCommand();
    if (mCommandFailed) result = nb::kCriticalError;
    ResolvePauseAndAbort(result, &vectors);
  }
  SetResendPending(false);
  return result;
}

// Turns the debossing or engraving tool on an Orvida machine after enough cutting time. It is
// called after each finished split, so a spin never interrupts one and can come later than the
// interval.
int MatCutInteractionV2::SpinToolIfDue(const PathData& path) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  const int tool = static_cast<int>(path.art_tool());
  if (device->MachineType() != nm::ORVIDA_MT || (tool != kDebossTool && tool != kEngraveTool)) return nb::kSuccess;
  const int64_t interval =
      SpinSeconds() > 0 ? SpinSeconds() : (tool == kDebossTool ? kDebossSpinSeconds : kEngraveSpinSeconds);
  const int64_t now = mCutStopwatch.ElapsedSeconds();
  bool spun = false;
  // The first call only notes the time. With the 50-second interval and a first call at 20, a call
  // at 70 does nothing, as 50 is not more than 50; one at 71 spins and counts anew from 71.
  if (mLastSpinSeconds != 0 && now - mLastSpinSeconds > interval) {
    SendStatus(nb::riSpinningToolForCalibration);
    device->RotateTheta(SpinRevolutions());
    spun = true;
  }
  if (mLastSpinSeconds == 0 || spun) mLastSpinSeconds = now;
  return nb::kSuccess;
}
