// The dispatcher: routing of host requests, interaction start and removal, the close
// wait, and the stamping of every outgoing message.
#include "interaction/InteractionManager.h"

#include <chrono>
#include <condition_variable>

#include "base/BridgeLogName.h"
#include "base/BridgeRunning.h"
#include "base/BridgeVersion.h"
#include "base/CaughtExceptionText.h"
#include "cutpath/PendingDrawVectors.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/SerialNumbers.h"
#include "device/channel/ChannelState.h"
#include "device/channel/SessionKey.h"
#include "device/log/MessageTrace.h"
#include "interaction/IdleSleep.h"
#include "settings/BridgeClock.h"
#include "util/KelvoLog.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr auto kCloseWaitStep = std::chrono::milliseconds(100);
constexpr int kCloseWaitPasses = 99;
// From this pass on the job is stopped again each pass, in case it lent itself a run
// for its tidying up meanwhile.
constexpr int kCloseWaitReclearPass = 11;
// From this pass on the job is given up on: the rest of the wait is for its thread to
// notice, which takes one poll of whatever it waits in.
constexpr int kCloseWaitAbandonPass = 90;
// The interaction may be inside a machine exchange with a real time-out, so the wait
// for it to end keeps its real length under a sped-up bridge clock; only its steps
// get shorter.
constexpr auto kCloseWaitLimit = kCloseWaitStep * kCloseWaitPasses;
constexpr auto kCloseWaitReclearAfter = kCloseWaitStep * (kCloseWaitReclearPass - 1);
constexpr auto kCloseWaitAbandonAfter = kCloseWaitStep * (kCloseWaitAbandonPass - 1);

std::atomic<InteractionManager*>& InstanceSlot() {
  static std::atomic<InteractionManager*> instance{nullptr};
  return instance;
}

// The interaction whose thread this is, so that the manager can tell its own
// interaction's posts from the main thread's.
thread_local IInteraction* tThreadInteraction = nullptr;

// The interaction threads still alive, with their jobs' stops. Interaction threads
// are detached, so this is how the end of the process learns that none is left.
struct LiveInteractionThreads {
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<std::shared_ptr<JobStop>> stops;
};

LiveInteractionThreads& LiveThreads() {
  // Never destroyed: the last thread signals it on its way out, when the process may
  // already be ending.
  static LiveInteractionThreads* const threads = new LiveInteractionThreads;
  return *threads;
}

void StartInteractionThread(IInteraction* interaction) {
  {
    std::lock_guard<std::mutex> lock(LiveThreads().mutex);
    LiveThreads().stops.push_back(interaction->Stop());
  }
  std::thread(InteractionThreadMain, interaction).detach();
}

// The host's requests that read, command or close the open device: while a job runs,
// they are its thread's to answer.
bool IsDeviceRequest(int methodAction) {
  switch (methodAction) {
    case nb::SET_OR_UPDATE_DEVICE_MA:
    case nb::ENUMERATE_MA:
    case nb::EXECUTE_COMMAND_MA:
    case nb::EXECUTE_RAW_COMMAND: return true;
    default: return false;
  }
}

// Statuses that still reach the host while the bridge is stopping.
bool PassesWhileStopped(int status) {
  return status == nb::riComplete || status == nb::riCloseInteractionSuccess ||
         status == nb::riInteractionClosedDueToStartingNewInteraction || status == nb::riMATCUTSetProgress;
}

}  // namespace

void InteractionThreadMain(IInteraction* interaction) {
  // The stop outlives the interaction, which deletes itself at the end of its run.
  const std::shared_ptr<JobStop> stop = interaction->Stop();
  SetThreadJobStop(stop);
  tThreadInteraction = interaction;
  interaction->SetIdleSleepAssertionId(PreventIdleSleep());
  try {
    interaction->RunInteraction();
  } catch (...) {
    // A run that throws never reached its Finish: report the text and finish for it.
    const std::string text = CaughtExceptionText();
    KELVO_LOG(BridgeLogName(), ERROR) << "interaction " << interaction->Code() << " ended with " << text;
    interaction->Message().set_status(nb::riError);
    interaction->Message().set_exception(text);
    interaction->SendUpdate();
    interaction->Finish();
  }
  tThreadInteraction = nullptr;
  SetThreadJobStop(nullptr);
  // The last thing this thread touches: once it is off the list, the process may end.
  LiveInteractionThreads& threads = LiveThreads();
  std::lock_guard<std::mutex> lock(threads.mutex);
  std::erase(threads.stops, stop);
  threads.ended.notify_all();
}

