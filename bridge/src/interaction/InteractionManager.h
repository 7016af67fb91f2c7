// The dispatcher of the device bridge: every host request passes
// OnInteractionUpdate, which answers method actions and direct statuses at once,
// queues updates for the running interaction, or starts a new interaction on its own
// detached thread (one at a time: a new one first closes the running one). Every
// message to the host, from any thread, passes PostUpdate.
//
// While an interaction runs, the open device is its thread's alone: the host's
// requests that read, command or close the device are handed to that thread, which
// answers them between its steps, and everyone else sees the device record as that
// thread last posted it. So the main thread never waits behind the job's exchanges and
// keeps reading requests, the host's close and stop among them.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "interaction/IInteraction.h"
#include "interaction/InteractionFactory.h"

class BrivexDevice;

class InteractionManager {
 public:
  using Envelope = NativeModel::Bridge::PBCommonBridge;
  using DeviceRecord = NativeModel::Bridge::PBBrivexDeviceSerialized;
  using HostSend = std::function<void(const Envelope&)>;

  InteractionManager();
  // Closes a running interaction first (the close wait).
  ~InteractionManager();
  InteractionManager(const InteractionManager&) = delete;
  InteractionManager& operator=(const InteractionManager&) = delete;

  // The process's manager, or null before the bridge set-up made one.
  static InteractionManager* Instance();
  static void SetInstance(InteractionManager* manager);

  void SetHostSend(HostSend send);
  void SetInteractionFactory(InteractionFactory factory);

  // Dispatches one host request; returns a PBBridgeError value.
  int OnInteractionUpdate(const Envelope& request);
  // True when `method_action` is one the manager acts on; the reply, if any, has been
  // posted. A method action that throws is answered with riError and its text.
  bool HandleMethodAction(Envelope& envelope);
  // Stamps the common fields into `envelope` and sends it; always 1.
  int PostUpdate(Envelope& envelope);
  int PostUpdate(const Envelope& envelope);
  // On the interaction's own thread, at the end of its run: posts its last messages
  // and deletes it.
  void RemoveInteraction(const Envelope& last, IInteraction* interaction);

  bool RefreshDeviceRecord(BrivexDevice& device, DeviceRecord& record);
  bool GetOpenDeviceRecord(DeviceRecord& record);

  // The feature flags of the last riSetFeatureFlags, ascending.
  std::set<int> FeatureFlags() const;
  bool HasFeatureFlag(int flag) const;
  bool IsInteractionRunning() const;

  // On the running interaction's thread, between its steps: answers the host's device
  // requests handed to it.
  void AnswerHandedRequests(IInteraction* interaction);

  // For the end of the process: stops every interaction still running and waits up to
  // about ten seconds for their threads to end, giving up on the ones left near the end
  // of that, as the close wait does. False when one did not end: the process must then
  // end without tearing down what that thread may still reach.
  static bool EndInteractionThreads();

 private:
  // Direct statuses; true when the status was one of them and `result` is set.
  bool HandleDirectStatus(Envelope& copy, int& result);
  void HandleMethodActionUnguarded(Envelope& copy, bool& handled);
  // Answers a method action or direct status that threw: riError with the text.
  void AnswerFailedRequest(Envelope& copy, const std::string& text);
  // True when a command of the request the manager served failed for good: the
  // channel then stopped the bridge, which was running when the request came.
  static bool StoppedByFailedCommand(bool wasRunning);
  // Posts the answer to a request the manager served; after a command that failed for
  // good, as that failure (riError, kDeviceTimeout), and the bridge runs again for the
  // host's next request unless an interaction is winding down.
  void PostRequestAnswer(Envelope& copy, bool wasRunning);
  // After such a request: the bridge runs again when no interaction is left to stop.
  void RecoverFromFailedCommand(bool wasRunning);
  int RouteInteractionUpdate(Envelope& copy);
  int StartInteraction(Envelope& copy);
  void SimulateButton(const Envelope& copy, int button);
  // Queues to the running interaction; false when none runs.
  bool QueueToRunningInteraction(const Envelope& update);
  // A device request from the main thread while an interaction runs: handed to the
  // interaction's thread (true), or false when none runs and the caller answers it.
  bool HandToRunningInteraction(const Envelope& request);
  void AnswerRequests(std::vector<Envelope>& requests);
  // Handed requests the job was stopped before it answered: riError, -41, not done.
  void RefuseRequests(std::vector<Envelope>& requests);
  void PostErrorReply(int result);
  // Stops the running interaction and waits (up to about ten seconds) for it to remove
  // itself. One that does not is given up on: it can no longer run, post or set the
  // running flag, and the manager posts its close and refuses what was handed to it.
  void CloseWait();
  void GiveUpOnInteraction(IInteraction* interaction, int code);
  void SendToHost(const Envelope& envelope);
  // PostUpdate's stamping and sending, whether or not the bridge runs.
  int Deliver(Envelope& envelope);

  mutable std::mutex mFlagsMutex;
  std::set<int> mFeatureFlags;

  // Guards the current interaction: the main thread queues to it under this lock and
  // the interaction's thread clears it under this lock before the object is deleted,
  // so the main thread never holds a pointer to a deleted interaction.
  mutable std::mutex mInteractionMutex;
  IInteraction* mCurrent = nullptr;
  // The device requests handed to the current interaction, oldest first.
  std::vector<Envelope> mHandedRequests;

  std::mutex mHostSendMutex;
  HostSend mHostSend;
  InteractionFactory mFactory;

  std::mutex mDeviceRecordMutex;
  DeviceRecord mCachedDeviceRecord;

  std::atomic<bool> mClosingForNewInteraction{false};
};
