// The mat-cut job: its loop over mats, the host's updates, pauses and aborts during a
// cut, and the end of a mat (another mat, the same plan again, or the end of the job).
#include "interaction/MatCutInteraction.h"

#include <chrono>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/MachineLightValues.h"
#include "device/PanelButtons.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/behaviors/MaterialLoadBehaviors.h"
#include "device/channel/ChannelState.h"
#include "device/operations/DrawOperations.h"
#include "device/operations/PanelOperations.h"
#include "interaction/MatCutPositions.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

using namespace machine_lights;
constexpr double kFinishX = 2.25;

bool StillPaused(const BrivexDevice& device) { return device.Record().machine().paused() >= 1; }

}  // namespace

MatCutInteractionV2::MatCutInteractionV2() : IInteraction(nb::riMATCUTUseV2) {}

std::unique_ptr<MatCutInteractionV2> CreateDefaultMatCutInteraction() {
  return std::make_unique<MatCutInteractionV2>();
}

bool MatCutInteractionV2::OnInteractionUpdate(const Envelope& update) {
  bool handled = false;
  HandleCommonUpdate(update, handled);
  if (handled) return true;
  switch (static_cast<int>(update.status())) {
    case nb::riMATCUTSetPathData:
      mPathData = update.mat_path_data();
      mPathDataReceived = true;
      return true;
    case nb::riMaterialSelected: {
      nb::PBBridgeSelectedTools& tools = MutableSelectedTools();
      tools.set_mat_mode(nb::MAT_MODE_NORMAL_MAT);
      Message().clear_material_selected_payload();
      mSkipMatMeasure = false;
      mMatWidth = 0;
      mMatHeight = 0;
      const bool selected = update.has_material_selected_payload() && update.material_selected_payload().selected();
      if (selected) {
        const nb::PBMaterialSelected& payload = update.material_selected_payload();
        *Message().mutable_material_selected_payload() = payload;
        mSkipMatMeasure = payload.skip_mat_measure();
        tools.set_mat_mode(payload.matless() ? nb::MAT_MODE_MAT_LESS : payload.mat_mode());
        mMatWidth = payload.mat_width();
        mMatHeight = payload.mat_height();
      }
      if (!update.matcut_execution_plan().id().empty()) {
        *Message().mutable_matcut_execution_plan() = update.matcut_execution_plan();
        Envelope tools = update;
        *tools.mutable_mat_path_data() = update.matcut_execution_plan().mat_path_data();
        *tools.mutable_tool_info() = update.matcut_execution_plan().tool_info();
        ApplyToolInfo(tools);
      }
      SetMaterialSelected(selected);
      return true;
    }
    case nb::riSetRestartInteractionConfirmation:
      mRestartRequested = update.restart();
      mRestartAnswered = true;
      return true;
    default: return false;
  }
}

void MatCutInteractionV2::RunInteraction() {
  ForgetInstalledTools();
  TakeSessionSettings();

  int result = nb::kSuccess;
  bool resume = false;
  while (IsBridgeRunning()) {
    // With the bridge running, the mat before was finished or given up by the user.
    mMatInProgress = false;
    SetAbortRequested(false);
    ClearPresentCarriageRequest();
    const int prepared = PrepareMat(resume);
    NoteFailedCommand();
    // A mat that cannot be prepared (paths that cannot be read, a machine that failed)
    // ends the job: going on would report a mat as cut that never was.
    if (prepared != nb::kSuccess) {
      result = IsBridgeRunning() ? prepared : nb::kSuccess;
      break;
    }
    mMatInProgress = true;
    if (SelectedTools().use_walk_away_cutting()) {
      RunPlanBasedCut();
    } else {
      RunClassicCut();
    }
    NoteFailedCommand();
    resume = false;
    ClearPresentCarriageRequest();
    bool again = false;
    result = DecideNextMat(resume, again);
    NoteFailedCommand();
    if (result != nb::kSuccess || !again) break;
  }

  NoteFailedCommand();
  // A stop the host did not ask for, in the middle of a mat, is a machine that failed
  // (a command that failed for good stops the bridge): that mat was not cut.
  const bool stoppedMidMat = mMatInProgress && !IsBridgeRunning() && !CloseRequested();
  if (mCommandFailed || (stoppedMidMat && result == nb::kSuccess)) result = nb::kCriticalError;

  const bool running = IsBridgeRunning();
  SetBridgeRunning(true);
  UnloadAndReport();
  SetBridgeRunning(running);

  if (result == nb::kSuccess) {
    SendStatus(nb::riComplete);
    Message().set_bridge_error(nb::kSuccess);
  } else {
    Message().set_bridge_error(static_cast<nb::PBBridgeError>(result));
    // A stopped bridge drops every status but the closing ones; the failure that
    // stopped it is the host's to hear, unless the host closed the job itself.
    const bool tell = !IsBridgeRunning() && !CloseRequested();
    if (tell) SetBridgeRunning(true);
    SendStatus(nb::riError);
    if (tell) SetBridgeRunning(running);
    CloseDevices(false);
    Message().set_bridge_error(static_cast<nb::PBBridgeError>(result));
  }
  Finish();
}

