// The cut calibration (400) of the print-then-cut workflow: measures how far the cuts
// land from where the machine's registration-mark sensor says they should, and corrects
// the two persistent values that hold the blade-to-sensor offset (101 and 102).
//
// The user loads the printed calibration page; the job finds its registration mark,
// cuts a test square, cuts a pattern of 21 vertical and 21 horizontal lines with graded
// spacing, takes the host's choice of the best line in each direction, corrects the
// offsets in the machine's working memory, cuts a confirmation rectangle with them and
// commits them once the host confirms it. A test square or confirmation reported bad
// ends with the mat unloaded and a request to start again (418), nothing committed.
//
// The mark is found by a scan handed in at construction: the program's is
// LocateFiducial; tests give one of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "interaction/IInteraction.h"
#include "util/GeometryValues.h"

class BrivexDevice;

using FiducialScan = std::function<int(NativeModel::Bridge::PBMatFiducialData& mark,
                                       const NativeModel::PBSize& materialSize, IInteraction* interaction)>;

class CutCalibrationInteraction : public IInteraction {
 public:
  explicit CutCalibrationInteraction(FiducialScan scan);
  CutCalibrationInteraction();

  void RunInteraction() override;
  bool OnInteractionUpdate(const Envelope& update) override;

  // The steps of the run, each a PBBridgeError value.
  int WaitForCalibrationMat();
  // Tells the host the default mark and waits for its own description; always 1.
  int RequestFiducialData();
  int FindFiducialAndBuildTestCut(_MATRIXDOUBLE& fiducialTransform, std::string& testPath);
  int CutTestSquare(const std::string& testPath);
  int CutCalibrationPattern(const _MATRIXDOUBLE& fiducialTransform);
  // The host's choice into corrections (inches) written to 101 and 102, uncommitted;
  // -12 and nothing written for a choice outside the pattern.
  int ApplyCalibrationChoice(double& dx, double& dy);
  int CutConfirmationAndCommit(double dx, double dy, const _MATRIXDOUBLE& fiducialTransform);

  const NativeModel::Bridge::PBCalibrationImage& Calibration() const { return mCalibration; }

 private:
  // Converts and sends one path, waiting out a pause; then one 100 ms cycle.
  int SendPath(BrivexDevice& device, const std::string& path);
  // Begin draw, the path, end draw, the machine check, the carriage parked and
  // `cutStatus` sent: the common part of the pattern and the confirmation.
  int CutAndPark(const std::string& path, uint8_t drawMode, int cutStatus);
  int CheckMachineReadyThroughPauses();
  // Waits for the host's answer while the mat stays in: -23 once it is taken out.
  int AwaitHostAnswer(const bool& answered);
  // Asks the user to unload the mat, then the host to start again.
  int AskForRestart(int result);
  void ReportFailure(int result);
  bool MatLoaded() const;

  FiducialScan mScan;
  NativeModel::Bridge::PBCalibrationImage mCalibration;
  bool mFiducialDataReceived = false;
  bool mTestCutResultReceived = false;
  bool mCalibrationCutResultReceived = false;
  bool mConfirmationCutResultReceived = false;
  bool mSkipToConfirmationCut = false;
  // 101 and 102 as they were before the correction, for the host's report.
  std::optional<uint32_t> mBladeToSensorXBefore;
  std::optional<uint32_t> mBladeToSensorYBefore;
  NativeModel::Bridge::PBDrawVectors mDrawVectors;
};
