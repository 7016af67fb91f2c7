// A job as the device layer and cut-path planning see it (RunningJob), for the tests of
// those layers: it keeps every message it sends, as the host would get it, holds the
// host's choices and the panel's flags the test sets, and answers its machine steps
// with `stepResult` without asking the machine. The interaction layer's jobs, whose
// machine steps are real, are tested with that layer.
#pragma once

#include <functional>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "device/RunningJob.h"

class RecordingJob : public RunningJob {
 public:
  RecordingJob() = default;
  ~RecordingJob() override = default;

  Envelope& Message() override { return mEnvelope; }
  const Envelope& Message() const override { return mEnvelope; }
  // Keeps the envelope with `status`, then clears its progress and error as a send does.
  int SendStatus(int status) override;
  int LastStatusSent() const override { return mLastStatus; }
  // Counts the calls and runs `onUpdates`, where a test acts as the host between polls.
  void ProcessQueuedUpdates() override;

  int RefreshInterfaceState(bool /*report*/) override { return stepResult; }
  int ClearButtonsAndRefresh() override { return stepResult; }
  int SetMachineState(int, int, int, int, int, bool) override { return stepResult; }
  int RefreshDeviceStatus(bool, bool, bool) override { return stepResult; }
  int ResolveMaterialLength(bool& /*changed*/) override { return stepResult; }
  int VerifyToolAtLocation(bool, int) override { return stepResult; }

  int ToolTypeAtLocation(int /*artType*/) const override { return NativeModel::DRAG_KNIFE_TT; }
  const NativeModel::Bridge::PBBridgeSelectedTools& SelectedTools() const override { return selectedTools; }
  bool ToolInfoReceived() const override { return toolInfoReceived; }
  bool MaterialSelected() const override { return materialSelected; }
  double MaterialWidth() const override { return materialWidth; }
  double MaterialLength() const override { return materialLength; }
  bool AbortRequested() const override { return abortRequested; }

  bool GoPressed() const override { return goPressed; }
  bool PausePressed() const override { return pausePressed; }
  void SetGoPressed(bool pressed) override { goPressed = pressed; }
  void SetPausePressed(bool pressed) override { pausePressed = pressed; }
  void SetCheckMaterial(bool check) override { checkMaterial = check; }
  void SetMaterialWidth(double inches) override { materialWidth = inches; }
  void SetToolVerified(bool verified) override { toolVerified = verified; }

  // What was sent, in order.
  const std::vector<Envelope>& Sent() const { return mSent; }
  std::vector<int> SentStatuses() const;

  // The host's choices and the flags, as a job of the interaction layer starts them.
  NativeModel::Bridge::PBBridgeSelectedTools selectedTools;
  bool toolInfoReceived = false;
  bool materialSelected = false;
  double materialWidth = 12.0;
  double materialLength = 12.0;
  bool abortRequested = false;
  bool goPressed = false;
  bool pausePressed = false;
  bool checkMaterial = true;
  bool toolVerified = false;
  int stepResult = NativeModel::Bridge::kSuccess;
  int updatesTaken = 0;
  std::function<void()> onUpdates;

 private:
  Envelope mEnvelope;
  int mLastStatus = 0;
  std::vector<Envelope> mSent;
};
