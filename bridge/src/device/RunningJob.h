// What the device layer (material loads, behaviours, motion waits, the theta backlash
// measurement) and cut-path planning's draw-vector sender need of the job that runs
// them: its outgoing envelope and status sends, the host's updates taken between polls,
// the machine steps it is built from, and the flags the host and the panel set. The
// interaction layer's jobs implement it, so the layers below never see a job's type.
//
// Every step returns a PBBridgeError value (1 success). Only the job's own thread calls
// these, except the flags the interaction layer reads across threads.
#pragma once

#include "NativeModel.Bridge.pb.h"

class RunningJob {
 public:
  using Envelope = NativeModel::Bridge::PBCommonBridge;

  // The message every status goes out in; what a step puts there travels with the next
  // send.
  virtual Envelope& Message() = 0;
  virtual const Envelope& Message() const = 0;
  // Posts the envelope with `status`; 0 when the post failed, else 1.
  virtual int SendStatus(int status) = 0;
  virtual int LastStatusSent() const = 0;
  // Hands the host's queued updates to the job; every waiting loop calls it once per
  // cycle.
  virtual void ProcessQueuedUpdates() = 0;

  // --- Machine steps ---
  virtual int RefreshInterfaceState(bool report) = 0;
  virtual int ClearButtonsAndRefresh() = 0;
  // The five lights (0 off, 1 on, 2 flashing, 255 unchanged).
  virtual int SetMachineState(int power, int mat, int go, int pause, int fifth, bool force) = 0;
  virtual int RefreshDeviceStatus(bool checkChange, bool waitForLoad, bool reportLoaded) = 0;
  virtual int ResolveMaterialLength(bool& changed) = 0;
  // Has the user mount the host's tool for the art type (see the job's tool steps).
  virtual int VerifyToolAtLocation(bool report, int artType) = 0;

  // --- The host's choices ---
  // The tool type the host assigned to an art type; 2 (drag knife) when none.
  virtual int ToolTypeAtLocation(int artType) const = 0;
  virtual const NativeModel::Bridge::PBBridgeSelectedTools& SelectedTools() const = 0;
  virtual bool ToolInfoReceived() const = 0;
  virtual bool MaterialSelected() const = 0;
  virtual double MaterialWidth() const = 0;
  virtual double MaterialLength() const = 0;
  // Set when the host aborted the job; waiting loops end on it.
  virtual bool AbortRequested() const = 0;

  // --- The panel's buttons and the flags a load changes ---
  virtual bool GoPressed() const = 0;
  virtual bool PausePressed() const = 0;
  // A feed the loads paused, resumed or restarted takes the panel's go and pause anew.
  virtual void SetGoPressed(bool pressed) = 0;
  virtual void SetPausePressed(bool pressed) = 0;
  // Cleared once a load has the material in motion, so no status read measures it again.
  virtual void SetCheckMaterial(bool check) = 0;
  // A load on a mat cuts the mat's width, whatever the host chose.
  virtual void SetMaterialWidth(double inches) = 0;
  virtual void SetToolVerified(bool verified) = 0;

 protected:
  RunningJob() = default;
  virtual ~RunningJob() = default;
  RunningJob(const RunningJob&) = delete;
  RunningJob& operator=(const RunningJob&) = delete;
};