InteractionManager::InteractionManager() : mFactory(&CreateBuiltInInteraction) {}

InteractionManager::~InteractionManager() {
  if (IsInteractionRunning()) CloseWait();
}

InteractionManager* InteractionManager::Instance() { return InstanceSlot().load(); }

void InteractionManager::SetInstance(InteractionManager* manager) { InstanceSlot().store(manager); }

void InteractionManager::SetHostSend(HostSend send) {
  std::lock_guard<std::mutex> lock(mHostSendMutex);
  mHostSend = std::move(send);
}

void InteractionManager::SetInteractionFactory(InteractionFactory factory) { mFactory = std::move(factory); }

std::set<int> InteractionManager::FeatureFlags() const {
  std::lock_guard<std::mutex> lock(mFlagsMutex);
  return mFeatureFlags;
}

bool InteractionManager::HasFeatureFlag(int flag) const {
  std::lock_guard<std::mutex> lock(mFlagsMutex);
  return mFeatureFlags.count(flag) != 0;
}

bool InteractionManager::IsInteractionRunning() const {
  std::lock_guard<std::mutex> lock(mInteractionMutex);
  return mCurrent != nullptr;
}

void InteractionManager::SendToHost(const Envelope& envelope) {
  HostSend send;
  {
    std::lock_guard<std::mutex> lock(mHostSendMutex);
    send = mHostSend;
  }
  if (send) send(envelope);
}

int InteractionManager::OnInteractionUpdate(const Envelope& request) {
  Envelope copy = request;
  LogBridgeMessage(copy, true);
  if (!request.auth_data().settings8().empty()) StoreSessionKeySettings(request.auth_data().settings8());

  const bool wasRunning = IsBridgeRunning();
  if (HandleMethodAction(copy)) {
    RecoverFromFailedCommand(wasRunning);
    return 1;
  }

  int result = 1;
  bool isDirectStatus = false;
  try {
    isDirectStatus = HandleDirectStatus(copy, result);
  } catch (...) {
    AnswerFailedRequest(copy, CaughtExceptionText());
    RecoverFromFailedCommand(wasRunning);
    return 1;
  }
  if (isDirectStatus) {
    RecoverFromFailedCommand(wasRunning);
    return result;
  }

  try {
    return RouteInteractionUpdate(copy);
  } catch (...) {
    KELVO_LOG(BridgeLogName(), ERROR) << "InteractionManager::OnInteractionUpdate: " << CaughtExceptionText();
    Envelope reply;
    reply.set_status(nb::riError);
    reply.set_message("Exception caught in InteractionManager::OnInteractionUpdate");
    PostUpdate(reply);
    if (IsInteractionRunning()) CloseWait();
    return 1;
  }
}

int InteractionManager::RouteInteractionUpdate(Envelope& copy) {
  if (copy.handle().current_interaction() != 0) {
    if (!IsInteractionRunning()) {
      if (copy.status() == nb::riCloseInteraction) {
        Envelope reply;
        reply.set_status(nb::riCloseInteractionSuccess);
        PostUpdate(reply);
      }
      return 1;
    }
    if (copy.status() == nb::riCloseInteraction) {
      CloseWait();
      return 1;
    }
    std::lock_guard<std::mutex> lock(mInteractionMutex);
    if (mCurrent == nullptr) return 1;  // it ended meanwhile
    const bool repeatedToolInfo = copy.status() == nb::riToolInfoReceived && mCurrent->ToolInfoReceived();
    const bool repeatedMaterial = copy.status() == nb::riMaterialSelected &&
                                  copy.material_selected_payload().selected() == mCurrent->MaterialSelected();
    if (!repeatedToolInfo && !repeatedMaterial) mCurrent->QueueUpdate(copy);
    return 1;
  }
  return StartInteraction(copy);
}

