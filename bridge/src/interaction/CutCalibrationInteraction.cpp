// The cut calibration.
#include "interaction/CutCalibrationInteraction.h"

#include <bit>
#include <chrono>
#include <map>
#include <memory>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "base/PointsPerInch.h"
#include "cutpath/DrawVectorSender.h"
#include "cutpath/PathToDrawVectors.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/PersistentValues.h"
#include "device/RequestBytes.h"
#include "device/operations/CurrentPersistentValues.h"
#include "device/operations/DrawOperations.h"
#include "interaction/CutCalibrationPaths.h"
#include "interaction/InteractionManager.h"
#include "interaction/RegistrationMarks.h"
#include "util/SVGPathUtil.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr double kCurveTolerance = 0.01;
// The values at 101 and 102 are floats kept as raw 32-bit patterns. ApplyCalibrationChoice
// corrects them, and CutConfirmationAndCommit reads them back before it commits.
constexpr uint16_t kBladeToSensorXIndex = 101;
constexpr uint16_t kBladeToSensorYIndex = 102;
// RunInteraction uses this one key to fill the tool table, to verify the tool and to resume
// drawing. The three must agree, because the replaced table is given no other art type.
constexpr int kCutArtType = nm::CUT_ART_TYPE;
// Where the carriage waits while the user looks at a cut.
constexpr double kParkX = 4.0;
constexpr double kParkY = 0.0;
// A begin-draw of the test square and the pattern starts at a known blade angle.
constexpr uint8_t kDrawFromKnownAngle = 1;
constexpr uint8_t kDrawOnward = 0;

// The mark the calibration page carries unless the host describes another.
void DescribeDefaultMark(nb::PBMatFiducialData& mark) {
  mark.set_fiducial_padding(0.25);
  mark.set_line_width(0.059);
  mark.mutable_location()->set_x(0.75);
  mark.mutable_location()->set_y(1.0);
  mark.mutable_image_size()->set_width(6.0);
  mark.mutable_image_size()->set_height(7.5);
  mark.mutable_material_size()->set_width(12.0);
  mark.mutable_material_size()->set_height(12.0);
}

// With no interaction manager the flag counts as off, so the calibration commits without writing
// the calibrated marker.
bool CalibratedMarkerWanted() {
  InteractionManager* manager = InteractionManager::Instance();
  return manager != nullptr && manager->HasFeatureFlag(nb::SABREL_FF);
}

}  // namespace

// The scan must hold a callable: calling an empty std::function throws, and RunInteraction would
// then report "Unknown Error" in place of a scan result.
CutCalibrationInteraction::CutCalibrationInteraction(FiducialScan scan)
    : IInteraction(nb::riTVXC), mScan(std::move(scan)) {}

CutCalibrationInteraction::CutCalibrationInteraction() : CutCalibrationInteraction(&LocateFiducial) {}

// The steps wait by polling the received flags, and this handler sets them while a step processes
// its updates. The answer is copied before its flag is raised, so a step that sees the flag finds
// the data in mCalibration. An unknown status returns false.
bool CutCalibrationInteraction::OnInteractionUpdate(const Envelope& update) {
  bool handled = false;
  HandleCommonUpdate(update, handled);
  if (handled) return true;
  switch (static_cast<int>(update.status())) {
    case nb::riTVXCSetFiducialData:
      // A mark without a place on the page keeps the default description.
      if (update.fiducial().location().x() > 0 && update.fiducial().location().y() > 0) {
        *mCalibration.mutable_fiducial() = update.fiducial();
      }
      // Raised even when the description was ignored, otherwise RequestFiducialData would wait on
      // although the host has answered.
      mFiducialDataReceived = true;
      return true;
    // A skip is also an answer about the test cut: falling through stores its test_cut_result and
    // ends the wait in CutTestSquare. The confirmation is still cut only if that result says
    // cut_ok.
    case nb::riTVXCSkipToConfirmationCut: mSkipToConfirmationCut = true; [[fallthrough]];
    case nb::riTVXCSetTestCutResult:
      *mCalibration.mutable_test_cut_result() = update.test_cut_result();
      mTestCutResultReceived = true;
      return true;
    case nb::riTVXCSetCalibrationCutResult:
      *mCalibration.mutable_calibration_cut_result() = update.calibration_cut_result();
      mCalibrationCutResultReceived = true;
      return true;
    case nb::riTVXCSetConfirmationCutResult:
      *mCalibration.mutable_confirmation_cut_result() = update.confirmation_cut_result();
      mConfirmationCutResultReceived = true;
      return true;
    default: return false;
  }
}

