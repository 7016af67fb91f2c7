// The tool steps: asking the host for its tools, and checking the tool the machine
// holds against the one the host expects for a kind of line, with the user changing
// it until they match.
#include <memory>

#include "base/BridgeRunning.h"
#include "base/ToolSpeedLookups.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/operations/JobMachinePredicates.h"
#include "device/operations/ThetaBacklashCalibration.h"
#include "interaction/IInteraction.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Firmware above this homes the head of the plain Orvida machine finely.
constexpr double kFineHomingFirmware = 4.17;
// These three modes go to HomeTheta. VerifyToolAtLocation picks the fine one only for tools the
// machine cannot detect, the rehoming one once a homing has been done, and the full one otherwise.
constexpr int kFineHomeMode = 0;
constexpr int kRehomeMode = 1;
constexpr int kFullHomeMode = 2;
constexpr int kThetaCalibrationRevolutions = 8;

// The comparison is strict, so a version number equal to the constant does not qualify; neither
// does newer firmware on another machine type.
bool FineHoming(const BrivexDevice& device) {
  return device.FirmwareVersionNumber() > kFineHomingFirmware && device.MachineType() == nm::ORVIDA_MT;
}

// A machine cannot tell a deep-cut blade from a drag knife, nor a double scoring wheel
// from a single one: what it reports then counts as the expected tool.
nm::PBToolType AsExpected(nm::PBToolType detected, int expected) {
  // The mapping goes one way: a detected drag knife passes for an expected deep-cut blade, but a
  // deep-cut blade reported where a drag knife is expected stays a mismatch.
  if (expected == nm::DEEP_CUT_TT && detected == nm::DRAG_KNIFE_TT) return nm::DEEP_CUT_TT;
  if (expected == nm::DOUBLE_SCORING_WHEEL_TT && detected == nm::SCORING_WHEEL_TT) return nm::DOUBLE_SCORING_WHEEL_TT;
  return detected;
}

}  // namespace

void IInteraction::SendDetectingTool() { SendStatus(nb::riDetectingTool); }

// Success does not prove that tool information arrived: the loop also ends that way when the job
// closes or waiting is switched off. If the tool array was the last status sent, the method
// returns without asking or waiting again.
int IInteraction::SendToolArrayAndWait() {
  if (mLastStatus == nb::riSendToolArray) return nb::kSuccess;
  // Cleared before the request goes out, so that an answer taken in at the first pause is not
  // wiped and waited for forever.
  mToolInfoReceived = false;
  SendStatus(nb::riSendToolArray);
  while (!mToolInfoReceived && IsBridgeRunning() && mWaitingEnabled) {
    const int refreshed = RefreshInterfaceState(true);
    if (refreshed != nb::kSuccess) return refreshed;
    PauseAndProcessUpdates();
  }
  return nb::kSuccess;
}

// Returns success when the tool in the machine counts as the one ApplyToolInfo recorded for
// artType, or when the job closes meanwhile. It needs an open device with a loaded mat, and leaves
// the accepted tool in the device's tool state.
int IInteraction::VerifyToolAtLocation(bool report, int artType) {
  std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!device->Record().machine().mat_loaded()) return nb::kMatExpected;
  const bool fine = FineHoming(*device);
  const int expected = ToolTypeAtLocation(artType);
  const auto expectedTool = static_cast<nm::PBToolType>(expected);

  // With nothing to detect, the expected tool is simply taken as fitted. Theta is homed only the
  // first time, until a failed check resets mToolVerified.
  if (!IsOrvidaBrellocOrZubrinMachine(device->Record().device_type_bt()) ||
      !IsDetectableToolType(expected, device->MachineType())) {
    if (!mToolVerified) {
      device->HomeTheta(fine ? kFineHomeMode : kFullHomeMode);
      mToolVerified = true;
    }
    device->SetToolState(expectedTool);
    return nb::kSuccess;
  }

  // Both halves are needed: after a failed check the tool state may still match, but theta must be
  // homed again.
  if (device->GetToolState() == expectedTool && mToolVerified) return nb::kSuccess;
  if (report) SendDetectingTool();
  device->SetToolState(nm::NONE_TT);
  device->HomeTheta(mToolVerified ? kRehomeMode : kFullHomeMode);
  mToolVerified = true;
  // HandleDevicePause raises the same flag and drops it once the vectors have been sent again.
  if (IsMatCutJob()) mResendPending = true;
  if (mBladeDetectOption != nb::PBBridgeSelectedTools::BDO_SKIP) device->SelectToolState(artType);
  nm::PBToolType detected = device->GetToolState();
  // BDO_IGNORE still runs the selection above and then overrides its finding, while BDO_SKIP does
  // not select at all. Either way the expected tool wins.
  if (device->IsUnitDevice() || mBladeDetectOption == nb::PBBridgeSelectedTools::BDO_IGNORE ||
      mBladeDetectOption == nb::PBBridgeSelectedTools::BDO_SKIP) {
    device->SetToolState(expectedTool);
    detected = device->GetToolState();
  }
  detected = AsExpected(detected, expected);
  device->SetToolState(detected);
  if (detected == expectedTool) return nb::kSuccess;

  int result = nb::kSuccess;
  while (detected != expectedTool && result == nb::kSuccess && IsBridgeRunning()) {
    // The same pair of detected and expected tool is written in three places of the envelope, so
    // they must be changed together.
    mEnvelope.mutable_accessory_v2()->mutable_current()->set_tool_type(detected);
    mEnvelope.mutable_accessory_v2()->mutable_required()->set_tool_type(expectedTool);
    mEnvelope.mutable_accessory_v2()->mutable_required()->set_path_type(static_cast<nm::PBArtType>(artType));
    mEnvelope.mutable_accessory()->set_detected_type_v2(detected);
    mEnvelope.mutable_accessory()->set_expected_type_v2(expectedTool);
    mEnvelope.mutable_accessory()->set_detecting_path_type(static_cast<nm::PBArtType>(artType));
    mEnvelope.set_tool_detected_v2(detected);
    mEnvelope.set_tool_expected_v2(expectedTool);
    mEnvelope.set_detecting_path_type(static_cast<nm::PBArtType>(artType));
    SendStatus(nb::riMATCUTReportTool);
    result = WaitForDeviceReady();
    // The wait can last as long as the user likes, so the device is fetched again rather than
    // trusted to be the one from before.
    device = GetCurrentDevice();
    if (!device) {
      result = nb::kDeviceNotOpen;
    } else if (!mWaitingEnabled) {
      result = nb::kMatExpected;
    }
    if (result != nb::kSuccess) break;
    result = SendToolArrayAndWait();
    device->SetToolState(nm::NONE_TT);
    SendDetectingTool();
    device->HomeTheta(fine ? kRehomeMode : kFullHomeMode);
    device->SelectToolState(artType);
    detected = device->GetToolState();
  }

  // A tool the user just changed has not had its theta backlash measured.
  if (result == nb::kSuccess && detected == expectedTool && mThetaCalibrationRequested) {
    result = RunThetaBacklashCalibration(this, kThetaCalibrationRevolutions);
  }
  if (result != nb::kSuccess) {
    // The next check then misses the shortcut and homes fully.
    mToolVerified = false;
    return result;
  }
  if (!IsBridgeRunning()) return nb::kSuccess;
  // The host may have sent new tool information during the loop, replacing the table expectedTool
  // was read from, so the type is looked up once more.
  return detected == ToolTypeAtLocation(artType) ? nb::kSuccess : nb::kMatExpected;
}
