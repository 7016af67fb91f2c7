// The customer theta calibration.
#include "interaction/CustomerThetaCalibrationInteraction.h"

#include <bit>
#include <numbers>
#include <string>

#include "base/BridgeRunning.h"
#include "base/PointsPerInch.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/operations/CurrentPersistentValues.h"
#include "device/operations/DrawOperations.h"
#include "device/operations/ThetaBacklashCalibration.h"
#include "device/orvida_/OrvidaMoveZCommand.h"
#include "interaction/CalibrationDrawing.h"
#include "interaction/StreamNumberText.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Where the head waits after the reference lines and after the trial rows.
constexpr double kReferenceParkX = 4.0;
constexpr double kPlungeParkX = 2.25;
// A straight trial line is half an inch long, and each starts half an inch on.
constexpr double kStraightLineLength = 0.5;
// The reference lines are drawn flattened with the pen's tool value.
constexpr nb::PBPathToPointsExportAlgorithm kReferenceAlgorithm = nb::PTP_FORCE_NO_OFFSET_NO_CURVES;
constexpr nm::PBToolType kReferenceTool = nm::PEN_DT_TT;
constexpr int kHomeThetaRehome = 1;

// One command of a path text and its point, in points from inches.
std::string PathStep(const char* command, double x, double y) {
  // The trailing space lets steps be joined directly into one path text. For example, the point
  // (1, 2) in inches is written as 72 and 144 points.
  return command + StreamNumberText(x * kPointsPerInch) + " " + StreamNumberText(y * kPointsPerInch) + " ";
}

// Puts the value found in 171 back, even after the host closed the job or stopped the
// bridge: the machine must not keep a trial value and cut with it later.
int RestoreThetaHome(uint32_t value) {
  return RestoreCurrentPersistentValue(CustomerThetaCalibrationInteraction::kThetaHomeIndex, value);
}

}  // namespace

CustomerThetaCalibrationInteraction::CustomerThetaCalibrationInteraction()
    : IInteraction(nb::riCustomerTheta), mRequestedStep(nb::riCustomerTheta) {}

bool CustomerThetaCalibrationInteraction::OnInteractionUpdate(const Envelope& update) {
  bool handled = false;
  HandleCommonUpdate(update, handled);
  if (handled) return true;
  // Whatever the common handler leaves over counts as a step request. Its settings replace the
  // earlier ones as a whole, so the host has to send the full set with each step.
  Message().set_result(update.result());
  mRequestedStep = update.status();
  mSettings = update.customer_theta();
  mRequestReceived = true;
  return true;
}

std::string CustomerThetaCalibrationInteraction::BuildStraightLinePath(double x1, double y1, double x2, double y2) {
  return PathStep("M ", x1, y1) + PathStep("L ", x2, y2) + PathStep("M ", x2, y2);
}

float CustomerThetaCalibrationInteraction::TrialDegrees(const nb::PBCustomerTheta& settings, int row) {
  // Only the width of the span matters; the start offset is not added to the rows. With offsets 1
  // to 3 and five rows the step is 2 / 4 = 0.5, so rows 1 to 5 get 0, 0.5, 1, 1.5 and 2 degrees.
  const int rows = settings.number_of_rows();
  const float step =
      rows > 1 ? (settings.offset_end_degree() - settings.offset_start_degree()) / static_cast<float>(rows - 1) : 0.0f;
  return static_cast<float>(row - 1) * step;
}

uint32_t CustomerThetaCalibrationInteraction::StoredRadians(float degrees) {
  // Converted in extended precision and rounded to a float once. The bits are then carried over
  // unchanged, not converted to an integer: 180 degrees becomes 3.1415927 and is stored as
  // 0x40490FDB.
  const long double radians = static_cast<long double>(degrees) * (std::numbers::pi_v<long double> / 180.0L);
  return std::bit_cast<uint32_t>(static_cast<float>(radians));
}

void CustomerThetaCalibrationInteraction::ReportProgress(float fraction, float degrees) {
  nb::PBCustomerTheta& progress = *Message().mutable_customer_theta();
  // Callers pass a fraction from above 0 up to 1, not a value out of 100: row 2 of 4 is reported
  // as 0.5.
  progress.set_progress_percentage(fraction);
  progress.set_progress_current_theta_degree(degrees);
  SendStatus(nb::riCustomerThetaProgress);
}