// Runs the steps as a chain in which each needs both a kSuccess so far and a running bridge. A
// cancelled step mostly returns kSuccess, so result alone does not tell a finished run from a
// cancelled one; the end of the chain asks IsBridgeRunning to separate them.
void CutCalibrationInteraction::RunInteraction() {
  int result = nb::kSuccess;
  try {
    SetWaitingEnabled(true);
    TakeSessionSettings();
    if (const std::shared_ptr<BrivexDevice> device = GetCurrentDevice()) {
      device->SetBladeAngle(device->CurrentBladeAngle(), false);
      device->Record().mutable_interface_field()->set_dial_position(0);
    }
    _MATRIXDOUBLE fiducialTransform;
    std::string testPath;
    double dx = 0.0;
    double dy = 0.0;

    result = WaitForCalibrationMat();
    if (result == nb::kSuccess && IsBridgeRunning()) result = ReadOffsetValues();
    if (result == nb::kSuccess && IsBridgeRunning()) result = SendToolArrayAndWait();
    // The result is not kept because it is kSuccess even when the wait was cancelled; the guard on
    // the next step catches the cancel.
    if (result == nb::kSuccess && IsBridgeRunning()) RequestFiducialData();
    if (result == nb::kSuccess && IsBridgeRunning()) result = FindFiducialAndBuildTestCut(fiducialTransform, testPath);
    if (result == nb::kSuccess && IsBridgeRunning()) {
      // The calibration cuts with the plain knife, whatever the host's tools say.
      ReplaceToolTypesByArtType({{kCutArtType, nm::DRAG_KNIFE_TT}});
      SetToolVerified(false);
      result = VerifyToolAtLocation(true, kCutArtType);
    }
    if (result == nb::kSuccess && IsBridgeRunning()) result = ResumeDrawingForTool(kCutArtType, 0, 0, nm::PBSize());
    if (result == nb::kSuccess && IsBridgeRunning()) result = CutTestSquare(testPath);

    // When the host skips the pattern, dx and dy stay 0 and 101 and 102 are not rewritten, so the
    // confirmation is placed by the scan's transform alone.
    if (result == nb::kSuccess && !mSkipToConfirmationCut) {
      if (IsBridgeRunning()) result = CutCalibrationPattern(fiducialTransform);
      if (result == nb::kSuccess && IsBridgeRunning()) result = ApplyCalibrationChoice(dx, dy);
    }
    // A bad test square does not skip the pattern: it is cut with the coarse step and the choice
    // is written to 101 and 102 first. Only then does this branch ask for a restart instead of a
    // confirmation.
    if (result == nb::kSuccess && IsBridgeRunning()) {
      if (mCalibration.test_cut_result().cut_ok()) {
        result = CutConfirmationAndCommit(dx, dy, fiducialTransform);
      } else {
        result = AskForRestart(result);
      }
    }

    // CutConfirmationAndCommit put these values in the message for its own status; they are
    // cleared so that the closing status does not carry them again.
    Message().mutable_device()->clear_firmware_values_v2();
    // Errors are negative and kSuccess is positive. A run that ended in AskForRestart without an
    // error therefore also closes with riComplete.
    if (result < 0) {
      Message().set_status(nb::riError);
      Message().set_bridge_error(static_cast<nb::PBBridgeError>(result));
    } else if (IsBridgeRunning()) {
      Message().set_status(nb::riComplete);
    } else {
      Message().set_status(nb::riError);
      Message().set_bridge_error(nb::kUserCanceled);
    }
    SendUpdate();
  } catch (...) {
    Message().set_status(nb::riError);
    Message().set_exception("Unknown Error");
    SendUpdate();
  }
  // The host's record of the machine shows the offsets as they now stand.
  if (result == nb::kSuccess && IsBridgeRunning()) ReadOffsetValues();
  // Reached after success, failure, cancel and a caught exception alike, so the mat and the
  // interaction are wound up in one place.
  UnloadAndReport();
  Finish();
}