int InteractionManager::StartInteraction(Envelope& copy) {
  // Every start request ends the job in progress first, one whose code names no
  // interaction (an empty envelope asks for interaction 0) too: the host that sent it
  // no longer counts on that job, and is then told the code is unknown.
  if (IsInteractionRunning()) {
    mClosingForNewInteraction = true;
    CloseWait();
  }
  mClosingForNewInteraction = false;
  std::unique_ptr<IInteraction> created = mFactory ? mFactory(copy.interaction()) : nullptr;
  if (!created) {
    KELVO_LOG(BridgeLogName(), ERROR) << "no interaction for code " << copy.interaction();
    PostErrorReply(nb::kInvalidJSON);
    return nb::kInvalidJSON;
  }

  // Vectors an earlier job left unsent must never be cut first by this one.
  DiscardPendingDrawVectors();

  // The start reply goes out before the interaction counts as running, while the
  // main thread may still read the device for it.
  SetBridgeRunning(true);
  const int result = created->SendStartReply(copy);
  IInteraction* interaction = created.release();
  {
    std::lock_guard<std::mutex> lock(mInteractionMutex);
    mCurrent = interaction;
  }
  StartInteractionThread(interaction);
  if (result < 0) {
    PostErrorReply(result);
    if (IsInteractionRunning()) CloseWait();
  }
  return result;
}

void InteractionManager::PostErrorReply(int result) {
  Envelope reply;
  reply.set_status(nb::riError);
  reply.set_bridge_error(static_cast<nb::PBBridgeError>(result));
  PostUpdate(reply);
}

void InteractionManager::CloseWait() {
  IInteraction* closing = nullptr;
  std::shared_ptr<JobStop> stop;
  int code = 0;
  {
    std::lock_guard<std::mutex> lock(mInteractionMutex);
    if (mCurrent == nullptr) return;
    closing = mCurrent;
    closing->NoteCloseRequested();
    stop = closing->Stop();
    code = closing->Code();
  }
  // Only the pointer is compared from here on: the interaction deletes itself once it
  // has removed itself. The job is given up on under the lock its removal decides
  // under, so the removal either tells the close itself or leaves that to the manager.
  stop->RequestStop();
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto waited = std::chrono::steady_clock::now() - start;
    {
      std::lock_guard<std::mutex> lock(mInteractionMutex);
      if (mCurrent != closing) break;
      if (waited >= kCloseWaitAbandonAfter) {
        stop->Abandon();
      } else if (waited >= kCloseWaitReclearAfter) {
        stop->RequestStop();
      }
      if (waited >= kCloseWaitLimit) break;
    }
    BridgePause(kCloseWaitStep);
  }
  if (stop->Abandoned()) GiveUpOnInteraction(closing, code);
  BridgePause(kCloseWaitStep);
}

void InteractionManager::GiveUpOnInteraction(IInteraction* interaction, int code) {
  std::vector<Envelope> handed;
  {
    std::lock_guard<std::mutex> lock(mInteractionMutex);
    if (mCurrent == interaction) mCurrent = nullptr;
    handed.swap(mHandedRequests);
  }
  // The given-up thread posts nothing more; its close is told here, as its removal
  // would have told it.
  KELVO_LOG(BridgeLogName(), WARNING) << "interaction " << code << " did not close in time";
  Envelope closed;
  closed.mutable_handle()->set_current_interaction(static_cast<nb::PBInteractionStatus>(code));
  if (mClosingForNewInteraction) {
    closed.set_status(nb::riInteractionClosedDueToStartingNewInteraction);
    PostUpdate(closed);
  }
  closed.set_status(nb::riCloseInteractionSuccess);
  PostUpdate(closed);
  RefuseRequests(handed);
}

