// Per mat: the load and the material choice, the host's tools and paths, the
// registration marks, the plan; or a kept plan resumed.
#include <chrono>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "cutpath/MatCutExecutionPlan.h"
#include "cutpath/MatPathPreparation.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/behaviors/MaterialLoadBehaviors.h"
#include "device/channel/ChannelState.h"
#include "device/operations/DrawOperations.h"
#include "interaction/MatCutInteraction.h"
#include "interaction/MatCutPositions.h"
#include "interaction/RegistrationMarks.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// The plan's quadrants are counted in stretches of this many inches of material.
constexpr int kPlanBandInches = 144;
// A Lirret that lost its place resumes this many vectors before it.
constexpr int kLirretRewindVectors = 510;
constexpr double kOrvidaResumeX = 2.25;
constexpr double kOrvidaResumeY = 0.25;

// Clears the sent state at three levels: the path's count, each split's flag and each vector's.
// HasUnsentSplit reads the split flags, so clearing the count alone would leave a sent path
// looking finished.
void ResetPathForResend(nb::PBMatPathData& path) {
  path.set_sent_v3(0);
  for (nb::PBPathSplitData& split : *path.mutable_path_split_data()) {
    split.set_sent(false);
    for (nb::PBDrawVector& vector : *split.mutable_vectors()->mutable_vectors()) vector.set_completed(false);
  }
}

// Counts the vectors of every split, sent or not, so a rewind measures whole paths.
int VectorCount(const nb::PBMatPathData& path) {
  int count = 0;
  for (const nb::PBPathSplitData& split : path.path_split_data()) count += split.vectors().vectors_size();
  return count;
}

// A path without splits has nothing unsent and so counts as finished.
bool HasUnsentSplit(const nb::PBMatPathData& path) {
  for (const nb::PBPathSplitData& split : path.path_split_data()) {
    if (!split.sent()) return true;
  }
  return false;
}

}  // namespace

// Steps back over whole paths, from the first with an unsent split, until at least count vectors
// are marked for sending again. With paths of 300, 200 and 400 vectors, the third half sent and
// count 510, the third gives 400 and the second makes 600, so the first stays sent.
void RewindPlanForResume(int count, nb::PBCommonBridge& envelope) {
  auto& paths = *envelope.mutable_matcut_execution_plan()->mutable_mat_path_data()->mutable_image_data();
  int first = 0;
  while (first < paths.size() && !HasUnsentSplit(paths[first])) ++first;
  // Every path has been sent, so nothing is rewound.
  if (first == paths.size()) return;
  int rewound = 0;
  // The unfinished path counts in full, its unsent vectors too, so the stretch really cut again
  // can be shorter than count.
  for (int i = first; i >= 0 && rewound < count; --i) {
    ResetPathForResend(paths[i]);
    rewound += VectorCount(paths[i]);
  }
}

// Takes one of three ways: a resume goes straight to the kept plan, a plan given during the wait
// for the mat is resumed too, and otherwise the tools and paths are gathered before the plan is
// built from both. A stopping bridge also gives kSuccess, so that code alone does not prove that a
// plan was made.
int MatCutInteractionV2::PrepareMat(bool resume) {
  // The old selection must go first: WaitForMaterialSelected returns at once while it is set, and
  // the new mat's material would never be asked for.
  SetMaterialSelected(false);
  mPathDataReceived = false;
  SetAbortRequested(false);
  ClearPresentCarriageRequest();
  mToolDetected = false;
  mLastSpinSeconds = 0;
  mToolSettingsDirty = true;
  std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  // The length stays pending unless a resume finds its mat still in the machine.
  mMatLengthPending = !(resume && device && MatLoaded(*device));
  if (device) {
    device->SetBladeAngle(device->CurrentBladeAngle(), false);
    device->Record().mutable_interface_field()->set_dial_position(0);
  }

  if (resume) {
    for (nb::PBMatPathData& path : *PlanPaths().mutable_image_data()) ResetPathForResend(path);
    return ResumeFromExecutionPlan(true);
  }

  if (!IsBridgeRunning()) return nb::kSuccess;
  bool planGiven = false;
  int result = WaitForMatLoad(planGiven);
  if (result != nb::kSuccess) return result;
  if (planGiven) return IsBridgeRunning() ? ResumeFromExecutionPlan(false) : nb::kSuccess;
  result = SendToolArrayAndWait();
  if (result != nb::kSuccess) return result;
  result = ReceivePathData();
  if (result != nb::kSuccess) return result;

  // Read again because there may have been no device at the first read: WaitForMatLoad connects
  // one when needed.
  device = GetCurrentDevice();
  if (!device || !IsBridgeRunning()) return nb::kSuccess;
  SendStatus(nb::riMATCUTProcessingPathData);
  double bladeAngle = device->CurrentBladeAngle();
  const LineToolMap& lineTools = ToolTypesByArtType();
  result = GenerateMatCutExecutionPlan(KeyMaterial(), SelectedTools(), resume, device->MachineType(), &lineTools,
                                       mPathData, bladeAngle, *Message().mutable_progress(),
                                       *Message().mutable_matcut_execution_plan(), false, false, kPlanBandInches);
  if (result != nb::kSuccess) return result;
  SendStatus(nb::riMATCUTProcessingPathDataComplete);
  return nb::kSuccess;
}

