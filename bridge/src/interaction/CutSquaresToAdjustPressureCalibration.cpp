// The cut-squares pressure calibration.
#include "interaction/CutSquaresToAdjustPressureCalibration.h"

#include <cmath>

#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/StoredPressures.h"
#include "interaction/CalibrationDrawing.h"
#include "interaction/PressureTableRewrite.h"
#include "util/GeometryValues.h"
#include "util/SVGPathUtil.h"

namespace nb = NativeModel::Bridge;

namespace {

// Inches: the squares fit a narrow strip of the mat.
constexpr double kMaterialWidth = 4.5;
constexpr double kMaterialHeight = 12.0;
// Each square is this many percent of the nominal pressure away from the next.
constexpr double kPressureStep = 0.15;
constexpr double kSquareOffset = 9.0;  // points
constexpr char kSquare[] = "M 0 0 L 0 108 L 108 108 L 108 0 L 0 0";

}  // namespace

CutSquaresToAdjustPressureCalibration::CutSquaresToAdjustPressureCalibration()
    : IInteraction(nb::riCutSquaresToAdjustPressure) {}

// The step is a fraction, so neighbouring squares differ by 15 percent of the nominal pressure.
// With a nominal of 100, the square after the nominal one gets 115 and the one two before it gets
// 70. Fractions are cut towards zero: 101 gives 116.15, hence 116.
int CutSquaresToAdjustPressureCalibration::SquarePressure(int nominal, int square) {
  const double k = square - kNominalSquare;
  return static_cast<int>(std::trunc(k * (nominal * kPressureStep) + nominal));
}

std::string CutSquaresToAdjustPressureCalibration::SquarePath(int square) {
  const _MATRIXDOUBLE move(1.0, 0.0, 0.0, 1.0, kSquareOffset, kSquareOffset * square);
  return SVGPathUtil::TransformPath(kSquare, move);
}

bool CutSquaresToAdjustPressureCalibration::OnInteractionUpdate(const Envelope& update) {
  bool handled = false;
  HandleCommonUpdate(update, handled);
  if (handled) return true;
  switch (static_cast<int>(update.status())) {
    case nb::riCutSquaresToAdjustPressureResult:
      // The host's answer replaces the whole report that CutSquares built in the message, so
      // ApplyChosenSquare works from the numbers the host sends back.
      mResultReceived = true;
      *Message().mutable_cut_squares_to_adjust_pressure() = update.cut_squares_to_adjust_pressure();
      return true;
    // Only the arrival counts here; nothing from this update is stored by this case.
    case nb::riCutSquaresToAdjustPressureSettings: mSettingsReceived = true; return true;
    default: return false;
  }
}

// The flag is a reference to a member that OnInteractionUpdate raises while updates are processed.
// The wait also ends on a cancel, so the caller must check IsBridgeRunning afterwards.
void CutSquaresToAdjustPressureCalibration::WaitForHost(int status, bool& flag) {
  SendStatus(status);
  flag = false;
  while (!flag && IsBridgeRunning()) PauseAndProcessUpdates();
}

// Cuts the squares with the tool of the last entry in the art type table and takes that tool's
// precision pressure as the nominal. An empty table cuts nothing and still returns kSuccess.
int CutSquaresToAdjustPressureCalibration::CutSquares() {
  const auto& tools = ToolsByArtType();
  if (tools.empty()) return nb::kSuccess;
  const int artType = tools.rbegin()->first;
  const int nominal = tools.rbegin()->second.precisionmode().pressure();
  int result = VerifyToolAtLocation(true, artType);
  if (result != nb::kSuccess) return result;

  nb::PBCutSquaresToAdjustPressure& report = *Message().mutable_cut_squares_to_adjust_pressure();
  NativeModel::PBSize size;
  size.set_width(kMaterialWidth);
  size.set_height(kMaterialHeight);
  for (int square = 0; square < kSquareCount; ++square) {
    if (!IsBridgeRunning()) return nb::kSuccess;
    result = ResumeDrawingForTool(artType, 1, SquarePressure(nominal, square), size);
    // Fetched anew for each square, since the machine may have been lost during the previous one.
    const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
    if (!device) return nb::kDeviceNotOpen;
    report.set_force_accessory_type(static_cast<nb::PBForceAccessoryType>(device->ToolSelector()));
    if (result != nb::kSuccess) return result;

    // The report carries the pressure the device last applied, not the one asked for, because the
    // later ratio is formed from encoder counts.
    const AppliedPressure applied = LastAppliedPressure(*device);
    nb::PBCutSquaresToAdjustPressureItem& item = *report.add_position_to_pressure_for_path();
    item.set_array_position(square);
    item.set_gram_pressure(applied.grams);
    item.set_mm_position(applied.millimeters);
    item.set_encoder_counts(applied.encoderCounts);
    // This square supplies the defaults against which the host's chosen square is compared.
    if (square == kNominalSquare) {
      report.set_default_grams(applied.grams);
      report.set_default_mm_position(applied.millimeters);
      report.set_default_encoder_counts(applied.encoderCounts);
    }
    // Goes out before the square is cut; the list in the message then holds this square and those
    // before it.
    SendStatus(nb::riCutSquaresToAdjustPressureProgress);

    result = SendCalibrationPath(*this, *device, SquarePath(square), DevicePathState(*device), mVectors);
    if (result != nb::kSuccess) return result;
  }
  return nb::kSuccess;
}

