// The base of every long-running job of the bridge (firmware update, pairing,
// cleaning, calibrations, mat cut, opening a device): created by the interaction
// manager for a host's start request, run on a detached thread of its own, fed with
// the host's further updates through a queue, and removed by the manager when its run
// ends.
//
// The device layer and cut-path planning see a job as its RunningJob only.
//
// Besides that frame it holds what every interaction shares: one outgoing envelope
// that every status message is sent from, the host's session settings and tools, the
// flags the host's updates set, and the steps the interactions are built from (member
// functions, one file per group):
//   IInteraction.cpp              start reply, sends, the update queue, finishing
//   InteractionUpdates.cpp        the updates every interaction understands, the
//                                 session settings, the host's tool information
//   InteractionMachineSteps.cpp   interface, status, lights, material, unloading
//   InteractionConnection.cpp     listing, selecting, opening and checking a device
//   InteractionFirmwareValues.cpp the firmware values of the machine's memory
//   InteractionBootloader.cpp     reconnecting for a firmware update, the reboot
//   InteractionWaits.cpp          the waits for the user, a paused cut, the carriage
//   InteractionToolSteps.cpp      asking for the host's tools, checking the mounted one
//
// Every step returns a PBBridgeError value (1 success) and passes the first failure
// up unchanged; each polls the bridge's running flag (with the job's own stop) and
// winds down when it clears.
// Only the interaction's own thread touches its members, except the update queue
// (the manager appends from the main thread) and the flags the manager reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "base/BridgeRunning.h"
#include "device/RunningJob.h"

class IInteraction : public RunningJob {
 public:
  using DeviceRecord = NativeModel::Bridge::PBBrivexDeviceSerialized;

  explicit IInteraction(int interactionCode);
  virtual ~IInteraction();
  IInteraction(const IInteraction&) = delete;
  IInteraction& operator=(const IInteraction&) = delete;

  // The body of the interaction, on its own thread. Every implementation ends with
  // Finish(), after which nothing of the object may be touched.
  virtual void RunInteraction() = 0;
  // One host update addressed to the running interaction, on the interaction's
  // thread; true when it was handled. The base understands the common updates only.
  virtual bool OnInteractionUpdate(const Envelope& update);

  // --- Frame ---
  // Called by the manager before the thread starts: takes the request as the
  // interaction's envelope, names the interaction in its handle, reports
  // riStartSuccess and returns 1.
  int SendStartReply(const Envelope& request);
  // Posts the envelope as it stands; message_progress and bridge_error travel in this
  // message only (they stay set when the post failed, so they go out with the next).
  // Returns 0 when the post failed (logged), else 1.
  int SendUpdate();
  int SendStatus(int status) override;
  // Main thread: queues a copy of a host update.
  void QueueUpdate(const Envelope& update);
  // Interaction thread: hands the queued updates over, newest first, then pumps the
  // run loop once. Every waiting loop calls it once per cycle.
  void ProcessQueuedUpdates() override;
  // Hands the interaction to the manager for removal: the manager releases the idle
  // assertion, posts the last messages and deletes the interaction.
  void Finish();

  // --- Host updates and settings (InteractionUpdates.cpp) ---
  // The updates every interaction understands; `handled` false for any other status.
  // Returns a PBBridgeError value (1 unless the update ran a failing machine step).
  int HandleCommonUpdate(const Envelope& update, bool& handled);
  // Decodes the start request's settings (firmware table, firmware base path, key
  // material) and blanks them in the envelope, so no later message carries them.
  void TakeSessionSettings();
  // The host's tool information: tools by art type, detection option, knife-blade
  // flag, custom tool and speed settings, stored pressures, spin overrides.
  void ApplyToolInfo(const Envelope& update);
  // The tool type the host assigned to an art type; 2 (drag knife) when none.
  int ToolTypeAtLocation(int artType) const override;
  // Presses button 1 (load), 2 (go) or 3 (pause) on the machine and notes go and
  // pause; returns the button.
  int PressSimulatedButton(int& button);
  // Closes every device; with `report`, 107 or 108 tells the host how it went.
  int CloseDevices(bool report);

  // --- Machine steps (InteractionMachineSteps.cpp) ---
  int RefreshInterfaceState(bool report) override;
  int ClearButtonsAndRefresh() override;
  // The five lights (0 off, 1 on, 2 flashing, 255 unchanged).
  int SetMachineState(int power, int mat, int go, int pause, int fifth, bool force) override;
  int RefreshDeviceStatus(bool checkChange, bool waitForLoad, bool reportLoaded) override;
  int ResolveMaterialLength(bool& changed) override;
  int UnloadAndReport();
  int RunMaterialLoadBehavior();
  void WaitForCalibrationUpload(int& result);

