// The parallel-offset calibration.
#include "interaction/ParallelOffsetCalibrationInteraction.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <memory>

#include "base/BridgeLogName.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "cutpath/DrawVectorSender.h"
#include "cutpath/PathToDrawVectors.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/operations/CurrentPersistentValues.h"
#include "device/operations/DrawOperations.h"
#include "device/operations/PanelOperations.h"
#include "device/orvida_/OrvidaDevice.h"
#include "util/KelvoLog.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr double kCurveTolerance = 0.01;
// The lines are cut as they are drawn: no drag-knife offset, no curves.
constexpr nb::PBPathToPointsExportAlgorithm kLineAlgorithm = nb::PTP_FORCE_NO_OFFSET_NO_CURVES;
// Lines below and above the one cut with the stored offset.
constexpr int kLinesBelowCentre = kParallelOffsetCentreLine - 1;
// Where the head is sent after the last line, before the drawing is ended.
constexpr double kParkX = 4.0;
constexpr double kParkY = 0.0;
// The answer's result that asks for the chosen offset to be stored.
constexpr int kStoreAnswer = 0;

// True for a stored offset that is not a number or equals the device's unset marker; the caller
// then centres the lines on the tool's default.
bool UnsetOffset(float value) {
  return std::isnan(value) || static_cast<double>(value) == OrvidaDevice::kUnsetPersistentValue;
}

}  // namespace

const char* ParallelOffsetCalibrationInteraction::StateName(State state) {
  // Indexed by the enum's value, so the order must match State exactly; a state added there needs
  // its name at the same place here.
  static const char* const kNames[] = {"ERRORSTATE",          "COMPLETE",          "ENUMDEVICES",     "SELECTDEVICE",
                                       "OPENDEVICE",          "WAITFORMATLOAD",    "WAITFORGO",       "CLEANUP",
                                       "WAITFORTOOLSETTINGS", "INITMAT",           "INITCALIB",       "WAITFORCUTTING",
                                       "HANDLEPAUSE",         "SETMATERIAL",       "DETECTTOOL",      "INVALIDTOOL",
                                       "BEGINCALIB",          "REQUESTUSERVALUES", "WAITFORUSERVALS", "SETUSERVALS"};
  return kNames[static_cast<int>(state)];
}

ParallelOffsetCalibrationInteraction::ParallelOffsetCalibrationInteraction() : IInteraction(nb::riPARALLELOFFSET) {
  SetMaterialSelected(true);
}

// Runs while the state machine processes updates, and only records the answer; WaitForAnswer() and
// StoreChosenOffset() act on it in later cycles.
bool ParallelOffsetCalibrationInteraction::OnInteractionUpdate(const Envelope& update) {
  bool handled = false;
  HandleCommonUpdate(update, handled);
  if (handled) return true;
  if (update.status() != nb::riTVXCSetCalibrationCutResult) return false;
  mSelectedPattern = update.calibration_cut_result().selected_y();
  // Result 0 asks for the offset to be stored; with any other result the job goes to the clean-up
  // without writing. The selection stays text until StoreChosenOffset() parses it.
  mWriteRequested = update.result() == kStoreAnswer;
  mAnswerReceived = true;
  return true;
}

// Runs the state machine, turns anything it throws into an error status, then unloads, refreshes
// the offsets and finishes.
void ParallelOffsetCalibrationInteraction::RunInteraction() {
  SetWaitingEnabled(true);
  std::string failure;
  try {
    RunStateMachine();
  } catch (char* text) {
    failure = text;
  } catch (std::string& text) {
    failure = text;
  } catch (...) {
    failure = "UNKNOWN";
  }
  if (!failure.empty()) {
    KELVO_LOG(BridgeLogName(), DEBUG) << "ParallelOffsetCalibrationInteraction::RunInteraction EXCEPTION[ "
                                      << (failure == "UNKNOWN" ? failure : "'" + failure + "'") << " ]";
    Message().set_exception(failure);
    SendStatus(nb::riError);
    CloseDevices(false);
  }
  // Needed here although CleanUp() does the same, because an exception or a stop seen at the top
  // of the loop leaves the state machine without passing through kCleanup.
  UnloadAndReport();
  // The host's record of the machine shows the offsets as they now stand.
  if (GetCurrentDevice() && IsBridgeRunning()) ReadOffsetValues();
  Finish();
}