// Gets the machine ready to cut in a fixed order: load the mat, obtain the material settings from
// the host, set up the tool, verify the tool. A stopped bridge also returns success, so success
// alone does not prove that the tool is ready.
int CustomerThetaCalibrationInteraction::PrepareThetaCut(int mode) {
  const int artType = mode == kPenMode ? nm::DRAW_ART_TYPE : nm::CUT_ART_TYPE;
  SetWaitingEnabled(true);
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  // Keeps the angle itself but marks it as not known, so that a path converted with the device's
  // own state does not rely on where an earlier cut left the blade.
  device->SetBladeAngle(device->CurrentBladeAngle(), false);
  device->Record().mutable_interface_field()->set_dial_position(0);

  if (!IsBridgeRunning()) return nb::kSuccess;
  int result = RunMaterialLoadBehavior();
  if (result != nb::kSuccess) return result;
  if (!IsBridgeRunning()) return nb::kSuccess;
  // A load that reports success is not enough; the machine's record must also show the mat.
  if (!device->Record().machine().mat_loaded()) return nb::kMatExpected;

  // Cleared before the request goes out, so that settings received for an earlier step cannot end
  // the wait below and a quick answer is not wiped.
  SetToolInfoReceived(false);
  SendStatus(mode == kPlungeMode ? nb::riCustomerThetaNeedPlungeMaterialSettings
                                 : nb::riCustomerThetaNeedReferenceCutMaterialSettings);
  while (!ToolInfoReceived() && IsBridgeRunning()) {
    // Refreshing on every round lets a machine failure end the wait, which otherwise lasts until
    // the host answers or the bridge stops.
    result = RefreshInterfaceState(true);
    if (result != nb::kSuccess) return result;
    PauseAndProcessUpdates();
  }
  if (!IsBridgeRunning()) return nb::kSuccess;

  result = ResumeDrawingForTool(artType, 0, 0, nm::PBSize());
  if (result != nb::kSuccess) return result;
  if (!IsBridgeRunning()) return nb::kSuccess;
  // The reference lines and the plunges may use different tools, so an earlier verification must
  // not count for this cut.
  SetToolVerified(false);
  return VerifyToolAtLocation(true, artType);
}

int CustomerThetaCalibrationInteraction::CutThetaReferenceLines(int mode) {
  int result = PrepareThetaCut(mode);
  if (result != nb::kSuccess) return result;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;

  const int rows = mSettings.number_of_rows();
  const float x = mSettings.start_position_inch_x();
  float end = x + mSettings.ref_line_inch();
  if (mSettings.use_straight_lines_instead_of_plunges()) end *= 2.0f;
  for (int row = 0; row < rows; ++row) {
    const float y = mSettings.start_position_inch_y() + static_cast<float>(row) * mSettings.space_between_rows();
    ReportProgress(static_cast<float>(row + 1) / static_cast<float>(rows), 0.0f);
    const float pointsPerInch = static_cast<float>(kPointsPerInch);
    const std::string path = " M " + StreamNumberText(x * pointsPerInch) + " " + StreamNumberText(y * pointsPerInch) +
                             " L " + StreamNumberText(end * pointsPerInch) + " " + StreamNumberText(y * pointsPerInch);
    // The first line is converted with the blade angle taken as known, although the preparation
    // cleared the device's own flag; the later lines take it as unknown.
    const CalibrationPathState state{kReferenceAlgorithm, kReferenceTool, row == 0};
    result = SendCalibrationPath(*this, *device, path, state, mVectors);
    if (result != nb::kSuccess) return result;
  }

  if (!IsBridgeRunning()) return nb::kSuccess;
  // The head is parked while the drawing is still open; only then is the drawing ended.
  result = DrawPathOnDevice(kReferenceParkX, 0.0, this);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  result = DeviceEndDraw();
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  return DeviceAbortCutting();
}

