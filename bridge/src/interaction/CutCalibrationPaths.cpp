#include "interaction/CutCalibrationPaths.h"

#include "base/PointsPerInch.h"
#include "interaction/StreamNumberText.h"

namespace {

constexpr double kLinePitch = 21.0;
constexpr int kLinesEachSide = 10;
constexpr double kFineStep = 0.36;
// One step below the double nearest 0.92: the pattern's printed counterpart was laid
// out with this value, and the outermost lines must meet it to the last digit.
constexpr double kCoarseStep = 0.9199999999999999;

constexpr double kVerticalCentreX = 216.0;
constexpr double kVerticalTop = 25.5825;
constexpr double kVerticalBottom = 79.5825;
constexpr double kHorizontalCentreY = 322.5825;
constexpr double kHorizontalLeft = 352.4175;
constexpr double kHorizontalRight = 406.4175;

constexpr int kFirstColumn = 1;
constexpr int kCentreColumn = 11;
constexpr int kLastColumn = 21;
constexpr char kFirstRow = 'A';
constexpr char kCentreRow = 'K';
constexpr char kLastRow = 'U';

// The distance of the k-th line from the centre line: the steps are added one by one,
// as the printed page adds them, so that the sums round alike.
double DistanceFromCentre(int k, double step) {
  double distance = k * kLinePitch;
  for (int i = 0; i < k; ++i) distance += step;
  return distance;
}

std::string VerticalLine(double x) {
  return "M " + StreamNumberText(x) + " " + StreamNumberText(kVerticalTop) + " V " + StreamNumberText(kVerticalBottom);
}

std::string HorizontalLine(double y) {
  return " M " + StreamNumberText(kHorizontalLeft) + " " + StreamNumberText(y) + " H " +
         StreamNumberText(kHorizontalRight);
}

}  // namespace

double CalibrationLineStep(bool testCutOk) { return testCutOk ? kFineStep : kCoarseStep; }

std::string CalibrationPatternPath(bool testCutOk) {
  const double step = CalibrationLineStep(testCutOk);
  std::string vertical = VerticalLine(kVerticalCentreX);
  std::string horizontal = HorizontalLine(kHorizontalCentreY);
  for (int k = 1; k <= kLinesEachSide; ++k) {
    const double distance = DistanceFromCentre(k, step);
    vertical = VerticalLine(kVerticalCentreX - distance) + vertical + VerticalLine(kVerticalCentreX + distance);
    horizontal =
        HorizontalLine(kHorizontalCentreY - distance) + horizontal + HorizontalLine(kHorizontalCentreY + distance);
  }
  return vertical + horizontal;
}

std::string ConfirmationRectanglePath() {
  const std::string left = StreamNumberText(1.4175);
  const std::string top = StreamNumberText(106.5825);
  const std::string right = StreamNumberText(325.4175);
  const std::string bottom = StreamNumberText(538.5825);
  return "M " + left + " " + top + " L " + left + " " + bottom + " L " + right + " " + bottom + " L " + right + " " +
         top + " Z";
}

std::optional<CalibrationCorrection> CorrectionForChoice(int column, const std::string& row, bool testCutOk) {
  // A choice outside the pattern would move the blade by whole inches.
  if (column < kFirstColumn || column > kLastColumn) return std::nullopt;
  if (row.empty() || row.front() < kFirstRow || row.front() > kLastRow) return std::nullopt;
  const double step = CalibrationLineStep(testCutOk);
  CalibrationCorrection correction;
  correction.dx = (column - kCentreColumn) * step / kPointsPerInch;
  correction.dy = (row.front() - kCentreRow) * step / kPointsPerInch;
  return correction;
}