// No device counts as no mat. The waiting loops therefore end when the machine is lost, and
// AwaitHostAnswer then returns kMatExpected just as if the mat had been taken out.
bool CutCalibrationInteraction::MatLoaded() const {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  return device && device->Record().machine().mat_loaded();
}

// Only tells the host; the caller must still return the result to stop the run. Cancelled steps
// pass kSuccess here, and RunInteraction sends the final kUserCanceled.
void CutCalibrationInteraction::ReportFailure(int result) {
  Message().set_bridge_error(static_cast<nb::PBBridgeError>(result));
  SendStatus(nb::riError);
}

// Repeats connecting, loading and waiting for Go until a mat is in. While the bridge runs, an
// error from loading or from the Go wait is not returned: the loop starts over from the
// connection. The way out is a loaded mat or a stopped bridge.
int CutCalibrationInteraction::WaitForCalibrationMat() {
  SetMaterialSelected(true);
  std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  for (;;) {
    int result = ConnectSelectedDevice();
    device = GetCurrentDevice();
    while (!device && IsBridgeRunning()) {
      ClearSelectedDeviceName();
      result = ConnectSelectedDevice();
      device = GetCurrentDevice();
    }
    if (device && device->IsInBootloader()) {
      // A machine waiting for its firmware cannot cut: the job ends quietly.
      SetBridgeRunning(false);
      CloseDevices(false);
      result = nb::kSuccess;
    } else if (result == nb::kSuccess && IsBridgeRunning()) {
      result = RunMaterialLoadBehavior();
      // A load that fails because the job was cancelled is turned into kSuccess, so that
      // RunInteraction reports the cancel and not the load error.
      if (result == nb::kSuccess || !IsBridgeRunning()) {
        result = nb::kSuccess;
        bool goPressed = false;
        if (IsBridgeRunning()) result = WaitForGoWhileLoaded(goPressed);
      }
    }
    if (!device) return nb::kDeviceNotOpen;
    // goPressed is not consulted; what counts is that the mat is still in after the wait. If the
    // user took it out meanwhile, the loop asks for it again.
    if (result == nb::kSuccess && MatLoaded() && IsBridgeRunning()) return nb::kSuccess;
    if (!IsBridgeRunning()) return result;
  }
}

int CutCalibrationInteraction::RequestFiducialData() {
  DescribeDefaultMark(*mCalibration.mutable_fiducial());
  *Message().mutable_fiducial() = mCalibration.fiducial();
  // Cleared before the request goes out, so that an answer to this request cannot be wiped.
  mFiducialDataReceived = false;
  SendStatus(nb::riTVXCNeedFiducialData);
  while (!mFiducialDataReceived && IsBridgeRunning()) PauseAndProcessUpdates();
  return nb::kSuccess;
}

// Turns the scan's finding into the transform that later places every path of this run, and
// applies it to the test square. On failure or cancel both outputs are left as they were.
int CutCalibrationInteraction::FindFiducialAndBuildTestCut(_MATRIXDOUBLE& fiducialTransform, std::string& testPath) {
  nb::PBMatFiducialData& mark = *mCalibration.mutable_fiducial();
  // If either side is below 1, both are replaced: a host that sends 8.5 by 0 gets 12 by 12, not
  // 8.5 by 12.
  if (mark.material_size().height() < 1 || mark.material_size().width() < 1) {
    mark.mutable_material_size()->set_width(12.0);
    mark.mutable_material_size()->set_height(12.0);
  }
  const nm::PBSize materialSize = mark.material_size();
  // The scan receives this interaction because its finding is taken from Message().offset() below.
  // A scan that returns kSuccess must have filled that in.
  const int result = mScan(mark, materialSize, this);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;

  *mCalibration.mutable_offset() = Message().offset();
  SendStatus(nb::riFiducialFound);
  const nb::PBFiducialOffset& offset = mCalibration.offset();
  fiducialTransform = _MATRIXDOUBLE();
  // Rotation, scaling and translation do not commute in general, so the order of these three calls
  // is part of the result. The scanned offset is in inches and the paths are in points, hence the
  // factor in the last call.
  fiducialTransform.RotateDegrees(offset.angle());
  fiducialTransform.Scale(offset.scale().width(), offset.scale().height());
  fiducialTransform.Translate(offset.offset().x() * kPointsPerInch, offset.offset().y() * kPointsPerInch);

  // The square is first moved to its place on the page and only then through the scan's transform.
  // Its corner 0 0 goes to 127.4175 286.5285 and its corner 72 72 to 199.4175 358.5285 before the
  // second step.
  _MATRIXDOUBLE onPage;
  onPage.Translate(kTestSquareOffsetX, kTestSquareOffsetY);
  testPath = SVGPathUtil::TransformPath(SVGPathUtil::TransformPath(kTestSquarePath, onPage), fiducialTransform);
  return nb::kSuccess;
}