// Goes round until a mat is loaded with its material chosen, a plan is given or an error ends the
// wait. If the bridge stops, result is returned as it stands.
int MatCutInteractionV2::WaitForMatLoad(bool& planGiven) {
  planGiven = false;
  bool firstLoad = true;
  bool goSeen = false;
  int result = nb::kSuccess;
  std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  while (IsBridgeRunning()) {
    while (IsBridgeRunning() && !device) {
      ConnectSelectedDevice();
      device = GetCurrentDevice();
    }
    if (device) {
      if (device->IsInBootloader()) {
        SetBridgeRunning(false);
        CloseDevices(false);
        return nb::kSuccess;
      }
      // Done here and again after the material wait, because the mat can be taken out while the
      // user chooses.
      if (!MatLoaded(*device)) ForgetInstalledTools();
      if (result == nb::kSuccess && IsBridgeRunning()) {
        PauseInteraction(kInteractionCycle);
        result = WaitForMaterialSelected();
      }
    }
    if (result == nb::kMotorError) return result;
    // A plan counts as given once it has an id. The test stands before the load because
    // ResumeFromExecutionPlan runs the load itself.
    if (!Message().matcut_execution_plan().id().empty()) {
      planGiven = true;
      return result;
    }

    device = GetCurrentDevice();
    if (device && !MatLoaded(*device)) ForgetInstalledTools();
    if (device && result == nb::kSuccess && IsBridgeRunning()) {
      const auto& load = device->Behaviors().materialLoad;
      result = load ? load->Load(*this, *device, firstLoad) : nb::kNotSupported;
      firstLoad = false;
    }
    goSeen = false;
    if (result == nb::kSuccess && IsBridgeRunning()) {
      const int waited = WaitForGoWhileLoaded(goSeen);
      if (waited != nb::kSuccess) {
        result = waited;
      } else if (IsBridgeRunning()) {
        // Whatever the machine still holds from before is dropped.
        result = DeviceAbortCutting();
      }
    }
    // A machine error outranks whatever result the load or the wait for Go gave.
    if (LastMachineError() != 0) return nb::kCriticalError;

    device = GetCurrentDevice();
    if (!device) {
      result = nb::kDeviceNotOpen;
      continue;
    }
    if (result != nb::kSuccess) {
      // A material load this machine cannot do never comes right by waiting.
      if (result == nb::kNotSupported) return result;
      continue;
    }
    if (IsBridgeRunning()) {
      const auto& load = device->Behaviors().materialLoad;
      result = load ? load->CheckLoadState(*this, *device, nullptr) : nb::kNotSupported;
      if (result != nb::kSuccess) continue;
    }
    // A loaded mat is not enough: if the material choice is gone by now, another round asks for it
    // again.
    if (MatLoaded(*device)) {
      if (MaterialSelected()) return nb::kSuccess;
      result = nb::kSuccess;
      continue;
    }
    Message().mutable_mat_load_device_state()->clear_states();
    result = nb::kSuccess;
    // Go was seen with no mat in, so the host is told which state is wrong. Without Go the next
    // round starts without this status.
    if (goSeen) {
      nb::PBMatLoadDeviceState::PBState& state = *Message().mutable_mat_load_device_state()->add_states();
      state.set_name("Mat Loaded");
      state.set_is_correct(false);
      state.set_current_value("Unloaded");
      state.set_required_value("Loaded");
      SendStatus(nb::riWaitOnCorrectDeviceStateForLoad);
    }
  }
  return result;
}

