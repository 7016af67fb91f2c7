// The requests the manager answers itself: method actions and direct statuses.

#include "base/BridgeLogName.h"
#include "base/BridgeRunning.h"
#include "base/BridgeVersion.h"
#include "base/CaughtExceptionText.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/PanelButtons.h"
#include "device/SimulatedMachineStatus.h"
#include "device/channel/ChannelState.h"
#include "device/channel/UnitDeviceRecording.h"
#include "device/log/DeviceTrafficLog.h"
#include "device/operations/MachineIdentification.h"
#include "device/operations/PanelOperations.h"
#include "interaction/HostDeviceCommands.h"
#include "interaction/HostMethodActions.h"
#include "interaction/InteractionManager.h"
#include "interaction/MachineDefaultStates.h"
#include "interaction/PathEncryptionActions.h"
#include "util/KelvoLog.h"

namespace nb = NativeModel::Bridge;

namespace {

// Machines from this type on take button presses in the middle of a job.
constexpr int kFirstButtonQueueingMachineType = 10;

}  // namespace

// Either way an exception ends in a true result, so OnInteractionUpdate stops there and does not
// go on to read the same envelope as a direct status or an interaction start.
bool InteractionManager::HandleMethodAction(Envelope& envelope) {
  bool handled = false;
  try {
    HandleMethodActionUnguarded(envelope, handled);
  } catch (...) {
    AnswerFailedRequest(envelope, CaughtExceptionText());
    return true;
  }
  return handled;
}

// The request's own envelope becomes the reply, so its method action and handle go back to the
// host along with the error.
void InteractionManager::AnswerFailedRequest(Envelope& copy, const std::string& text) {
  // A bad request (a malformed key, a failing enumeration) is answered with its
  // error; the bridge and a running interaction go on.
  KELVO_LOG(BridgeLogName(), ERROR) << "request (method action " << copy.method_action() << ", status " << copy.status()
                                    << ") failed: " << text;
  copy.set_status(nb::riError);
  copy.set_exception(text);
  PostUpdate(copy);
}

bool InteractionManager::StoppedByFailedCommand(bool wasRunning) {
  // The flag from before the request tells a stop caused by this command from an earlier one: when
  // the bridge was already stopped as the request came, the answer is false whatever the last
  // machine error says.
  return wasRunning && !IsBridgeRunning() && LastMachineError() == kCommandFailedForGood;
}

void InteractionManager::PostRequestAnswer(Envelope& copy, bool wasRunning) {
  if (!StoppedByFailedCommand(wasRunning)) {
    PostUpdate(copy);
    return;
  }
  // Whatever the command left in the answer, the host must hear that it failed; a
  // stopped bridge would drop the answer, and every later one until a job starts.
  copy.set_status(nb::riError);
  copy.set_bridge_error(nb::kDeviceTimeout);
  copy.set_success(false);
  RecoverFromFailedCommand(wasRunning);
  // Deliver does not look at the running flag, which stays cleared here while an interaction is
  // still winding down; PostUpdate would then drop the riError.
  Deliver(copy);
}

// OnInteractionUpdate calls this after every request served, also for those that post no answer.
// After PostRequestAnswer has already recovered the bridge, the second call finds it running and
// does nothing.
void InteractionManager::RecoverFromFailedCommand(bool wasRunning) {
  // A running interaction is winding down on the cleared flag; its removal sets it again.
  if (StoppedByFailedCommand(wasRunning) && !IsInteractionRunning()) SetBridgeRunning(true);
}

void InteractionManager::HandleMethodActionUnguarded(Envelope& copy, bool& handled) {
  handled = true;
  // A handed request counts as handled though nothing has been posted yet. The interaction's
  // thread later brings it back through HandleMethodAction, where this call returns false for that
  // thread and the switch below answers it.
  if (HandToRunningInteraction(copy)) return;
  // Read before the switch, because a command in it can clear the flag.
  const bool wasRunning = IsBridgeRunning();
  switch (copy.method_action()) {
    case nb::GET_PLUGIN_VERSION_MA: copy.set_plugin_version(kBridgeVersion); break;
    case nb::GET_OPEN_DEVICE_MA: {
      DeviceRecord record;
      if (GetOpenDeviceForHost(record)) {
        *copy.mutable_device() = record;
        copy.set_success(true);
      } else {
        // The envelope is still the host's request, so a device it carried is removed rather than
        // sent back as the open one.
        copy.clear_device();
      }
      break;
    }
    case nb::SET_OR_UPDATE_DEVICE_MA:
      // A negative result sets the first flag, and the second needs a negative progress as well:
      // result -1 with progress 0 gives true and false, -1 with -1 gives true and true, 0 with -1
      // gives false and false.
      ReopenOrCloseDevice(copy.device(), copy.result() < 0, copy.result() < 0 && copy.message_progress() < 0);
      break;
    case nb::ENUMERATE_MA: EnumerateForHost(copy); break;
    case nb::GET_MACHINE_DEFAULT_STATES_MA: FillMachineDefaultStates(*copy.mutable_machine_default_states()); break;
    case nb::EXECUTE_COMMAND_MA: ExecuteHostCommand(*copy.mutable_command()); break;
    case nb::GET_COMMAND_LOG_MA: SetTrafficLogFolder(copy.message()); return;  // no reply
    case nb::DRAW_DEVICE_CUT_PATH_MA: {
      const nb::PBDevicePath& payload = copy.device_path_payload();
      DrawDeviceCutPath(payload.path(), payload.bladeoffset(), payload.algorithm(), copy);
      break;
    }
    case nb::GENERATE_MATCUT_EXECUTION_PLAN_MA: {
      const int result = GenerateMatCutPlanForHost(copy);
      copy.set_result(result);
      break;
    }
    case nb::EXECUTE_RAW_COMMAND: ExecuteRawCommand(*copy.mutable_raw_custom_command()); break;
    case nb::ENCRYPT_AES_PATH_MA: EncryptPathForHost(copy); break;
    case nb::DECRYPT_AES_PATH_MA: DecryptPathForHost(copy); break;
    // Not a method action: OnInteractionUpdate goes on to try the envelope's status.
    default: handled = false; return;
  }
  PostRequestAnswer(copy, wasRunning);
}