// Converts the path into mDrawVectors and sends it. The vectors are a member because a pause may
// be handled after this method has returned, in CheckMachineReadyThroughPauses, which needs them
// too.
int CutCalibrationInteraction::SendPath(BrivexDevice& device, const std::string& path) {
  double bladeAngle = device.CurrentBladeAngle();
  bool bladeAngleKnown = device.BladeAngleKnown();
  nb::PBPathToPointsExportAlgorithm algorithm = device.PathToPointsAlgorithm();
  nm::PBToolType tool = device.GetToolState();
  AppendDrawVectors(path, false, bladeAngle, bladeAngleKnown, algorithm, tool, device.ToolOffset(), kCurveTolerance,
                    mDrawVectors, device.MachineType());
  device.SetBladeAngle(bladeAngle, false);
  int result = SendDrawVectors(&device, this, mDrawVectors, device.PathToPointsAlgorithm(), false, 0, true, 0,
                               DrawVectorSender(&DefaultDrawVectorSender));
  while (result == nb::kDevicePaused) result = HandleDevicePause(mDrawVectors);
  // Runs after a failed send as well, so that a cancel from the host is seen before the caller
  // next asks IsBridgeRunning.
  PauseAndProcessUpdates();
  return result;
}

// The end of a pause does not mean that the machine is ready, so it is asked again and may report
// another pause. An error while handling the pause ends the loop and is returned.
int CutCalibrationInteraction::CheckMachineReadyThroughPauses() {
  int result = CheckMachineReady(this);
  while (result == nb::kDevicePaused) {
    result = HandleDevicePause(mDrawVectors);
    if (result == nb::kSuccess) result = CheckMachineReady(this);
  }
  return result;
}

// The parameter must stay a reference to one of the received flags: OnInteractionUpdate changes
// that flag inside the loop, and a copy would never turn true. A cancel returns kSuccess, so
// callers check IsBridgeRunning before they use the answer.
int CutCalibrationInteraction::AwaitHostAnswer(const bool& answered) {
  int result = nb::kSuccess;
  while (!answered && result == nb::kSuccess && IsBridgeRunning() && MatLoaded()) {
    result = RefreshDeviceStatus(true, false, false);
    ProcessQueuedUpdates();
    if (!answered) PauseInteraction(kInteractionCycle);
  }
  if (result != nb::kSuccess) return result;
  // An answer about a cut the user has taken away may be about another page.
  if (IsBridgeRunning() && !MatLoaded()) return nb::kMatExpected;
  return nb::kSuccess;
}

// The restart request is sent however the wait ends: mat out, device lost, cancel or a failed
// refresh. A result other than kSuccess skips the wait.
int CutCalibrationInteraction::AskForRestart(int result) {
  SendStatus(nb::riWaitOnMatUnload);
  while (result == nb::kSuccess && GetCurrentDevice() && IsBridgeRunning() && MatLoaded()) {
    result = RefreshDeviceStatus(true, false, false);
    ProcessQueuedUpdates();
    PauseInteraction(kInteractionCycle);
  }
  SendStatus(nb::riTVXCNeedInteractionRestart);
  return result;
}