// Returns kSuccess both for a chosen material and for a stopped bridge, so the caller tests
// IsBridgeRunning before it goes on.
int MatCutInteractionV2::WaitForMaterialSelected() {
  if (MaterialSelected()) return nb::kSuccess;
  const int lit = SetMachineState(1, 0, 0, 0, 0, true);
  if (lit != nb::kSuccess) return lit;
  SendStatus(nb::riWaitingOnMaterialSelected);
  while (IsBridgeRunning() && !MaterialSelected()) {
    PauseInteraction(kInteractionCycle);
    const int refreshed = RefreshInterfaceState(true);
    ProcessQueuedUpdates();
    if (refreshed != nb::kSuccess) return refreshed;
  }
  return nb::kSuccess;
}

// The order matters: the marks are located against the host's material size, which is replaced
// only at the end, and the cutoff path is added early enough for the validation and the new size
// to take it in.
int MatCutInteractionV2::ReceivePathData() {
  if (IsBridgeRunning()) {
    // Cleared before the request goes out; clearing it later could wipe out an answer already
    // received and leave the loop waiting.
    mPathDataReceived = false;
    SendStatus(nb::riMATCUTNeedPathData);
    while (!mPathDataReceived && IsBridgeRunning()) PauseAndProcessUpdates();
  }
  mHasFiducials = mPathData.fiducial_data_size() > 0;
  for (nb::PBMatFiducialData& mark : *mPathData.mutable_fiducial_data()) {
    if (!IsBridgeRunning()) break;
    const int located = LocateFiducial(mark, mPathData.material_size(), this);
    if (located != nb::kSuccess) return located;
  }
  if (SelectedTools().perform_auto_cutoff()) {
    const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
    AppendAutoCutoffPath(SelectedTools(), mPathData, KeyMaterial(), device && device->AutoCutoffReversed());
  }
  const int validated = ValidateMatPathGroups(KeyMaterial(), mPathData);
  if (validated != nb::kSuccess) return validated;

  *mPathData.mutable_material_size() = MaterialSizeForPaths(mPathData);
  // The height includes the margin: at 72 points to the inch, a farthest box edge at y 694 gives
  // (694 + 26) / 72 = 10 inches.
  mMatHeight = mPathData.material_size().height();
  return nb::kSuccess;
}

int MatCutInteractionV2::ResumeFromExecutionPlan(bool resume) {
  std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  // The rewind must come before mPathData is copied from the plan, or the copy would keep the old
  // sent marks.
  if (device->MachineType() == nm::LIRRET_MT) RewindPlanForResume(kLirretRewindVectors, Message());
  mResumePartialPath = false;
  SetMaterialSelected(true);
  mFirstPathAfterResume = true;
  mToolSettingsDirty = true;

  mPathData = Message().matcut_execution_plan().mat_path_data();
  CollectExecutionPlanTools(*Message().mutable_matcut_execution_plan(), ToolTypesByArtType(),
                            *Message().mutable_progress(), resume);

  if (IsBridgeRunning()) {
    const int loaded = RunMaterialLoadBehavior();
    if (loaded != nb::kSuccess) return loaded;
  }
  device = GetCurrentDevice();
  if (!IsBridgeRunning() || !device) return nb::kSuccess;
  if (MatLoaded(*device)) {
    // PrepareMat ends its own planning with this status, so the host sees a resumed plan become
    // ready in the same way.
    Message().set_status(nb::riMATCUTProcessingPathDataComplete);
    SendUpdate();
    PauseInteraction(std::chrono::seconds(1));
    const int ended = DeviceEndDraw();
    if (ended != nb::kSuccess) return ended;
  }
  if (device->MachineType() == nm::ORVIDA_MT && IsBridgeRunning()) {
    return DrawPathOnDevice(kOrvidaResumeX, kOrvidaResumeY, this);
  }
  return nb::kSuccess;
}
