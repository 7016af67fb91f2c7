// The theta-bias calibration.
#include "interaction/ThetaBiasCalibrationInteraction.h"

#include <bit>
#include <memory>

#include "base/BridgeRunning.h"
#include "base/ProgressEstimate.h"
#include "cutpath/DrawVectorSender.h"
#include "cutpath/PathToDrawVectors.h"
#include "cutpath/ThetaBiasWriters.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/MachineLightValues.h"
#include "device/RequestBytes.h"
#include "device/operations/CurrentPersistentValues.h"
#include "device/operations/DrawOperations.h"
#include "interaction/ThetaBiasCirclePath.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Persistent indexes of the biases by mode, and of the circle diameters.
constexpr std::array<uint16_t, 4> kBiasIndexes = {180, 182, 187, 198};
// Index 181 serves two modes: ReadThetaBiasValues copies this first diameter into the CCW one as
// well.
constexpr uint16_t kDiameter1Index = 181;
constexpr uint16_t kDiameter2Index = 183;
constexpr uint16_t kDiameter3Index = 188;
constexpr int kCcwMode = nb::CCW;
// The machine keeps the three angle biases in radians; the host works in degrees.
constexpr float kRadiansToDegrees = 57.295776f;

using namespace machine_lights;
constexpr int kCutArtType = nm::CUT_ART_TYPE;
constexpr double kCurveTolerance = 0.01;
// Where the carriage waits after the circles, out of the user's way.
constexpr double kParkX = 2.25;
constexpr double kParkY = 0.0;
// The verification row sits a quarter row below the last trial row.
constexpr float kVerificationRowGap = 0.25f;

// The mode doubles as an index into kBiasIndexes and mStoredWords, so StoreSelectedBias and
// RestoreStoredBias ask here before they index with the host's value.
bool KnownMode(int mode) { return mode >= nb::T_BIAS_1 && mode <= nb::CCW; }

// The three angle writers take degrees, the CCW writer a plain scale factor. An unknown mode has
// no writer, which WriteThetaBias turns into success without a write.
std::optional<ThetaBiasValueWriter> WriterOfMode(int mode) {
  switch (mode) {
    case nb::T_BIAS_1: return &WriteTBias1Degrees;
    case nb::T_BIAS_2: return &WriteTBias2Degrees;
    case nb::T_BIAS_3: return &WriteTBias3Degrees;
    case nb::CCW: return &WriteCcwThetaBiasScaleFactor;
    default: return std::nullopt;
  }
}

}  // namespace

ThetaBiasCalibrationInteraction::ThetaBiasCalibrationInteraction() : IInteraction(nb::riThetaBias) {}

// Common updates are taken first. Of the rest, the three action statuses are accepted and any
// other is answered with false, leaving the settings and the pending action as they were. The
// settings are stored before the action, since a non-zero action is what ends the wait in
// RunInteraction.
bool ThetaBiasCalibrationInteraction::OnInteractionUpdate(const Envelope& update) {
  bool handled = false;
  HandleCommonUpdate(update, handled);
  if (handled) return true;
  const int status = update.status();
  if (status != nb::riThetaBiasExecute && status != nb::riThetaBiasVerify && status != nb::riThetaBiasSetAndCommit) {
    return false;
  }
  mSettings = update.theta_bias();
  mRequestedAction = status;
  return true;
}

// Each turn connects, reads the stored values, asks the host for an action and carries it out.
// Reading again on every turn means that the host sees the values as they stand after a store or a
// restored trial. The loop ends with the first result other than kSuccess or when the bridge
// stops; unloading and Finish follow in either case.
void ThetaBiasCalibrationInteraction::RunInteraction() {
  SetWaitingEnabled(true);
  TakeSessionSettings();
  int result = nb::kSuccess;
  while (result == nb::kSuccess && IsBridgeRunning()) {
    result = ConnectSelectedDevice();
    if (result == nb::kSuccess && IsBridgeRunning()) result = ReadThetaBiasValues();
    if (result != nb::kSuccess || !IsBridgeRunning()) break;

    // Cleared before the question goes out: an action that arrived during the previous job is
    // dropped, and one that answers this question is kept.
    mRequestedAction = 0;
    SendStatus(nb::riThetaBias);
    while (mRequestedAction == 0 && IsBridgeRunning()) PauseAndProcessUpdates();
    if (!IsBridgeRunning()) break;

    switch (mRequestedAction) {
      case nb::riThetaBiasSetAndCommit: result = StoreSelectedBias(); break;
      case nb::riThetaBiasVerify: result = CutVerificationRow(); break;
      case nb::riThetaBiasExecute: result = CutTrialPattern(); break;
      default: break;
    }
  }
  // The host learns why the job ended (a draw the machine never acknowledged ends it
  // with 0); a stop is its own doing and needs no report.
  if (result != nb::kSuccess && IsBridgeRunning()) {
    Message().set_bridge_error(static_cast<nb::PBBridgeError>(result));
    SendStatus(nb::riError);
  }
  UnloadAndReport();
  Finish();
}

