// The mat-cut job (interactions 700 and 725; every reply carries 725): for every mat,
// or length of material without one, it waits for the load and the material choice,
// takes the host's paths, plans them and cuts them, then decides whether the job goes
// on with another mat, with the same plan again, or ends.
//
//   MatCutInteraction.cpp     the job loop, host updates, pauses and aborts, the end
//                             of a mat
//   MatCutPreparation.cpp     per mat: load, material, tools, paths, plan, resuming a
//                             kept plan
//   MatCutPathSteps.cpp       the classic cut, path after path: tool changes, tool
//                             settings, the splits, the tangential blade's recovery
//   MatCutProgress.cpp        progress reports and the cut-time estimate
//   MatCutWalkAway.cpp        the walk-away cut: the plan grouped, every tool step
//                             first, then the vectors into the machine's own memory
//   MatCutPositions.cpp       where the carriage ends without a mat, the material size
//                             the paths need
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "NativeModel.Bridge.pb.h"
#include "base/Stopwatch.h"
#include "cutpath/ToolMaps.h"
#include "interaction/IInteraction.h"

class MatCutInteractionV2 : public IInteraction {
 public:
  using PathData = NativeModel::Bridge::PBMatPathData;

  MatCutInteractionV2();

  void RunInteraction() override;
  bool OnInteractionUpdate(const Envelope& update) override;

  // Per mat.
  int PrepareMat(bool resume);
  int WaitForMatLoad(bool& planGiven);
  int WaitForMaterialSelected();
  int ReceivePathData();
  int ResumeFromExecutionPlan(bool resume);

  // The classic cut and its per-path steps.
  int RunClassicCut();
  int CutMatPath(PathData& path, const PathData* previous, bool& allSent);
  int ChangeAccessoryIfNeeded(const PathData& path, const PathData* previous);
  int ApplyPathToolSettings(PathData& path);
  int CutPathSplits(PathData& path, const PathData* previous);
  void AccumulateCutMetrics(const PathData& path, bool starting);
  void ReportCutProgress(PathData& path, const PathData* previous, int64_t sentIncrement);
  int SpinToolIfDue(const PathData& path);

  // The walk-away cut.
  int RunPlanBasedCut();
  int GroupPlanPaths();

  // Waits for the user while the machine is paused, reacts to a mat taken out and to
  // the host's abort; works on `result` in place. A pause resumed sends `rest` again
  // from its first vector the machine did not take.
  void ResolvePauseAndAbort(int& result, NativeModel::Bridge::PBDrawVectors* rest = nullptr);
  int DecideNextMat(bool& resume, bool& again);
  void FinishMatlessCut(int& result);

  const MountedToolMap& InstalledTools() const { return mInstalledTools; }
  const Stopwatch& CutStopwatch() const { return mCutStopwatch; }

 private:
  // The tool settings of a line type for the material size, through the device.
  int ApplyToolSettingsForPath(int lineType, bool useCustomPressure, int customPressure,
                               const NativeModel::PBSize& materialSize);
  // Until the mat comes out or the user presses Go; the machine's interface state
  // records whether Go ended it.
  int WaitForUnloadOrGoPress();
  // The recovery after a tangential blade's motor error: the user's Go, then the path
  // again. -23 without Go.
  int RecoverTangentialBlade(PathData& path, const PathData* previous, bool& allSent, int result);
  // Feeds more material when the machine has not yet measured as far as the path reaches.
  int MeasureMaterialForPath(const PathData& path);
  void ForgetInstalledTools() { mInstalledTools.clear(); }
  // Remembers that a command failed for good: the machine's last error says so only
  // until the next status read clears it.
  void NoteFailedCommand();
  // Vectors of a split that the machine has not taken yet, sent again after a pause
  // or a tool check made it drop them (the resend marker).
  int ResendUntakenVectors(NativeModel::Bridge::PBDrawVectors& vectors);
  NativeModel::Bridge::PBMatPathData& PlanPaths() {
    return *Message().mutable_matcut_execution_plan()->mutable_mat_path_data();
  }

  bool mResumePartialPath = false;
  Stopwatch mCutStopwatch;
  bool mFirstPathAfterResume = false;
  bool mToolSettingsDirty = false;
  bool mRestartRequested = false;
  bool mRestartAnswered = false;
  bool mNegativePassPressure = false;
  bool mPathDataReceived = false;
  PathData mPathData;

  MountedToolMap mInstalledTools;
  bool mToolDetected = false;
  bool mSkipMatMeasure = false;
  bool mMatLengthPending = false;
  bool mHasFiducials = false;
  int64_t mLastSpinSeconds = 0;
  double mMatWidth = 12.0;
  double mMatHeight = 12.0;
  NativeModel::Bridge::PBDrawVectors mDrawVectors;
  // A command failed for good during the job: it cannot end complete.
  bool mCommandFailed = false;
  // The current mat's cut began and the mat was not reported cut to its end yet.
  bool mMatInProgress = false;
};

// Resets the first paths of the plan that still has unsent splits, going backwards,
// until at least `count` draw vectors are to be sent again: a machine that lost its
// place resumes a little before where it stopped.
void RewindPlanForResume(int count, NativeModel::Bridge::PBCommonBridge& envelope);

// A mat-cut job with the defaults of a fresh start request, for the steps that need one
// when no job runs (a material load started by the host on its own).
std::unique_ptr<MatCutInteractionV2> CreateDefaultMatCutInteraction();