void MatCutInteractionV2::NoteFailedCommand() {
  if (LastMachineError() == kCommandFailedForGood) mCommandFailed = true;
}

void MatCutInteractionV2::ResolvePauseAndAbort(int& result, nb::PBDrawVectors* rest) {
  if (result == nb::kMotorError) return;
  nb::PBDrawVectors& vectors = rest != nullptr ? *rest : mDrawVectors;
  bool leftPause = false;
  for (;;) {
    std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
    if (!device) {
      result = nb::kDeviceNotOpen;
      break;
    }
    if (!MatLoaded(*device)) result = nb::kMatExpected;
    ProcessQueuedUpdates();
    bool matGone = false;
    while (result == nb::kDevicePaused && IsBridgeRunning()) {
      PauseInteraction(kInteractionCycle);
      mCutStopwatch.Stop();
      ProcessQueuedUpdates();
      result = HandleDevicePause(vectors);
      device = GetCurrentDevice();
      if (!device) {
        result = nb::kDeviceNotOpen;
        leftPause = true;
        break;
      }
      result = ReadCurrentMachineStatus(device->Record(), true);
      if (result == nb::kSuccess && IsBridgeRunning() && StillPaused(*device)) {
        result = nb::kDevicePaused;
        continue;
      }
      if (!MatLoaded(*device)) {
        result = nb::kMatExpected;
        SetAbortRequested(true);
        leftPause = true;
        matGone = true;
        break;
      }
      leftPause = true;
    }
    if (!IsBridgeRunning()) leftPause = true;
    if (matGone || !device) break;
    if (result == nb::kMatExpected) {
      SetAbortRequested(true);
      break;
    }
    if (AbortRequested() || PresentCarriageRequested() || result != nb::kDevicePaused || !IsBridgeRunning()) break;
  }
  if (leftPause && result == nb::kSuccess && IsBridgeRunning()) result = ReapplyMachineStateFromStatus();
  if (AbortRequested()) {
    result = DeviceAbortCutting();
    if (result == nb::kSuccess && IsBridgeRunning()) result = nb::kCutAborted;
  }
  mCutStopwatch.Start();
}