  // --- Connection steps (InteractionConnection.cpp) ---
  // Lists the machines into the envelope's device_list and, when the set of keys
  // changed, reports 101, 102 or 103.
  int RefreshConnectedDevices(bool report);
  // Opens the device the host selected, listing and waiting for a selection first
  // when none is open; repeats until a device stays open or the bridge stops.
  int ConnectSelectedDevice();
  // 104, the open with its checks and questions, then 105 and 114 or 106.
  int OpenSelectedDevice(const std::string& name, bool silent);
  int OpenDevice(const std::string& name) { return OpenSelectedDevice(name, false); }
  // Firmware against the host's table, status, interface, firmware version, serial;
  // true when `result` is 1 afterwards.
  bool CheckOpenedDevice(int& result);
  int AskHeatPressTemperature();
  int QueryMachineSummary(const DeviceRecord& record);

  // --- Firmware values (InteractionFirmwareValues.cpp) ---
  // Reads every persistent value into the device's firmware values (unless its serial
  // parts are already there) with 1204 progress, then reports them with 1203.
  int UploadFirmwareValues();
  // Reads only the offsets the calibrations use.
  int ReadOffsetValues();

  // --- Into the bootloader (InteractionBootloader.cpp) ---
  // Lists until the host selects a machine, opens it quietly (an old firmware, missing
  // firmware values or material settings do not matter here) and reboots it.
  int ReconnectForFirmware();
  // With `result` 1: 505, the module repair, the reboot, 506, the machine found again
  // in its bootloader, then 521; otherwise status 0 with `result`.
  int RebootDeviceToBootloader(int result);

  // --- Waits for the user at the machine (InteractionWaits.cpp) ---
  // Each polls the machine every 100 ms, takes the host's updates between polls, ends
  // with 1 as soon as the host closes the job, and gives -45 when the machine raised
  // its error flag meanwhile.
  // Go (or, on machines that sense the material, a loaded mat): 115 once, then 124 and
  // 117; -23 when the mat is taken out meanwhile.
  int WaitForDeviceReady();
  // Go while the mat stays in; ends with 1 at once when the mat comes out or waiting is
  // off. `goPressed` tells whether the wait ended with a go.
  int WaitForGoWhileLoaded(bool& goPressed);
  int WaitForUnloadOrGo(bool report);
  int WaitForUnload(bool report);
  // The go button as the machine's panel shows it, or the mat taken out.
  int WaitForGoButton(bool& go);
  // A cut the user paused: waits for the resume (and sends `rest` again), an abort, or a
  // request to present the carriage.
  int HandleDevicePause(NativeModel::Bridge::PBDrawVectors& rest);
  // After a pause for a tool change: once resumed, the tool settings of `artType` for the
  // material size (`pressureOverride` and `pressure` as the tool step gives them) and a
  // new drawing session.
  int ResumeDrawingForTool(int artType, int pressureOverride, int pressure, const NativeModel::PBSize& size);
  // Moves the carriage to the user; a missing x is the machine's front position, a
  // missing y the carriage's current one (0 on machines that cannot tell).
  int PresentCarriage(std::optional<double> x, std::optional<double> y);
  // --- Tool steps (InteractionToolSteps.cpp) ---
  void SendDetectingTool();
  // Sends 135 and waits until the host's tools (136) arrive; 1 at once when 135 was
  // the last status sent, so the host is asked only once in a row.
  int SendToolArrayAndWait();
  // Checks the mounted tool against the host's tool for the art type and has the user
  // change it until they match (715, then the wait for Go), measuring the theta
  // backlash afterwards when asked: 1, -10 without a device, -23 without a mat or when
  // the tool could not be brought to the expected one, or a failing step's result.
  int VerifyToolAtLocation(bool report, int artType) override;