bool InteractionManager::HandleDirectStatus(Envelope& copy, int& result) {
  result = 1;
  const bool wasRunning = IsBridgeRunning();
  switch (copy.status()) {
    case nb::riMATCUTSimulateLoadButtonPressed: SimulateButton(copy, kLoadButton); return true;
    case nb::riMATCUTSimulateBrivexButtonPressed: SimulateButton(copy, kGoButton); return true;
    case nb::riMATCUTSimulatePauseButtonPressed: SimulateButton(copy, kPauseButton); return true;
    case nb::riGetUnitDeviceState:
      copy.set_unit_devices_state(UnitDevicesState());
      // Sent directly, so the state reaches the host on a stopped bridge too, without the device
      // record, counters and other fields Deliver stamps.
      SendToHost(copy);
      return true;
    case nb::riSetUnitDeviceState:
      if (!SetUnitDevicesState(copy.unit_devices_state())) {
        KELVO_LOG(BridgeLogName(), WARNING) << "unit-device state " << copy.unit_devices_state() << " refused";
      }
      return true;
    case nb::riGetRecording:
      *copy.mutable_recording_repo() = RecordingRepo();
      SendToHost(copy);
      return true;
    case nb::riSetRecording:
      SetUnitDevicesState(nb::UDS_ENABLE);
      LoadReplayTable(copy.recording_repo());
      return true;
    case nb::riAssociateBluetoothNamesWithMachineTypes: AssociateBluetoothNamesWithMachineTypes(copy); return true;
    case nb::riSetCommandTimeout1x: SetCommandTimeoutMultiplier(1); return true;
    case nb::riSetCommandTimeout2x: SetCommandTimeoutMultiplier(2); return true;
    case nb::riSetCommandTimeout4x: SetCommandTimeoutMultiplier(4); return true;
    case nb::riSetFeatureFlags: {
      // Deliver reads the flags from interaction threads as well. The new list replaces the old
      // one, sorted and without repeats: 3, 1, 3 is kept as 1, 3, and an empty list leaves no
      // flags to stamp.
      std::lock_guard<std::mutex> lock(mFlagsMutex);
      mFeatureFlags.clear();
      for (const int flag : copy.feature_flags()) mFeatureFlags.insert(flag);
      return true;
    }
    case nb::riExecuteCommand:
      // False passes the request on to RouteInteractionUpdate, which queues it to the running job
      // if its handle names an interaction.
      if (IsInteractionRunning()) return false;
      ExecuteHostCommand(*copy.mutable_command());
      PostRequestAnswer(copy, wasRunning);
      return true;
    case nb::riSendLEDAnimationToMachine:
      if (IsInteractionRunning()) return false;
      // The outcome goes back only as OnInteractionUpdate's return value; no message is posted.
      result = SetIdleLedAnimation();
      return true;
    default: return false;
  }
}

void InteractionManager::SimulateButton(const Envelope& copy, int button) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return;
  // A running job's device is read as the job last posted it.
  DeviceRecord posted;
  const bool jobRuns = IsInteractionRunning() && GetOpenDeviceRecord(posted);
  const int type = jobRuns ? posted.device_type_bt() : device->Record().device_type_bt();
  // A press for a machine of type 9 is dropped here, one for type 10 goes on; unit devices pass
  // whatever their type.
  if (!device->IsUnitDevice() && type < kFirstButtonQueueingMachineType) return;
  // The job may have ended since the check above, so this looks again under the lock, and the
  // press then goes on to the device.
  if (QueueToRunningInteraction(copy)) return;
  // Without a running interaction the press goes to the machine, or to the simulated
  // status of a unit device.
  if (device->IsUnitDevice()) {
    SimulateButtonOnUnitDevice(button, device.get());
    return;
  }
  const int pressed = SimulateButtonPress(button);
  if (pressed != nb::kSuccess) {
    KELVO_LOG(BridgeLogName(), WARNING) << "button " << button << " press on the machine failed: " << pressed;
  }
}

bool InteractionManager::QueueToRunningInteraction(const Envelope& update) {
  std::lock_guard<std::mutex> lock(mInteractionMutex);
  if (mCurrent == nullptr) return false;
  // Queued with the lock still held, so the interaction cannot be removed and deleted between the
  // null check and this call.
  mCurrent->QueueUpdate(update);
  return true;
}