// Reads the four biases in mode order, then the three diameters. A stop ends the reading early
// with success and leaves the remaining words 0; RunInteraction checks for the stop before it uses
// them.
int ThetaBiasCalibrationInteraction::ReadThetaBiasValues() {
  const std::array<uint16_t, 7> order = {kBiasIndexes[0], kBiasIndexes[1], kBiasIndexes[2], kBiasIndexes[3],
                                         kDiameter1Index, kDiameter2Index, kDiameter3Index};
  std::array<uint32_t, 7> words{};
  for (size_t i = 0; i < order.size() && IsBridgeRunning(); ++i) {
    uint32_t firstWord = 0;
    const int result = ReadCurrentPersistentValue(order[i], firstWord, words[i]);
    if (result != nb::kSuccess) return result;
  }
  for (size_t mode = 0; mode < mStoredWords.size(); ++mode) mStoredWords[mode] = words[mode];
  // The words are the bits of floats. A stored 0.01 radians becomes about 0.573 degrees here,
  // while the CCW factor below is taken over without conversion.
  mCurrentTheta1 = FloatFromBits(words[0]) * kRadiansToDegrees;
  mCurrentTheta2 = FloatFromBits(words[1]) * kRadiansToDegrees;
  mCurrentTheta3 = FloatFromBits(words[2]) * kRadiansToDegrees;
  mCurrentCcw = FloatFromBits(words[3]);
  mDiameterTheta1 = FloatFromBits(words[4]);
  mDiameterCcw = mDiameterTheta1;
  mDiameterTheta2 = FloatFromBits(words[5]);
  mDiameterTheta3 = FloatFromBits(words[6]);

  nb::PBThetaBias& reported = *Message().mutable_theta_bias();
  reported.set_current_value_theta1(mCurrentTheta1);
  reported.set_current_value_theta2(mCurrentTheta2);
  reported.set_current_value_theta3(mCurrentTheta3);
  reported.set_current_value_ccw(mCurrentCcw);
  reported.set_diameter_theta1(mDiameterTheta1);
  reported.set_diameter_theta2(mDiameterTheta2);
  reported.set_diameter_theta3(mDiameterTheta3);
  reported.set_diameter_ccw(mDiameterCcw);
  return nb::kSuccess;
}

// Writes the host's value as raw float bits, already in radians, so the degree conversion of the
// reading side has no counterpart here. An unknown mode is refused before it can index the table.
int ThetaBiasCalibrationInteraction::StoreSelectedBias() {
  const int mode = mSettings.mode();
  if (!KnownMode(mode)) return nb::kInvalidData;
  const int written =
      WriteCurrentPersistentValue(kBiasIndexes[mode], std::bit_cast<uint32_t>(mSettings.selected_value_radians()));
  // A failed write is never committed, and a stop between the two steps leaves the value written
  // but uncommitted.
  if (written != nb::kSuccess || !IsBridgeRunning()) return written;
  return CommitCurrentPersistentValues();
}

// In inches, from the diameters last read. An unknown mode gives 0, which puts every point of the
// circle on its centre.
float ThetaBiasCalibrationInteraction::CircleRadius() const {
  switch (mSettings.mode()) {
    case nb::T_BIAS_1:
    case nb::CCW: return mDiameterTheta1 / 2.0f;
    case nb::T_BIAS_2: return mDiameterTheta2 / 2.0f;
    case nb::T_BIAS_3: return mDiameterTheta3 / 2.0f;
    default: return 0.0f;
  }
}

