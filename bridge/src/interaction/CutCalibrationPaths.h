// The shapes the cut calibration cuts on its printed calibration page, as SVG path
// texts in points before the registration mark's transform places them: the test
// square, the pattern of 21 vertical and 21 horizontal lines whose spacing grows by a
// small step from the centre outwards, and the confirmation rectangle. Also the
// correction the user's choice of line in the pattern stands for.
#pragma once

#include <optional>
#include <string>

// The test square, placed on the page by a translation (TestSquareOffsetX/Y, points).
inline constexpr char kTestSquarePath[] = "M 0 36 L 0 72 L 72 72 L 72 0 L 0 0 Z";
inline constexpr double kTestSquareOffsetX = 127.4175;
inline constexpr double kTestSquareOffsetY = 286.5285;

// The step between neighbouring pattern lines beyond their 21-point pitch, in points:
// a finer step once the test square came out well.
double CalibrationLineStep(bool testCutOk);

// The 21 vertical lines ("M x 25.5825 V 79.5825" each, left to right, nothing between
// them) followed by the 21 horizontal lines (" M 352.4175 y H 406.4175" each, top to
// bottom); the centre lines are at x 216 and y 322.5825.
std::string CalibrationPatternPath(bool testCutOk);

// The rectangle cut with the corrected offsets.
std::string ConfirmationRectanglePath();

// The correction in inches that the user's best column (1 to 21, 11 the centre line)
// and row ("A" to "U" by its first letter, "K" the centre line) stand for; none for a
// choice outside the pattern.
struct CalibrationCorrection {
  double dx = 0.0;
  double dy = 0.0;
};
std::optional<CalibrationCorrection> CorrectionForChoice(int column, const std::string& row, bool testCutOk);