bool InteractionManager::EndInteractionThreads() {
  LiveInteractionThreads& threads = LiveThreads();
  std::unique_lock<std::mutex> lock(threads.mutex);
  // Closed as the host would close them first, so that they tidy up and tell the host;
  // given up on like the close wait gives up.
  for (const std::shared_ptr<JobStop>& stop : threads.stops) stop->RequestStop();
  const auto start = std::chrono::steady_clock::now();
  while (!threads.stops.empty()) {
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= kCloseWaitLimit) return false;
    if (waited >= kCloseWaitAbandonAfter) {
      for (const std::shared_ptr<JobStop>& stop : threads.stops) stop->Abandon();
    }
    // A removed interaction runs the bridge again; the ones still ending must see it
    // stopped.
    SetBridgeRunningForAll(false);
    threads.ended.wait_for(lock, kCloseWaitStep);
  }
  return true;
}

bool InteractionManager::HandToRunningInteraction(const Envelope& request) {
  if (!IsDeviceRequest(request.method_action())) return false;
  if (tThreadInteraction != nullptr) return false;  // the interaction's own thread answers at once
  std::lock_guard<std::mutex> lock(mInteractionMutex);
  if (mCurrent == nullptr) return false;
  mHandedRequests.push_back(request);
  return true;
}

void InteractionManager::AnswerHandedRequests(IInteraction* interaction) {
  // A stopped job leaves them to its removal.
  if (!IsBridgeRunning()) return;
  for (;;) {
    std::vector<Envelope> handed;
    {
      std::lock_guard<std::mutex> lock(mInteractionMutex);
      if (mCurrent != interaction || mHandedRequests.empty()) return;
      handed.swap(mHandedRequests);
    }
    AnswerRequests(handed);
  }
}

void InteractionManager::AnswerRequests(std::vector<Envelope>& requests) {
  for (Envelope& request : requests) HandleMethodAction(request);
}

void InteractionManager::RefuseRequests(std::vector<Envelope>& requests) {
  // The host must hear that nothing was done, stopped bridge or not.
  for (Envelope& request : requests) {
    request.set_status(nb::riError);
    request.set_bridge_error(nb::kBridgeNotRunning);
    request.set_success(false);
    Deliver(request);
  }
}

void InteractionManager::RemoveInteraction(const Envelope& last, IInteraction* interaction) {
  AllowIdleSleep(interaction->IdleSleepAssertionId());
  Envelope closing = last;
  const std::shared_ptr<JobStop> stop = interaction->Stop();
  bool wasCurrent = false;
  bool abandoned = false;
  for (;;) {
    std::vector<Envelope> handed;
    {
      std::lock_guard<std::mutex> lock(mInteractionMutex);
      // A late removal after the close wait gave up must leave the new interaction be.
      wasCurrent = mCurrent == interaction;
      abandoned = stop->Abandoned();
      if (!wasCurrent) break;
      if (abandoned || mHandedRequests.empty()) {
        mCurrent = nullptr;
        break;
      }
      handed.swap(mHandedRequests);
    }
    // What the host handed to the job is answered before the job lets go of the
    // device: done when the job ended on its own, refused when it was stopped.
    if (IsBridgeRunning()) {
      AnswerRequests(handed);
    } else {
      RefuseRequests(handed);
    }
  }
  delete interaction;
  if (tThreadInteraction == interaction) tThreadInteraction = nullptr;
  // A given-up job's close is the manager's to tell, and it must not run the bridge.
  if (!wasCurrent || abandoned) return;
  SetBridgeRunningForAll(true);
  try {
    if (mClosingForNewInteraction) {
      closing.set_status(nb::riInteractionClosedDueToStartingNewInteraction);
      PostUpdate(closing);
    }
    closing.set_status(nb::riCloseInteractionSuccess);
    PostUpdate(closing);
  } catch (...) {
    KELVO_LOG(BridgeLogName(), ERROR) << "InteractionManager::RemoveInteraction(): exception sending close "
                                         "interaction update... "
                                      << CaughtExceptionText();
  }
}

