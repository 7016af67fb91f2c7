// The customer theta calibration (2800): finds the angular zero of the rotating blade
// with the customer's own material. The host drives it step by step: it asks for a
// backlash measurement, reference lines, rows of test plunges at a series of trial
// theta values, a verification row at the chosen value and a commit; the job reports
// 2800 when it is ready for the next step and ends when a step fails or the host
// closes it.
//
// The trial and chosen values live in the machine's persistent value 171 (theta home,
// radians as a 32-bit float). The trial rows put the value they found back whichever
// way they end; only the verification row leaves a new value, and only the commit step
// makes it permanent.
//
// Positions are inches on the mat; path texts are points (inches times 72).
#pragma once

#include <cstdint>
#include <string>

#include "NativeModel.CustomerTheta.pb.h"
#include "interaction/IInteraction.h"

class BrivexDevice;

class CustomerThetaCalibrationInteraction : public IInteraction {
 public:
  static constexpr uint16_t kThetaHomeIndex = 171;
  // PrepareThetaCut's modes: 1 the rolling blade's plunges, 2 reference lines with the
  // drag knife, 4 reference lines drawn with a pen.
  static constexpr int kPlungeMode = 1;
  static constexpr int kDragKnifeMode = 2;
  static constexpr int kPenMode = 4;

  CustomerThetaCalibrationInteraction();

  void RunInteraction() override;
  bool OnInteractionUpdate(const Envelope& update) override;

  // The steps; each a PBBridgeError code, -10 without a current device.
  int PrepareThetaCut(int mode);
  int CutThetaReferenceLines(int mode);
  int CutThetaPlungeRows();
  int CutThetaVerifyRow();
  int CutPlungeRow(int count, bool straight, float x, float y, float spacing);

  // A line from (x1, y1) to (x2, y2), then a move to its end; inches in, points out.
  static std::string BuildStraightLinePath(double x1, double y1, double x2, double y2);
  // The trial value of row `row` (1 to `rows`) in degrees: the rows step evenly over the
  // span from the start offset to the end offset, the first at 0. A single row has no
  // span to step over and stays at 0.
  static float TrialDegrees(const NativeModel::Bridge::PBCustomerTheta& settings, int row);
  // Degrees as the machine keeps them in value 171: the bits of a float in radians.
  static uint32_t StoredRadians(float degrees);

  const NativeModel::Bridge::PBCustomerTheta& Settings() const { return mSettings; }

 private:
  int RunStep(int step);
  int ReferenceLineMode() const;
  // The rows and their outline, with value 171 holding each row's trial value.
  int CutTrialRows(float x);
  void ReportProgress(float fraction, float degrees);

  NativeModel::Bridge::PBCustomerTheta mSettings;
  int mRequestedStep;
  bool mRequestReceived = false;
  NativeModel::Bridge::PBDrawVectors mVectors;
};