int CustomerThetaCalibrationInteraction::CutTrialRows(float x) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  const int rows = mSettings.number_of_rows();
  const float startY = mSettings.start_position_inch_y();
  const float spacing = mSettings.space_between_rows();
  int result = nb::kSuccess;
  for (int row = 1; row <= rows && IsBridgeRunning(); ++row) {
    // Each trial row lies half a spacing past its reference line. With start 1 and spacing 0.5 the
    // reference lines are at 1, 1.5 and 2, and the trial rows at 1.25, 1.75 and 2.25.
    const float y = startY + 0.5f * spacing + static_cast<float>(row - 1) * spacing;
    const float degrees = TrialDegrees(mSettings, row);
    ReportProgress(static_cast<float>(row) / static_cast<float>(rows), degrees);
    // Written before the row is cut, because CutPlungeRow homes theta ahead of its first plunge
    // and that homing must find this row's value in place.
    result = WriteCurrentPersistentValue(kThetaHomeIndex, StoredRadians(degrees));
    if (result != nb::kSuccess) return result;
    result = CutPlungeRow(mSettings.plunges_per_row(), mSettings.use_straight_lines_instead_of_plunges(), x, y,
                          mSettings.space_between_plunges());
    if (result != nb::kSuccess) return result;
  }

  if (IsBridgeRunning()) {
    // The outline leaves two spacings before the start and half a spacing past the last trial row.
    // With start (1, 1), a 2 inch reference line, spacing 0.5 and four rows it runs from (0, 0) to
    // (4, 3), the last row being at 2.75. Straight lines double the right edge to 8. It is cut
    // while the last row's trial value is still stored.
    const double h = spacing;
    const double x1 = mSettings.start_position_inch_x() - 2.0 * h;
    const double y1 = startY - 2.0 * h;
    double x2 = mSettings.start_position_inch_x() + mSettings.ref_line_inch() + 2.0 * h;
    if (mSettings.use_straight_lines_instead_of_plunges()) x2 *= 2.0;
    const double y2 = startY + rows * h;
    const std::string path = PathStep("M ", x1, y1) + PathStep("L ", x2, y1) + PathStep("L ", x2, y2) +
                             PathStep("L ", x1, y2) + PathStep("L ", x1, y1) + PathStep("M ", x1, y1);
    result = SendCalibrationPath(*this, *device, path, DevicePathState(*device), mVectors);
    if (result != nb::kSuccess) return result;
  }

  if (IsBridgeRunning()) {
    result = DrawPathOnDevice(kPlungeParkX, 0.0, this);
    if (result != nb::kSuccess) return result;
  }
  // After a stopped bridge the outline and the parking are skipped, but the drawing is still ended
  // here.
  result = DeviceEndDraw();
  if (result == nb::kSuccess) result = DeviceAbortCutting();
  return result;
}

int CustomerThetaCalibrationInteraction::CutThetaPlungeRows() {
  int result = PrepareThetaCut(kPlungeMode);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  uint32_t firstWord = 0;
  uint32_t found = 0;
  // Read before the first trial value is written: if this fails, nothing has changed and nothing
  // needs to be put back.
  result = ReadCurrentPersistentValue(kThetaHomeIndex, firstWord, found);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;

  // The plunges start a quarter of the way along the reference line, at 1.5 for a 2 inch line from
  // x 1. The verification row starts halfway, at 2.
  const float x = mSettings.start_position_inch_x() + 0.25f * mSettings.ref_line_inch();
  int cut = nb::kSuccess;
  try {
    cut = CutTrialRows(x);
  } catch (...) {
    // No trial value may outlive the rows, not even one a failed command left behind.
    RestoreThetaHome(found);
    throw;
  }
  const int restored = RestoreThetaHome(found);
  // A failed cut stays a failure even when the value went back well.
  return cut != nb::kSuccess ? cut : restored;
}

int CustomerThetaCalibrationInteraction::CutThetaVerifyRow() {
  int result = PrepareThetaCut(kPlungeMode);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  uint32_t firstWord = 0;
  uint32_t current = 0;
  result = ReadCurrentPersistentValue(kThetaHomeIndex, firstWord, current);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  // Unlike the trial rows, this value is not put back, so a following commit step finds it in
  // place.
  result = WriteCurrentPersistentValue(kThetaHomeIndex, StoredRadians(mSettings.new_degree_value_to_save_to_memory()));
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  const float spacing = mSettings.space_between_rows();
  const float x = mSettings.start_position_inch_x() + 0.5f * mSettings.ref_line_inch();
  // Placed one inch and half a spacing past the far edge of the trial outline. With start 1, four
  // rows and spacing 0.5 that edge is at 3 and this row at 1 + 2 + 0.25 + 1 = 4.25.
  const float y = mSettings.start_position_inch_y() + static_cast<float>(mSettings.number_of_rows()) * spacing +
                  0.5f * spacing + 1.0f;
  return CutPlungeRow(mSettings.plunges_per_row(), mSettings.use_straight_lines_instead_of_plunges(), x, y,
                      mSettings.space_between_plunges());
}