// Takes one state from the queue each pass and runs it; the state leaves its outcome in mResult
// and queues what follows. A stop or a failure overrides the queued state. The loop ends when
// kComplete is at the front or the bridge has stopped.
void ParallelOffsetCalibrationInteraction::RunStateMachine() {
  if (const std::shared_ptr<BrivexDevice> device = GetCurrentDevice()) {
    // Keeps the angle's value but marks it as not known, so the first cut does not rely on where
    // an earlier job left the blade.
    device->SetBladeAngle(device->CurrentBladeAngle(), false);
    device->Record().mutable_interface_field()->set_dial_position(0);
  }
  mQueue = {State::kEnumDevices};
  mResult = nb::kSuccess;
  State previous = State::kEnumDevices;
  // An empty queue does not end the loop: the pass then falls back to kComplete, which puts itself
  // at the front and so ends it.
  while (mQueue.empty() || mQueue.front() != State::kComplete) {
    if (!IsBridgeRunning()) break;
    PauseAndProcessUpdates();
    State next = State::kComplete;
    if (!IsBridgeRunning()) {
      // A stop that comes during the pause drops the state that was due and runs the clean-up in
      // its place.
      if (!mQueue.empty()) mQueue.pop_front();
      next = State::kCleanup;
    } else if (mResult != nb::kSuccess) {
      // Tells a failure not yet reported from one already on its way out. For example, a failed
      // open drops the queued state and runs kErrorState, which puts kCleanup in front; mResult is
      // still a failure, so without this check the next pass would report the error again, without
      // end.
      const bool cleaningUp = !mQueue.empty() && mQueue.front() == State::kCleanup;
      if (!mQueue.empty()) mQueue.pop_front();
      next = cleaningUp ? State::kCleanup : State::kErrorState;
    } else if (!mQueue.empty()) {
      next = mQueue.front();
      mQueue.pop_front();
    }
    KELVO_LOG(BridgeLogName(), DEBUG) << "### State Transition from " << StateName(previous) << " to "
                                      << StateName(next);
    RunState(next);
    previous = next;
  }
  mQueue.clear();
}

void ParallelOffsetCalibrationInteraction::RunState(State state) {
  switch (state) {
    case State::kErrorState:
      // Only negative results are sent as bridge errors. The clean-up then goes to the front so
      // that it runs before anything still queued.
      if (mResult < 0) {
        Message().set_bridge_error(static_cast<nb::PBBridgeError>(mResult));
        SendStatus(nb::riError);
      } else if (!IsBridgeRunning()) {
        Message().set_bridge_error(nb::kUserCanceled);
        SendStatus(nb::riError);
      }
      mQueue.push_front(State::kCleanup);
      return;
    // Puts itself back because the loop looks for kComplete at the front of the queue, not at the
    // state just run.
    case State::kComplete: mQueue.push_front(State::kComplete); return;
    case State::kEnumDevices:
      mResult = RefreshConnectedDevices(true);
      Queue(State::kSelectDevice);
      return;
    case State::kSelectDevice:
      // Until the host has chosen, this state and kEnumDevices alternate, so machines connected
      // meanwhile get into the list.
      if (DeviceSelected()) {
        Queue(State::kOpenDevice);
      } else {
        PauseInteraction(kInteractionCycle);
        Queue(State::kEnumDevices);
      }
      return;
    case State::kOpenDevice: OpenChosenDevice(); return;
    case State::kInitMat:
      mResult = DeviceAbortCutting();
      Queue(State::kWaitForMatLoad);
      return;
    case State::kWaitForMatLoad:
      mResult = RunMaterialLoadBehavior();
      Queue(State::kWaitForGo);
      return;
    case State::kWaitForGo:
      // A missing mat is turned into success and the state queues itself again; left in mResult,
      // it would send the next pass to kErrorState.
      mResult = WaitForDeviceReady();
      if (mResult == nb::kMatExpected) {
        // No mat yet: the user is still to feed one.
        mResult = nb::kSuccess;
        Queue(State::kWaitForGo);
      } else {
        Queue(State::kWaitForToolSettings);
      }
      return;
    case State::kWaitForToolSettings:
      mResult = SendToolArrayAndWait();
      Queue(State::kDetectTool);
      return;
    case State::kDetectTool: DetectMountedTool(); return;
    case State::kSetMaterial:
      mResult = ResumeDrawingForTool(mTool, 0, 0, nm::PBSize());
      Queue(State::kInitCalib);
      return;
    case State::kInitCalib: Queue(State::kBeginCalib); return;
    case State::kBeginCalib: CutTestLines(); return;
    case State::kWaitForCutting: Queue(State::kRequestUserValues); return;
    case State::kRequestUserValues:
      // The question goes out under the same status that OnInteractionUpdate() later recognises as
      // the host's answer.
      SendStatus(nb::riTVXCSetCalibrationCutResult);
      Queue(State::kWaitForUserVals);
      return;
    case State::kWaitForUserVals: WaitForAnswer(); return;
    case State::kSetUserVals: StoreChosenOffset(); return;
    case State::kCleanup: CleanUp(); return;
    case State::kHandlePause:
    case State::kInvalidTool: return;
  }
}