int InteractionManager::PostUpdate(const Envelope& envelope) {
  Envelope copy = envelope;
  return PostUpdate(copy);
}

int InteractionManager::PostUpdate(Envelope& envelope) {
  if (!IsBridgeRunning() && !PassesWhileStopped(envelope.status())) return 1;
  return Deliver(envelope);
}

int InteractionManager::Deliver(Envelope& envelope) {
  // A job that was given up on speaks for nobody: the host has heard it closed.
  if (ThreadJobAbandoned()) return 1;
  {
    std::lock_guard<std::mutex> lock(mFlagsMutex);
    if (!mFeatureFlags.empty() && envelope.feature_flags_size() == 0) {
      for (const int flag : mFeatureFlags) envelope.add_feature_flags(static_cast<nb::PBFeatureFlag>(flag));
    }
  }
  envelope.set_plugin_version(kBridgeVersion);

  if (const std::shared_ptr<BrivexDevice> device = GetCurrentDevice()) {
    // While an interaction runs, only its own thread may read the device; everyone
    // else sends the record as that thread last saw it.
    const bool deviceIsOurs = tThreadInteraction != nullptr || !IsInteractionRunning();
    DeviceRecord record;
    if (deviceIsOurs && RefreshDeviceRecord(*device, record)) {
      *envelope.mutable_device() = record;
    } else if (!deviceIsOurs) {
      std::lock_guard<std::mutex> lock(mDeviceRecordMutex);
      *envelope.mutable_device() = mCachedDeviceRecord;
    }
  }

  envelope.set_reported_bridge_error(static_cast<nb::PBBridgeApiError>(LastMachineError()));
  if (envelope.handle().current_interaction() == 0) envelope.mutable_handle()->set_current_interaction(nb::riPing);

  const BridgeByteCounters& counters = ByteCounters();
  nb::PBProgress* progress = envelope.mutable_progress();
  progress->set_total_bytes_sent_since_open(static_cast<int64_t>(counters.requestBytes.load()));
  progress->set_total_bytes_received_since_open(static_cast<int64_t>(counters.replyBytes.load()));
  progress->set_total_bytes_sent_since_open_encrypted(static_cast<int64_t>(counters.writtenBytes.load()));
  progress->set_total_bytes_received_since_open_encrypted(static_cast<int64_t>(counters.askedBytes.load()));

  LogBridgeMessage(envelope, false);
  SendToHost(envelope);
  return 1;
}

bool InteractionManager::RefreshDeviceRecord(BrivexDevice& device, DeviceRecord& record) {
  if (device.Record().key().empty()) return false;
  std::lock_guard<std::mutex> lock(mDeviceRecordMutex);
  // A Bluetooth module reports the machine behind it once it knows which that is.
  const std::shared_ptr<BrivexDevice> inner = IdentifiedInnerDevice(device);
  DeviceRecord& reported = inner ? inner->Record() : device.Record();
  // Heat presses and unit devices answer with their type's fixed serial when they have
  // none that fits; a cutting machine's serial is left as its last read gave it.
  const BrivexDevice& reporting = inner ? *inner : device;
  if (reporting.IsHeatPress() || reporting.IsUnitDevice()) {
    std::string serial = reported.serial();
    NormalizeSerialForMachineType(reporting.MachineType(), reported.refresh_type(), serial);
    reported.set_serial(serial);
  }
  const int32_t lastError = LastMachineError();
  reported.mutable_machine_status()->set_bridge_error(lastError);
  reported.mutable_machine_status()->set_bridge_error_enum(static_cast<nb::PBBridgeApiError>(lastError));
  mCachedDeviceRecord = reported;
  record = mCachedDeviceRecord;
  return true;
}

bool InteractionManager::GetOpenDeviceRecord(DeviceRecord& record) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return false;
  if (!IsInteractionRunning()) return RefreshDeviceRecord(*device, record);
  std::lock_guard<std::mutex> lock(mDeviceRecordMutex);
  record = mCachedDeviceRecord;
  return true;
}