int CustomerThetaCalibrationInteraction::CutPlungeRow(int count, bool straight, float x, float y, float spacing) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  int result = nb::kSuccess;
  for (int i = 0; i < count && result == nb::kSuccess; ++i) {
    if (!IsBridgeRunning()) return nb::kSuccess;
    // A row always begins with a homing, which makes the blade turn from the theta value stored
    // just before. Homing again before each further plunge is the host's choice.
    if (i == 0 || mSettings.home_after_every_plunge()) {
      result = device->HomeTheta(kHomeThetaRehome);
      if (result != nb::kSuccess) return result;
    }
    if (straight) {
      // The spacing is added once, as a lead-in, and the lines then join end to end: with x 1.5
      // and spacing 0.25 they start at 1.75, 2.25 and 2.75. Plunges instead use it as their pitch
      // and fall at 1.5, 1.75 and 2.
      const double start = x + spacing + kStraightLineLength * i;
      const std::string path = BuildStraightLinePath(start, y, start + kStraightLineLength, y);
      result = SendCalibrationPath(*this, *device, path, DevicePathState(*device), mVectors);
    } else {
      const float plunge = x + static_cast<float>(i) * spacing;
      OrvidaMoveZCommand move(device.get(), plunge, y);
      // The command tells only whether it ran, so a failure is reported with the device-not-open
      // code.
      if (!move.Execute()) return nb::kDeviceNotOpen;
      result = DrawPathOnDevice(plunge, y, this);
    }
  }
  return result;
}

int CustomerThetaCalibrationInteraction::ReferenceLineMode() const {
  return mSettings.use_drag_knife_for_reference() ? kDragKnifeMode : kPenMode;
}

int CustomerThetaCalibrationInteraction::RunStep(int step) {
  switch (step) {
    case nb::riCustomerThetaDoThetaBacklash:
      return RunThetaBacklashCalibration(this, mSettings.theta_backlash_revolutions());
    case nb::riCustomerThetaDoDragKnifeReferenceLines: return CutThetaReferenceLines(ReferenceLineMode());
    case nb::riCustomerThetaDoRollingBladePlunges: return CutThetaPlungeRows();
    case nb::riCustomerThetaDoRollingBladeVerify: return CutThetaVerifyRow();
    case nb::riCustomerThetaCommit: return CommitCurrentPersistentValues();
    case nb::riCustomerThetaFullRun: {
      // Runs the parts in the order they depend on: reference lines, tool change, backlash, trial
      // rows. It neither verifies nor commits, because the host must first choose a value from the
      // cut rows. The running flag is tested between parts since a stopped bridge also returns
      // success.
      int result = CutThetaReferenceLines(ReferenceLineMode());
      if (result == nb::kSuccess && IsBridgeRunning() && mSettings.use_drag_knife_for_reference()) {
        // The user swaps the drag knife for the rolling blade and presses Go.
        result = WaitForDeviceReady();
      }
      if (result == nb::kSuccess && IsBridgeRunning()) {
        result = RunThetaBacklashCalibration(this, mSettings.theta_backlash_revolutions());
      }
      if (result == nb::kSuccess && IsBridgeRunning()) result = CutThetaPlungeRows();
      return result;
    }
    // An unknown step counts as done, so the job just reports that it is ready for the next one.
    default: return nb::kSuccess;
  }
}

void CustomerThetaCalibrationInteraction::RunInteraction() {
  SetWaitingEnabled(true);
  TakeSessionSettings();
  int result = nb::kSuccess;
  while (IsBridgeRunning()) {
    int connected = nb::kSuccess;
    // Tries again when a connection reports success but leaves no current device; a failure leaves
    // the loop.
    while (IsBridgeRunning() && !GetCurrentDevice()) {
      ClearSelectedDeviceName();
      connected = ConnectSelectedDevice();
      if (connected != nb::kSuccess) break;
    }
    // Reset before the ready message, so that the answer to it cannot be lost. A request that came
    // in during the previous step is not run; the host has to wait for this message.
    mRequestReceived = false;
    SendStatus(nb::riCustomerTheta);
    // The host gets the ready message even when the connection failed; the error follows it after
    // the loop.
    if (connected != nb::kSuccess) {
      result = connected;
      break;
    }
    while (!mRequestReceived && IsBridgeRunning()) PauseAndProcessUpdates();
    if (!IsBridgeRunning()) break;
    result = RunStep(mRequestedStep);
    if (result != nb::kSuccess) break;
  }
  // A step's own messages do not say that it failed; a close alone would read as
  // success.
  if (result != nb::kSuccess && IsBridgeRunning()) {
    Message().set_bridge_error(static_cast<nb::PBBridgeError>(result));
    SendStatus(nb::riError);
  }
  Finish();
}