// Judges the open by whether a current device exists afterwards, not by the returned code. Only an
// OrvidaDevice outside its bootloader goes on to the calibration.
void ParallelOffsetCalibrationInteraction::OpenChosenDevice() {
  OpenDevice(SelectedDeviceName());
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) {
    // Forgetting the choice makes the host select again; otherwise kSelectDevice would go straight
    // back to opening the same name.
    ClearDeviceSelected();
    ClearSelectedDeviceName();
    mResult = nb::kSuccess;
    Queue(State::kEnumDevices);
    return;
  }
  if (device->IsInBootloader()) {
    // A machine waiting for its firmware cannot cut: the job ends without a word.
    SetBridgeRunning(false);
    CloseDevices(false);
    mResult = nb::kSuccess;
    return;
  }
  // The offsets and the unset marker used here belong to this device class, so another machine
  // ends with kNotSupported before anything is cut or written.
  if (dynamic_cast<OrvidaDevice*>(device.get()) == nullptr) {
    mResult = nb::kNotSupported;
    Queue(State::kErrorState);
    return;
  }
  // Tells CleanUp() that there is machine state to reapply; it stays false when the job ends
  // before this point.
  mOrvidaOpened = true;
  device->Record().clear_firmware_values_v2();
  // The tool counts as none until kDetectTool has checked it, so a tool state from earlier does
  // not choose the parameters.
  device->SetToolState(nm::NONE_TT);
  device->SetBladeAngle(device->CurrentBladeAngle(), false);
  mResult = ReadOffsetValues();
  Queue(mResult == nb::kSuccess && IsBridgeRunning() ? State::kInitMat : State::kErrorState);
}

// Uses the tool type of the lowest art type in the map, or the cut type when the map is empty. The
// parameters are picked after the verification because they depend on the tool state the device
// holds then.
void ParallelOffsetCalibrationInteraction::DetectMountedTool() {
  const std::map<int, int>& tools = ToolTypesByArtType();
  mTool = tools.empty() ? nm::CUT_ART_TYPE : tools.begin()->second;
  mResult = VerifyToolAtLocation(true, mTool);
  if (const std::shared_ptr<BrivexDevice> device = GetCurrentDevice()) {
    mParameters = ParallelOffsetParametersFor(device->GetToolState());
  }
  Queue(State::kSetMaterial);
}

// Cuts the seven lines from the lowest offset to the highest, checking the machine after each,
// then parks and ends the drawing. mFirstLineOffset is kept because StoreChosenOffset() works out
// the chosen offset from it.
void ParallelOffsetCalibrationInteraction::CutTestLines() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) {
    mResult = nb::kDeviceNotOpen;
    Queue(State::kErrorState);
    return;
  }
  const int toolState = device->GetToolState();
  // The stored offset is the centre of the series; a tangential blade with none stored starts from
  // 0.0045 inches.
  float startOffset = device->ReadToolStateValueB();
  if (UnsetOffset(startOffset)) startOffset = mParameters.unsetOffset;
  DeviceBeginDraw(0);

  mFirstLineOffset = startOffset - kLinesBelowCentre * mParameters.offsetStep;
  float offset = mFirstLineOffset;
  double y = kFirstLineY;
  int result = nb::kSuccess;
  for (int line = 0; line < kParallelOffsetLines; ++line) {
    Message().set_message_progress(ParallelOffsetProgress(line));
    SendStatus(nb::riSINGREQProgress);
    // Changes only the offset and hands the other value back as read. It must come before the
    // vectors are made, since they take the device's tool offset.
    device->SetToolValue(offset, device->ReadToolStateValueA());

    // Local copies go into the vector building and are stored on the device afterwards, so the
    // blade angle carries over from line to line.
    double bladeAngle = device->CurrentBladeAngle();
    bool bladeAngleKnown = device->BladeAngleKnown();
    nb::PBPathToPointsExportAlgorithm algorithm = kLineAlgorithm;
    nm::PBToolType tool = device->GetToolState();
    AppendDrawVectors(ParallelOffsetLinePath(toolState, mParameters.lineLength, y), false, bladeAngle, bladeAngleKnown,
                      algorithm, tool, device->ToolOffset(), kCurveTolerance, mDrawVectors, device->MachineType());
    device->SetBladeAngle(bladeAngle, bladeAngleKnown);
    result = SendDrawVectors(device.get(), this, mDrawVectors, kLineAlgorithm, false, 0, true, 0,
                             DrawVectorSender(&DefaultDrawVectorSender));
    // Position and offset advance together, so the line number alone identifies the offset. From y
    // 2.5, a spacing of 1.0 puts the last line at 8.5, and the tangential blade's 0.25 puts it at
    // 4.0.
    y += mParameters.lineSpacing;
    offset += mParameters.offsetStep;
    while (result == nb::kDevicePaused) result = HandleDevicePause(mDrawVectors);
    // A line that was sent is followed by a readiness check, and a pause found by either step is
    // handled until the result is something other than kDevicePaused.
    if (result == nb::kSuccess && IsBridgeRunning()) {
      result = CheckMachineReady(this);
      while (result == nb::kDevicePaused) result = HandleDevicePause(mDrawVectors);
    }
    if (result != nb::kSuccess) {
      mResult = result;
      // A missing mat ends the job; any other failure still lets the host see the lines
      // already cut before the error is reported.
      Queue(result == nb::kMatExpected ? State::kErrorState : State::kRequestUserValues);
      return;
    }
    if (!IsBridgeRunning()) break;
    ProcessQueuedUpdates();
    PauseInteraction(kInteractionCycle);
  }
  if (IsBridgeRunning()) {
    result = DrawPathOnDevice(kParkX, kParkY, this);
    // The drawing is ended only if parking succeeded; otherwise the parking failure is kept as the
    // result.
    if (result == nb::kSuccess) result = DeviceEndDraw();
  }
  mResult = result;
  Queue(result == nb::kMatExpected ? State::kErrorState : State::kRequestUserValues);
}