int CutCalibrationInteraction::CutTestSquare(const std::string& testPath) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  int result = DeviceBeginDraw(kDrawFromKnownAngle);
  if (result != nb::kSuccess) {
    ReportFailure(result);
    return result;
  }
  if (IsBridgeRunning()) {
    result = SendPath(*device, testPath);
    if (result != nb::kSuccess) {
      ReportFailure(result);
      return result;
    }
    result = DeviceEndDraw();
    if (result != nb::kSuccess) return result;
  } else {
    // A cancel is not a failure of this step: it goes on to return kSuccess, and the guards in
    // RunInteraction stop the chain.
    ReportFailure(nb::kSuccess);
  }

  if (IsBridgeRunning()) {
    result = CheckMachineReadyThroughPauses();
    if (result != nb::kSuccess) {
      ReportFailure(result);
      return result;
    }
    // The status goes out before the result is checked, because the square is already cut even if
    // parking the carriage fails.
    result = DrawPathOnDevice(kParkX, kParkY, this);
    SendStatus(nb::riTVXCTestCutComplete);
    if (result != nb::kSuccess) return result;
  } else {
    ReportFailure(nb::kSuccess);
  }

  if (!IsBridgeRunning()) return nb::kSuccess;
  // Both flags are cleared after the cut and before the question, so that a skip or an answer that
  // arrived earlier is not taken for a verdict on this square.
  mSkipToConfirmationCut = false;
  mTestCutResultReceived = false;
  SendStatus(nb::riTVXCNeedTestCutResult);
  return AwaitHostAnswer(mTestCutResultReceived);
}

// Returns kSuccess on a cancel too, so a caller must check IsBridgeRunning before it asks the host
// about the cut.
int CutCalibrationInteraction::CutAndPark(const std::string& path, uint8_t drawMode, int cutStatus) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) {
    ReportFailure(nb::kSuccess);
    return nb::kSuccess;
  }
  int result = DeviceBeginDraw(drawMode);
  if (result == nb::kSuccess && IsBridgeRunning()) result = SendPath(*device, path);
  if (result != nb::kSuccess) {
    // The host's page shows the failure of the drawing session and of the cut alike.
    ReportFailure(result);
    ReportFailure(result);
    return result;
  }
  if (IsBridgeRunning()) {
    result = DeviceEndDraw();
    if (result != nb::kSuccess) {
      ReportFailure(result);
      return result;
    }
  }
  if (!IsBridgeRunning()) {
    ReportFailure(nb::kSuccess);
    ReportFailure(nb::kSuccess);
    return nb::kSuccess;
  }
  result = CheckMachineReadyThroughPauses();
  if (result != nb::kSuccess) {
    ReportFailure(result);
    return result;
  }
  result = DrawPathOnDevice(kParkX, kParkY, this);
  SendStatus(cutStatus);
  return result;
}

// The step depends on the test square: the outermost lines lie 10 x 21.36 = 213.6 points from the
// centre after a good one and 10 x 21.92 = 219.2 after a bad one. ApplyCalibrationChoice must use
// the same cut_ok, or the chosen line would stand for another distance.
int CutCalibrationInteraction::CutCalibrationPattern(const _MATRIXDOUBLE& fiducialTransform) {
  if (!GetCurrentDevice()) return nb::kDeviceNotOpen;
  const std::string path =
      SVGPathUtil::TransformPath(CalibrationPatternPath(mCalibration.test_cut_result().cut_ok()), fiducialTransform);
  int result = CutAndPark(path, kDrawFromKnownAngle, nb::riTVXCCalibrationCutComplete);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  mCalibrationCutResultReceived = false;
  SendStatus(nb::riTVXCNeedCalibrationCutResult);
  return AwaitHostAnswer(mCalibrationCutResultReceived);
}