  // --- State the manager, the device layer and the tests read ---
  int Code() const { return mCode; }
  Envelope& Message() override { return mEnvelope; }
  const Envelope& Message() const override { return mEnvelope; }
  int LastStatusSent() const override { return mLastStatus; }
  uint32_t IdleSleepAssertionId() const { return mIdleSleepAssertionId; }
  void SetIdleSleepAssertionId(uint32_t id) { mIdleSleepAssertionId = id; }
  // Set when the host aborted the job; waiting loops of the device layer end on it.
  bool AbortRequested() const override { return mAbortRequested; }
  void SetAbortRequested(bool requested) { mAbortRequested = requested; }
  bool AbortByHost() const { return mAbortByHost; }
  // The job's own stop, which its thread reads together with the bridge's running
  // flag; the manager closes the job, or gives up on it, through it.
  const std::shared_ptr<JobStop>& Stop() const { return mStop; }
  // Set by the manager as it closes the interaction (the host's close, a new start, an
  // error reply), before it stops it: a stop without it came from the bridge itself, a
  // command that failed for good among them.
  void NoteCloseRequested() { mCloseRequested = true; }
  bool CloseRequested() const { return mCloseRequested; }
  // What the manager asks before queueing repeated updates.
  bool ToolInfoReceived() const override { return mToolInfoReceived; }
  bool MaterialSelected() const override { return mMaterialSelected; }

  bool GoPressed() const override { return mGoPressed; }
  bool PausePressed() const override { return mPausePressed; }
  bool PresentCarriageRequested() const { return mPresentCarriage; }
  bool ToolVerified() const { return mToolVerified; }
  void SetToolVerified(bool verified) override { mToolVerified = verified; }
  // Whether a tool the user changed during the tool check gets its theta backlash
  // measured before the check passes.
  bool ThetaCalibrationRequested() const { return mThetaCalibrationRequested; }
  void SetThetaCalibrationRequested(bool requested) { mThetaCalibrationRequested = requested; }
  bool WaitingEnabled() const { return mWaitingEnabled; }
  void SetWaitingEnabled(bool enabled) { mWaitingEnabled = enabled; }
  bool CheckMaterial() const { return mCheckMaterial; }
  int BladeDetectOption() const { return mBladeDetectOption; }
  bool KnifeBlade() const { return mKnifeBlade; }
  int SpinRevolutions() const { return mSpinRevolutions; }
  int64_t SpinSeconds() const { return mSpinSeconds; }
  const NativeModel::Bridge::PBBridgeSelectedTools& SelectedTools() const override { return mSelectedTools; }
  const std::map<int, int>& ToolTypesByArtType() const { return mToolTypeByArtType; }
  const std::map<int, NativeModel::PBTool>& ToolsByArtType() const { return mToolsByArtType; }
  double MaterialWidth() const override { return mMaterialWidth; }
  double MaterialLength() const override { return mMaterialLength; }
  void SetMaterialLength(double inches) { mMaterialLength = inches; }
  // Set, in a mat cut (whichever code started it), when the machine was paused or
  // re-tooled and dropped what it had not cut, and cleared once the pause sent that
  // again. The mat cut clears it before each split and, when it is still set after the
  // split, sends again what the machine has not taken of it.
  bool ResendPending() const { return mResendPending; }
  void SetResendPending(bool pending) { mResendPending = pending; }
  const std::string& SelectedDeviceName() const { return mSelectedDeviceName; }
  bool DeviceSelected() const { return mDeviceSelected; }
  bool Reconnected() const { return mReconnected; }
  const NativeModel::PBUserSettings7& FirmwareTable() const { return mFirmwareTable; }
  const std::string& FirmwareBasePath() const { return mFirmwareBasePath; }
  // The host's path key; never logged or sent back.
  const std::vector<uint8_t>& KeyMaterial() const { return mKeyMaterial; }
  const std::string& HelloKeyResponse() const { return mHelloKeyResponse; }
  const std::string& KeyResponse() const { return mKeyResponse; }
  const std::string& ReportedDeviceKeys() const { return mReportedDeviceKeys; }

  // --- What the device layer's material loads change in the job ---
  // A feed the loads paused, resumed or restarted takes the panel's go and pause anew.
  void SetGoPressed(bool pressed) override { mGoPressed = pressed; }
  void SetPausePressed(bool pressed) override { mPausePressed = pressed; }
  // Cleared once a load has the material in motion, so no status read measures it again.
  void SetCheckMaterial(bool check) override { mCheckMaterial = check; }
  // A load on a mat cuts the mat's width, whatever the host chose.
  void SetMaterialWidth(double inches) override { mMaterialWidth = inches; }