int MatCutInteractionV2::DecideNextMat(bool& resume, bool& again) {
  again = false;
  int result = nb::kSuccess;
  std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  bool aborted = false;
  if (device) {
    if (IsBridgeRunning()) result = ReadCurrentMachineStatus(device->Record(), true);
    const int type = device->MachineType();
    if (IsTamselOrZubrinMachine(type) && !MatLoaded(*device) && !SelectedTools().perform_auto_cutoff()) {
      const auto& load = device->Behaviors().materialLoad;
      result = load ? load->CheckLoadState(*this, *device, nullptr) : nb::kNotSupported;
    }
    if (!MatLoaded(*device)) {
      SetAbortByHost(false);
      Message().clear_matcut_execution_plan();
      SendStatus(nb::riMatUnloaded);
    }
    aborted = result == nb::kCutAborted || result == nb::kMatExpected;
  }
  if (!aborted && !AbortRequested()) {
    if (result != nb::kSuccess) return result;
    if (!device || !IsBridgeRunning()) return nb::kSuccess;

    FinishMatlessCut(result);
    NoteFailedCommand();
    mMatInProgress = false;
    SendStatus(nb::riMATCUTCompleteSuccess);
    const bool tamsel = IsTamselOrZubrinMachine(device->MachineType());
    const bool unloadWithGo = SelectedTools().mat_mode() != nb::MAT_MODE_MAT_LESS && !tamsel;
    if (IsBridgeRunning()) result = SetMachineState(kKeep, tamsel ? 0 : 2, unloadWithGo, kKeep, 0, false);
    if (!SelectedTools().use_walk_away_cutting()) {
      PauseInteraction(kInteractionCycle);
      SendStatus(nb::riWaitOnMatUnload);
      result = unloadWithGo ? WaitForUnloadOrGoPress() : WaitForUnload(true);
    }

    resume = false;
    device = GetCurrentDevice();
    if (!device) return nb::kDeviceNotOpen;
    if (device->Record().interface_field().button().go() && result == nb::kSuccess && IsBridgeRunning()) {
      again = true;
      SetAbortRequested(true);
      resume = true;
      return nb::kSuccess;
    }
    if (result == nb::kSuccess && IsBridgeRunning()) {
      SetAbortRequested(false);
      if (!MatLoaded(*device)) {
        SetAbortByHost(false);
        Message().clear_matcut_execution_plan();
        SendStatus(nb::riMatUnloaded);
      }
      mRestartRequested = false;
      mRestartAnswered = false;
      SendStatus(nb::riNeedRestartInteractionConfirmation);
      while (!mRestartAnswered && IsBridgeRunning()) PauseAndProcessUpdates();
      if (mRestartRequested) {
        again = true;
        mCutStopwatch.Reset();
      }
      mRestartRequested = false;
      return nb::kSuccess;
    }
    // The host closed the job while it waited: nothing more to cut.
    return IsBridgeRunning() ? result : nb::kSuccess;
  }

  // Aborted, or the mat was taken out: the job waits for the next mat. An abort the
  // host asked for keeps the plan, to be resumed.
  if (!AbortByHost()) {
    ForgetInstalledTools();
  } else {
    resume = true;
  }
  SetAbortRequested(true);
  if (device) device->SetToolState(nm::NONE_TT);
  SetAbortByHost(false);
  again = true;
  return nb::kSuccess;
}

void MatCutInteractionV2::FinishMatlessCut(int& result) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device || !IsBridgeRunning() || !MatLoaded(*device)) return;
  const int incoming = result;
  result = CheckMachineReady(this);
  ResolvePauseAndAbort(result);
  if (IsBridgeRunning()) result = DeviceEndDraw();
  const int type = device->MachineType();
  if (IsTamselOrZubrinMachine(type)) {
    if (IsBridgeRunning()) {
      const auto& load = device->Behaviors().materialLoad;
      result = load ? load->FinishAfterCut(*this, *device) : nb::kNotSupported;
    }
  } else {
    const double y = MatlessFinishY(type, SelectedTools().mat_mode(), mPathData.material_size().height(),
                                    SelectedTools().custom_move_to_delta_after_mat_less_finish_inch());
    result = DrawPathOnDevice(kFinishX, y, this);
  }
  if (IsBridgeRunning()) result = incoming;
}

int MatCutInteractionV2::WaitForUnloadOrGoPress() {
  // Unlike the shared wait, a machine that senses its material does not take the
  // loaded mat as a Go here: that would cut the same plan again at once, forever.
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) return nb::kSuccess;
  int result = ClearButtonsAndRefresh();
  if (result == nb::kSuccess) result = RefreshDeviceStatus(true, false, false);
  // The panel's Go as the machine (or the simulated one) reports it; the buttons were
  // cleared, so an earlier press does not count.
  bool go = false;
  while (result == nb::kSuccess && IsBridgeRunning() && MatLoaded(*device) && !go) {
    PauseAndProcessUpdates();
    result = RefreshInterfaceAndStatus(true);
    go = device->Record().interface_field().button().go();
  }
  if (!IsBridgeRunning()) return nb::kSuccess;
  if (result == nb::kSuccess) {
    SetMachineState(kKeep, kKeep, 0, kKeep, kKeep, false);
    DeviceClearButtonState(kAllButtons);
    device->Record().mutable_interface_field()->mutable_button()->set_go(go);
  }
  return RefreshStatusAndReadFlag() ? nb::kCriticalError : result;
}