// With a good test square, column 13 and row "K" give dx = 2 x 0.36 / 72 = 0.01 inch and dy = 0.
// The value at 101 then drops by 0.01, while dx goes back positive to shift the confirmation.
int CutCalibrationInteraction::ApplyCalibrationChoice(double& dx, double& dy) {
  nb::PBCalibrationCutResult& choice = *mCalibration.mutable_calibration_cut_result();
  const std::optional<CalibrationCorrection> correction =
      CorrectionForChoice(choice.selected_x(), choice.selected_y(), mCalibration.test_cut_result().cut_ok());
  // A column or row outside the pattern would move the cuts by inches: nothing is written.
  if (!correction) return nb::kInvalidData;
  dx = correction->dx;
  dy = correction->dy;
  choice.set_offset_x(-dx);
  choice.set_offset_y(-dy);

  uint32_t firstWord = 0;
  uint32_t value = 0;
  int result = ReadCurrentPersistentValue(kBladeToSensorXIndex, firstWord, value);
  if (result != nb::kSuccess) return result;
  // Kept before the write, since afterwards the machine's current value is already the corrected
  // one.
  mBladeToSensorXBefore = value;
  const float correctedX = FloatFromBits(value) + static_cast<float>(choice.offset_x());
  if (IsBridgeRunning()) {
    // The bits are written, not the number: 1.0f must go out as 0x3F800000, where a numeric
    // conversion would send 1.
    result = WriteCurrentPersistentValue(kBladeToSensorXIndex, std::bit_cast<uint32_t>(correctedX));
    if (result != nb::kSuccess) return result;
  }
  // A cancel between the two values leaves the second one alone and returns kSuccess;
  // RunInteraction then sees the stopped bridge and does not go on to the commit.
  if (IsBridgeRunning()) {
    result = ReadCurrentPersistentValue(kBladeToSensorYIndex, firstWord, value);
    if (result != nb::kSuccess) return result;
    mBladeToSensorYBefore = value;
    const float correctedY = FloatFromBits(value) + static_cast<float>(choice.offset_y());
    if (IsBridgeRunning()) {
      result = WriteCurrentPersistentValue(kBladeToSensorYIndex, std::bit_cast<uint32_t>(correctedY));
      if (result != nb::kSuccess) return result;
    }
  }
  return nb::kSuccess;
}

int CutCalibrationInteraction::CutConfirmationAndCommit(double dx, double dy, const _MATRIXDOUBLE& fiducialTransform) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  _MATRIXDOUBLE corrected = fiducialTransform;
  // The correction comes in inches and the path is in points, so a dx of 0.01 moves the rectangle
  // by 0.72 points.
  corrected.Translate(dx * kPointsPerInch, dy * kPointsPerInch);
  int result = CutAndPark(SVGPathUtil::TransformPath(ConfirmationRectanglePath(), corrected), kDrawOnward,
                          nb::riTVXCConfirmationCutComplete);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;

  mConfirmationCutResultReceived = false;
  SendStatus(nb::riTVXCNeedConfirmationCutResult);
  result = AwaitHostAnswer(mConfirmationCutResultReceived);
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;
  if (!mCalibration.confirmation_cut_result().cut_ok()) return AskForRestart(result);

  uint32_t firstWord = 0;
  uint32_t newX = 0;
  uint32_t newY = 0;
  // Both values are read back so that the report shows what the machine holds rather than what was
  // computed. If a cancel skips the second read, newY stays 0, but the method returns before the
  // report uses it.
  result = ReadCurrentPersistentValue(kBladeToSensorXIndex, firstWord, newX);
  if (result != nb::kSuccess) return result;
  if (IsBridgeRunning()) {
    result = ReadCurrentPersistentValue(kBladeToSensorYIndex, firstWord, newY);
    if (result != nb::kSuccess) return result;
  }
  // The marker has to be written before the commit below to be committed together with the
  // offsets.
  if (IsBridgeRunning() && CalibratedMarkerWanted()) {
    result = WriteCurrentPersistentValue(kFiducialCalibratedIndex, kCalibratedMarker);
    if (result != nb::kSuccess) return result;
  }
  // Has no IsBridgeRunning guard: once the host has confirmed the cut, a cancel drops the report
  // but not this call.
  result = CommitCurrentPersistentValues();
  if (result != nb::kSuccess || !IsBridgeRunning()) return result;

  nb::PBFiducialOffetsReport& offsets = *Message().mutable_offsets();
  // After a skipped pattern no earlier value was kept, so old and new are reported as the same
  // number.
  offsets.set_blade_to_sensor_x_old(FloatFromBits(mBladeToSensorXBefore.value_or(newX)));
  offsets.set_blade_to_sensor_x_new(FloatFromBits(newX));
  offsets.set_blade_to_sensor_y_old(FloatFromBits(mBladeToSensorYBefore.value_or(newY)));
  offsets.set_blade_to_sensor_y_new(FloatFromBits(newY));
  nm::PBMachineFirmwareValuesApi& values = *Message().mutable_device()->mutable_firmware_values_v2();
  // These two fields carry the raw float bits as an integer, unlike the report above, which
  // carries the decoded numbers.
  values.set_bladetosensorx(static_cast<int32_t>(newX));
  values.set_bladetosensory(static_cast<int32_t>(newY));
  SendStatus(nb::riTVXCDataCommited);
  return nb::kSuccess;
}
