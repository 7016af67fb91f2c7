// The theta-bias calibration (2300): the machine's rotating tool turns a little ahead
// of or behind where it is told, and a stored bias per mode corrects it. The host asks
// again and again for one of three actions: cut rows of small circles, each row with a
// trial bias, so that the user can pick the best; cut one row with the stored bias to
// check it; or store and commit the chosen bias. The job reports the stored values
// before each question and runs until the host closes it or a step fails.
//
// Trial biases reach the machine's working memory only while their row is cut: the
// value stored before the pattern is written back afterwards, also after a failed or
// stopped pattern, so that a later commit of any job cannot keep a trial value. Only
// the host's store action commits a bias.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "NativeModel.Force.pb.h"
#include "interaction/IInteraction.h"

class ThetaBiasCalibrationInteraction : public IInteraction {
 public:
  ThetaBiasCalibrationInteraction();

  void RunInteraction() override;
  bool OnInteractionUpdate(const Envelope& update) override;

  // The stored biases and circle diameters, into the envelope's theta_bias.
  int ReadThetaBiasValues();
  // Action 2301: y_steps rows of x_steps circles, row i cut with the bias
  // begin_value + i · (end_value − begin_value) / (y_steps − 1) degrees.
  int CutTrialPattern();
  // Action 2302: one row below the pattern with the stored bias.
  int CutVerificationRow();
  int CutCirclePaths(const std::vector<std::string>& paths, bool verify);

  // Writes a bias of `mode` (PBThetaBiasMode) in the unit the machine keeps it; a mode
  // without a stored bias writes nothing and answers 1.
  static int WriteThetaBias(int mode, float value);

 private:
  // Action 2303: the chosen bias, written and committed.
  int StoreSelectedBias();
  float CircleRadius() const;
  bool CircleTurnedOver(int column) const;
  // The stored bias of the current mode as the calibration handles it (degrees, or the
  // scale factor as stored).
  float CurrentBias() const;
  // Puts back the word the machine held before the trial pattern.
  int RestoreStoredBias();

  NativeModel::Bridge::PBThetaBias mSettings;
  int mRequestedAction = 0;
  float mCurrentTheta1 = 0.0f;
  float mCurrentTheta2 = 0.0f;
  float mCurrentTheta3 = 0.0f;
  float mCurrentCcw = 0.0f;
  float mDiameterTheta1 = 0.0f;
  float mDiameterTheta2 = 0.0f;
  float mDiameterTheta3 = 0.0f;
  float mDiameterCcw = 0.0f;
  // The words as read, by mode: restored exactly, since a trip through degrees and
  // back could change the last bit of a value nobody meant to change.
  std::array<uint32_t, 4> mStoredWords{};
  NativeModel::Bridge::PBDrawVectors mDrawVectors;
};