 protected:
  void SetToolInfoReceived(bool received) { mToolInfoReceived = received; }
  void SetMaterialSelected(bool selected) { mMaterialSelected = selected; }
  void SetNegotiateSession(bool negotiate) { mNegotiateSession = negotiate; }
  void SetForceModuleUpdate(bool force) { mForceModuleUpdate = force; }
  bool ForceModuleUpdate() const { return mForceModuleUpdate; }
  void SetReconnected(bool reconnected) { mReconnected = reconnected; }
  void ClearDeviceSelected() { mDeviceSelected = false; }
  // The machine the next connection opens, as if the host had selected it.
  void SelectDevice(const std::string& name) {
    mSelectedDeviceName = name;
    mDeviceSelected = true;
  }
  void ClearSelectedDeviceName() { mSelectedDeviceName.clear(); }
  void SetFirmwareValuesPending(bool pending) { mFirmwareValuesPending = pending; }
  bool FirmwareValuesPending() const { return mFirmwareValuesPending; }
  // A failed firmware-value read: closes the devices and reports the read's own
  // failure with status 0.
  int ReportFirmwareValueFailure(int failure);
  // One cycle of every host wait: a 100 ms pause, then the queued updates.
  void PauseAndProcessUpdates();
  // The interface, then (when that worked) the machine status with its mat reports.
  int RefreshInterfaceAndStatus(bool report);
  // A calibration that cuts with one known tool replaces the host's tools by art type.
  void ReplaceToolTypesByArtType(std::map<int, int> toolTypes) { mToolTypeByArtType = std::move(toolTypes); }

  // What the mat cut changes of the host's settings and requests.
  NativeModel::Bridge::PBBridgeSelectedTools& MutableSelectedTools() { return mSelectedTools; }
  void ClearPresentCarriageRequest() { mPresentCarriage = false; }
  void SetAbortByHost(bool byHost) { mAbortByHost = byHost; }

 private:
  // A mat-cut job (700 or 725), which keeps the resend marker.
  bool IsMatCutJob() const;

  const int mCode;
  const std::shared_ptr<JobStop> mStop = std::make_shared<JobStop>();
  Envelope mEnvelope;
  int mLastStatus = 0;
  uint32_t mIdleSleepAssertionId = 0;

  // Flags the host's updates and the steps set.
  bool mNegotiateSession = true;
  bool mKnifeBlade = false;
  int mBladeDetectOption = 0;
  bool mMaterialMeasured = false;
  bool mFirmwareValuesPending = false;
  std::string mSelectedDeviceName;
  bool mDeviceSelected = false;
  bool mHostAnswered = false;
  bool mWaitingEnabled = false;
  double mMaterialWidth = 12.0;
  double mMaterialLength = 12.0;
  bool mCheckMaterial = false;
  bool mGoPressed = false;
  bool mPausePressed = false;
  bool mForceModuleUpdate = false;
  bool mReconnected = false;
  bool mPresentCarriage = false;
  bool mToolVerified = false;
  bool mThetaCalibrationRequested = false;
  bool mCalibrationUploaded = false;
  bool mResendPending = false;
  int mSpinRevolutions = 10;
  int64_t mSpinSeconds = 0;
  // Written on the interaction's thread, read by the manager or the device layer on
  // other threads.
  std::atomic<bool> mToolInfoReceived{false};
  std::atomic<bool> mMaterialSelected{false};
  std::atomic<bool> mAbortRequested{false};
  std::atomic<bool> mAbortByHost{false};
  std::atomic<bool> mCloseRequested{false};

  // The host's answers and settings.
  NativeModel::PBAnalyticMachineSummary mAnalyticSummary;
  NativeModel::Bridge::PBBridgeSelectedTools mSelectedTools;
  std::map<int, int> mToolTypeByArtType;
  std::map<int, NativeModel::PBTool> mToolsByArtType;
  std::vector<uint8_t> mKeyMaterial;
  std::string mFirmwareBasePath;
  NativeModel::PBUserSettings7 mFirmwareTable;
  // "DEFAULT" so that the first listing of an interaction is always reported.
  std::string mReportedDeviceKeys = "DEFAULT";
  std::string mHelloKeyResponse;
  std::string mKeyResponse;
  bool mHelloResponseReceived = false;
  bool mKeyResponseReceived = false;

  std::mutex mQueueMutex;
  std::vector<Envelope> mQueue;
};

// The entry of every interaction thread: takes the no-idle-sleep assertion and runs
// the interaction. An exception that escapes the run is reported to the host and
// the interaction finished in its place.
void InteractionThreadMain(IInteraction* interaction);

// Negotiates the current device's encrypted session, three tries a second apart; a
// device that never agrees is closed (-11). Bootloaders and unit devices need none.
int EnsureDeviceSession();