// With ALTERNATE_TBR, columns count from 0, so columns 1, 3 and 5 are turned over and 0, 2 and 4
// are not.
bool ThetaBiasCalibrationInteraction::CircleTurnedOver(int column) const {
  switch (mSettings.rotate_settings()) {
    case nb::ALTERNATE_TBR: return column % 2 == 1;
    case nb::ALWAYS_BOTTOM_TBR: return true;
    default: return false;
  }
}

float ThetaBiasCalibrationInteraction::CurrentBias() const {
  switch (mSettings.mode()) {
    case nb::T_BIAS_1: return mCurrentTheta1;
    case nb::T_BIAS_2: return mCurrentTheta2;
    case nb::T_BIAS_3: return mCurrentTheta3;
    case nb::CCW: return mCurrentCcw;
    default: return 0.0f;
  }
}

// Builds the circles row by row, left to right for a positive spacing. CutCirclePaths depends on
// this order: it takes each x_steps paths as one row and changes the bias at the row's first
// circle.
int ThetaBiasCalibrationInteraction::CutTrialPattern() {
  const bool ccw = mSettings.mode() == kCcwMode;
  const float radius = CircleRadius();
  std::vector<std::string> paths;
  float y = mSettings.y_position();
  for (int row = 0; row < mSettings.y_steps(); ++row) {
    float x = mSettings.x_position();
    for (int column = 0; column < mSettings.x_steps(); ++column) {
      paths.push_back(BuildCirclePath(ccw, CircleTurnedOver(column), radius, x, y, mSettings.start_angle_radians()));
      x += mSettings.x_spacing();
    }
    y += mSettings.y_spacing();
  }
  return CutCirclePaths(paths, false);
}

// Uses the same columns, radius and turning as the trial pattern, so the two can be compared
// circle by circle. No trial bias is written for it.
int ThetaBiasCalibrationInteraction::CutVerificationRow() {
  const bool ccw = mSettings.mode() == kCcwMode;
  const float radius = CircleRadius();
  // With 5 rows, a spacing of 0.5 and a start at 1, the last trial row lies at 3.0 and this one at
  // (5 + 0.25) · 0.5 + 1 = 3.625, which is 1.25 spacings further down.
  const float y =
      (static_cast<float>(mSettings.y_steps()) + kVerificationRowGap) * mSettings.y_spacing() + mSettings.y_position();
  std::vector<std::string> paths;
  float x = mSettings.x_position();
  for (int column = 0; column < mSettings.x_steps(); ++column) {
    paths.push_back(BuildCirclePath(ccw, CircleTurnedOver(column), radius, x, y, mSettings.start_angle_radians()));
    x += mSettings.x_spacing();
  }
  return CutCirclePaths(paths, true);
}

int ThetaBiasCalibrationInteraction::WriteThetaBias(int mode, float value) {
  const std::optional<ThetaBiasValueWriter> writer = WriterOfMode(mode);
  return writer ? (*writer)(value) : nb::kSuccess;
}

int ThetaBiasCalibrationInteraction::RestoreStoredBias() {
  const int mode = mSettings.mode();
  if (!KnownMode(mode)) return nb::kSuccess;
  // Noted before the write, because the word is put back even while the bridge is stopping; a
  // failure is then not reported.
  const bool running = IsBridgeRunning();
  const int result = RestoreCurrentPersistentValue(kBiasIndexes[mode], mStoredWords[mode]);
  return running ? result : nb::kSuccess;
}

