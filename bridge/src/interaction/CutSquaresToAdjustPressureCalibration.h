// The pressure calibration by test cuts (2700): the machine cuts five overlapping
// 1.5-inch squares with the host's tool at 70, 85, 100, 115 and 130 percent of the
// tool's nominal pressure, reporting for each what it applied (2703), unloads the mat
// and asks the host which square cut best (2702). The encoder positions of that force
// accessory's whole stored pressure table are then scaled by the ratio between the
// chosen square's counts and the nominal square's, written and committed.
#pragma once

#include <string>

#include "interaction/IInteraction.h"

class CutSquaresToAdjustPressureCalibration : public IInteraction {
 public:
  static constexpr int kSquareCount = 5;
  // The third square is cut at the nominal pressure.
  static constexpr int kNominalSquare = 2;

  CutSquaresToAdjustPressureCalibration();

  void RunInteraction() override;
  bool OnInteractionUpdate(const Envelope& update) override;

  // The pressure square `square` (0 to 4) is cut with, around the nominal pressure.
  static int SquarePressure(int nominal, int square);
  // The path of square `square`: 108 points wide, 9 points right of the mat's edge and
  // 9 points lower than the square before it.
  static std::string SquarePath(int square);

 private:
  int Run();
  // Waits for the host's answer that sets `flag`.
  void WaitForHost(int status, bool& flag);
  // Cuts the five squares with the tool of the highest art type the host gave.
  int CutSquares();
  // Scales the table by the host's choice.
  int ApplyChosenSquare();

  bool mSettingsReceived = false;
  bool mResultReceived = false;
  NativeModel::Bridge::PBDrawVectors mVectors;
};