// One look per cycle: it refreshes the machine's status, then queues itself again until an answer
// has been recorded.
void ParallelOffsetCalibrationInteraction::WaitForAnswer() {
  if (mResult == nb::kSuccess && IsBridgeRunning()) {
    // A mat taken out is reported (112) and the wait goes on: the user may well unload
    // it to look at the lines closely, and the answer still names one of them.
    const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
    // Read before the refresh, which updates the same record; only the change from loaded to not
    // loaded is reported, not each cycle without a mat.
    const bool wasLoaded = device && device->Record().machine().mat_loaded();
    mResult = RefreshDeviceStatus(true, false, false);
    // A machine that watches its material itself leaves the report to its loading.
    if (mResult == nb::kSuccess && wasLoaded && !device->Record().machine().mat_loaded() &&
        LastStatusSent() != nb::riMatUnloaded && IsBridgeRunning()) {
      SendStatus(nb::riMatUnloaded);
    }
  }
  if (mResult != nb::kSuccess || !IsBridgeRunning()) {
    Queue(State::kErrorState);
  } else {
    Queue(mAnswerReceived ? State::kSetUserVals : State::kWaitForUserVals);
  }
}

// Checks in order that storing was asked for, that nothing has failed or stopped, and that the
// answer names a line; only then does it write the two offsets and commit them.
void ParallelOffsetCalibrationInteraction::StoreChosenOffset() {
  if (mResult == nb::kSuccess && !mWriteRequested && IsBridgeRunning()) {
    Queue(State::kCleanup);
    return;
  }
  if (mResult != nb::kSuccess || !IsBridgeRunning()) {
    Queue(State::kErrorState);
    return;
  }
  const std::optional<int> line = ParallelOffsetLineChoice(mSelectedPattern);
  if (!line) {
    // Text that names no line must not become an offset: nothing is written.
    mResult = nb::kInvalidData;
    Queue(State::kErrorState);
    return;
  }
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  const float chosen = static_cast<float>(*line - 1) * mParameters.offsetStep + mFirstLineOffset;
  // Persistent values are 32-bit words, so the float's bit pattern is stored, not a rounded
  // number: 1.0f goes in as 0x3F800000.
  mResult = WriteCurrentPersistentValue(mParameters.parallelOffsetIndex, std::bit_cast<uint32_t>(chosen));
  if (mResult == nb::kSuccess && IsBridgeRunning() && device) {
    // The lagging offset is not calibrated here; the current tool setting's value is written to
    // the index paired with the parallel offset.
    const float lagging = device->ToolSettings().current_setting().lagging_offset();
    mResult = WriteCurrentPersistentValue(mParameters.laggingOffsetIndex, std::bit_cast<uint32_t>(lagging));
  }
  // Half a pair of offsets is never made permanent.
  if (mResult == nb::kSuccess && IsBridgeRunning()) mResult = CommitCurrentPersistentValues();
  Queue(mResult == nb::kSuccess && IsBridgeRunning() ? State::kCleanup : State::kErrorState);
}

// Reports completion only when nothing failed, since kErrorState has dealt with a failure before
// this. If reapplying the machine state fails, that is not reported: kComplete at the front ends
// the loop before mResult is looked at again.
void ParallelOffsetCalibrationInteraction::CleanUp() {
  if (mResult == nb::kSuccess) {
    if (IsBridgeRunning()) SendStatus(nb::riComplete);
    if (mOrvidaOpened && IsBridgeRunning()) mResult = ReapplyMachineStateFromStatus();
  }
  UnloadAndReport();
  mQueue.push_front(State::kComplete);
}