// Prepares the machine, cuts the circles one draw at a time, parks, and puts the stored bias back
// if a trial value was written. After the device check there is no early return, so the restore
// and the reset of command packing at the end are reached after failures and stops too.
int ThetaBiasCalibrationInteraction::CutCirclePaths(const std::vector<std::string>& paths, bool verify) {
  SetMaterialSelected(true);
  SetToolVerified(false);
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  // Keeps the angle but marks it as not known, so the first circle is converted without relying on
  // where the blade was left.
  device->SetBladeAngle(device->CurrentBladeAngle(), false);
  device->Record().mutable_interface_field()->set_dial_position(0);
  device->SetCommandPacking(mSettings.force_pack_commands());

  int result = nb::kSuccess;
  if (IsBridgeRunning()) {
    // Each preparation step runs only if the one before succeeded. A load that reports success
    // without a mat still ends the job, with kMatExpected.
    result = RunMaterialLoadBehavior();
    if (result == nb::kSuccess && !device->Record().machine().mat_loaded()) result = nb::kMatExpected;
    if (result == nb::kSuccess && IsBridgeRunning()) {
      result = SetMachineState(kKeep, 1, 1, 0, 0, false);
    }
    if (result == nb::kSuccess && IsBridgeRunning()) result = ReadOffsetValues();
    if (result == nb::kSuccess && IsBridgeRunning()) result = SendToolArrayAndWait();
    if (result == nb::kSuccess && IsBridgeRunning()) result = VerifyToolAtLocation(true, kCutArtType);
  }

  const float current = CurrentBias();
  float value = mSettings.begin_value();
  // From -1 to 1 in 5 rows the step is 2 / 4 = 0.5, giving -1, -0.5, 0, 0.5 and 1, so both ends
  // are cut. A single row uses begin_value alone, and the test avoids dividing by 0.
  const float step = mSettings.y_steps() > 1 ? (mSettings.end_value() - mSettings.begin_value()) /
                                                   static_cast<float>(mSettings.y_steps() - 1)
                                             : 0.0f;
  float rowBias = value;
  bool trialWritten = false;
  const int total = static_cast<int>(paths.size());
  for (int n = 0; n < total && result == nb::kSuccess; ++n) {
    if (!IsBridgeRunning()) break;
    result = DeviceEndDraw();
    if (result == nb::kSuccess) result = ResumeDrawingForTool(kCutArtType, 0, 0, nm::PBSize());
    if (result == nb::kSuccess) result = DeviceBeginDraw(0);
    // True for the first circle of a row: with 4 columns, n = 0, 4, 8. The bias goes out before
    // that circle's vectors and holds for the rest of the row. With 0 columns the list of paths is
    // empty and the remainder is never taken.
    if (!verify && n % mSettings.x_steps() == 0) {
      result = WriteThetaBias(mSettings.mode(), value);
      // Set whatever the write answered, so that the stored word is put back after a failed write
      // as well.
      trialWritten = true;
      rowBias = value;
      value += step;
    }
    if (result != nb::kSuccess) break;

    Message().set_message_progress(PercentOf(n, total));
    // The index of the circle about to be cut, from 0. The area field next to it carries the bias
    // in force instead of an area: the row's trial value, or the stored one when verifying.
    Message().set_result(n);
    Message().mutable_progress()->set_cumulative_area_pt(verify ? current : rowBias);
    SendStatus(nb::riSINGREQProgress);
    // Local copies for the conversion; the angle and its known flag are stored on the device again
    // afterwards, and the next circle starts from them.
    double bladeAngle = device->CurrentBladeAngle();
    bool bladeAngleKnown = device->BladeAngleKnown();
    nb::PBPathToPointsExportAlgorithm algorithm = device->PathToPointsAlgorithm();
    nm::PBToolType tool = device->GetToolState();
    AppendDrawVectors(paths[n], true, bladeAngle, bladeAngleKnown, algorithm, tool, device->ToolOffset(),
                      kCurveTolerance, mDrawVectors, device->MachineType());
    device->SetBladeAngle(bladeAngle, bladeAngleKnown);
    result = SendDrawVectors(device.get(), this, mDrawVectors, device->PathToPointsAlgorithm(), false, 0, true, 0,
                             DrawVectorSender(&DefaultDrawVectorSender));
    if (result == nb::kSuccess) result = CheckMachineReady(this);
  }

  if (result == nb::kSuccess) {
    // The carriage parks and the session closes; what these report changes nothing
    // about the circles already cut.
    int closing = nb::kSuccess;
    if (IsBridgeRunning()) closing = DeviceEndDraw();
    if (closing == nb::kSuccess && IsBridgeRunning()) closing = CheckMachineReady(this);
    if (closing == nb::kSuccess && IsBridgeRunning()) closing = DrawPathOnDevice(kParkX, kParkY, this);
    if (closing == nb::kSuccess && IsBridgeRunning()) DeviceEndDraw();
  }
  if (trialWritten) {
    // Also after a failure or a stop: the failure (or the stop) stays the result.
    const int restored = RestoreStoredBias();
    // A failed restore becomes the result only if the cutting succeeded and the bridge still runs,
    // so it cannot hide an earlier error.
    if (result == nb::kSuccess && IsBridgeRunning()) result = restored;
  }
  device->SetCommandPacking(true);
  return result;
}