// A chosen square of 230 counts against a default of 200 gives a ratio of 1.15. The casts matter:
// integer division would give 1, and a default of 0 would be undefined instead of yielding
// infinity or NaN.
int CutSquaresToAdjustPressureCalibration::ApplyChosenSquare() {
  const nb::PBCutSquaresToAdjustPressure& answer = Message().cut_squares_to_adjust_pressure();
  // A nominal square of 0 counts gives no ratio at all; the rewrite refuses it.
  const double ratio = static_cast<double>(answer.selected_item().encoder_counts()) /
                       static_cast<double>(answer.default_encoder_counts());
  return ApplyPressureRatio(ratio, answer.force_accessory_type());
}

// Runs the calibration up to the rewrite of the pressures. A cancel mostly returns kSuccess, so
// each stage also checks the bridge before the next begins.
int CutSquaresToAdjustPressureCalibration::Run() {
  TakeSessionSettings();
  SetWaitingEnabled(true);
  mSettingsReceived = false;
  mResultReceived = false;
  // CutSquares only appends to this list, so it has to start empty.
  Message().mutable_cut_squares_to_adjust_pressure()->clear_position_to_pressure_for_path();

  int result = nb::kSuccess;
  while (IsBridgeRunning() && !GetCurrentDevice()) {
    ClearSelectedDeviceName();
    result = ConnectSelectedDevice();
    if (result != nb::kSuccess) return result;
  }
  if (const std::shared_ptr<BrivexDevice> device = GetCurrentDevice()) {
    if (device->IsInBootloader()) {
      // With the bridge stopped, RunInteraction sends no error for the code returned here and just
      // finishes.
      SetBridgeRunning(false);
      CloseDevices(false);
      return nb::kDeviceNotOpen;
    }
  }
  if (!IsBridgeRunning()) return result;

  result = ReadStoredPressures(true);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  WaitForHost(nb::riCutSquaresToAdjustPressureSettings, mSettingsReceived);
  if (!IsBridgeRunning()) return nb::kSuccess;
  result = RunMaterialLoadBehavior();
  if (result == nb::kSuccess && IsBridgeRunning()) result = SendToolArrayAndWait();
  if (result == nb::kSuccess && IsBridgeRunning()) result = CutSquares();
  if (result == nb::kSuccess && IsBridgeRunning()) result = DeviceLoadMat(0);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;

  WaitForHost(nb::riCutSquaresToAdjustPressureResult, mResultReceived);
  // Without an answer the message still holds this job's own report and no choice by the host, so
  // no ratio may be formed from it.
  if (!mResultReceived || !IsBridgeRunning()) return nb::kSuccess;
  return ApplyChosenSquare();
}

// An error is sent only while the bridge runs; a cancelled job goes straight to Finish.
void CutSquaresToAdjustPressureCalibration::RunInteraction() {
  const int result = Run();
  // The steps' own messages do not say that the calibration ended without a new table:
  // a close alone would read as success.
  if (result != nb::kSuccess && IsBridgeRunning()) {
    Message().set_bridge_error(static_cast<nb::PBBridgeError>(result));
    SendStatus(nb::riError);
  }
  Finish();
}
