// The waits for the user at the machine (Go, unloading, a paused cut) and moving the
// carriage out of the user's way. Every wait polls the machine in 100 ms cycles, takes
// the host's updates between them and ends at once, with 1, when the host closes the
// job; none has a time-out of its own.
#include <bit>
#include <chrono>
#include <optional>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "cutpath/DrawVectorSender.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/MachineLightValues.h"
#include "device/PanelButtons.h"
#include "device/SimulatedMachineStatus.h"
#include "device/operations/CurrentPersistentValues.h"
#include "device/operations/DrawOperations.h"
#include "device/operations/JobMachinePredicates.h"
#include "device/operations/PanelOperations.h"
#include "device/orvida_/OrvidaDevice.h"
#include "device/orvida_/OrvidaReadPosition4dCommand.h"
#include "device/ulmar_/UlmarEnableZMotors.h"
#include "interaction/IInteraction.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

using namespace machine_lights;
// The Fenrik2 lets its Z motors go after a while without motion; a user who takes long
// to press Go would find the tool dropped.
constexpr int kZMotorMachineType = 10;
constexpr auto kZMotorRenewal = std::chrono::seconds(20);
// Machine types are compared by number: from 11 on, the carriage position is read before a move.
constexpr int kFirstPositionReadingMachineType = 11;
constexpr double kLirretCarriageX = 2.25;
constexpr double kCarriageX = 4.0;
// The y draw margin: the carriage reaches a negative y only while it is lowered.
constexpr uint16_t kYDrawMarginIndex = 196;
constexpr double kLowestMarginOrvidaBrelloc = -1.25;
constexpr double kLowestMargin = 0.0;

bool EnableZMotors(BrivexDevice& device) { return UlmarEnableZMotors(&device).Execute(); }

// The machine's field is a number; any value from 1 up counts as paused.
bool Paused(const BrivexDevice& device) { return device.Record().machine().paused() >= 1; }

// The error flag the machine raised during the wait turns any result into -45.
int CheckErrorFlag(int result) { return RefreshStatusAndReadFlag() ? nb::kCriticalError : result; }

// Tells the user, once per wait, that the machine waits for Go: the host's message and
// the go light flashing.
void AskForGo(IInteraction& job) {
  // The go light is set after the state has been reapplied, so flashing is the last thing the
  // machine is told.
  job.SendStatus(nb::riWaitOnGo);
  ReapplyMachineStateFromStatus();
  job.SetMachineState(kKeep, kKeep, kFlashing, kKeep, kKeep, false);
}

// The end of a wait that no longer needs the user's Go.
void GoLightOffAndButtonsCleared(IInteraction& job) {
  job.SetMachineState(kKeep, kKeep, kOff, kKeep, kKeep, false);
  DeviceClearButtonState(kAllButtons);
}

}  // namespace

// The device status is read only if the interface state could be, and the first failure is what
// the caller gets.
int IInteraction::RefreshInterfaceAndStatus(bool report) {
  int result = RefreshInterfaceState(report);
  if (result == nb::kSuccess) result = RefreshDeviceStatus(report, false, false);
  return result;
}

// Waits for Go with the mat loaded. Success also covers a closed job, waiting switched off and a
// loaded mat on a machine with a material sensor, so callers that care must check for themselves.
// An unloaded mat gives kMatExpected, a failed motor renewal kCriticalError.
int IInteraction::WaitForDeviceReady() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) return nb::kSuccess;
  // Presses from before this wait must not end it, so the flags go first and the machine's own
  // buttons are cleared further down.
  mGoPressed = false;
  mPausePressed = false;
  const bool renewsZMotors = static_cast<int>(device->Record().device_type_bt()) == kZMotorMachineType;
  if (renewsZMotors) EnableZMotors(*device);
  auto start = InteractionNow();

  int result = ClearButtonsAndRefresh();
  if (result == nb::kSuccess) result = RefreshInterfaceState(true);
  if (result == nb::kSuccess) result = RefreshDeviceStatus(true, false, false);

  bool askedForGo = false;
  while (!mGoPressed && result == nb::kSuccess) {
    // A machine that senses the material takes a loaded mat as the user's go.
    if (!IsBridgeRunning() || (HasMaterialSensor(device.get()) && MatLoaded(*device))) break;
    PauseAndProcessUpdates();
    // The time is checked once per cycle and restarted at each renewal: the motors are enabled
    // again in the first cycle that finds more than 20 seconds gone. A failure ends the wait,
    // since the tool could no longer be relied on to stay up.
    if (renewsZMotors && InteractionNow() - start > kZMotorRenewal) {
      start = InteractionNow();
      if (!EnableZMotors(*device)) {
        result = nb::kCriticalError;
        break;
      }
    }
    result = RefreshInterfaceAndStatus(true);
    // Leaves with the refresh's result, so a successful one still runs the closing steps below as
    // after a press.
    if (!mWaitingEnabled) break;
    // The loop's own conditions deal with both cases; going on would judge the mat by a status
    // that was not read.
    if (result != nb::kSuccess || !IsBridgeRunning()) continue;
    // Returns past the closing steps: neither riWaitClear is sent nor the error flag looked at.
    if (!MatLoaded(*device)) return nb::kMatExpected;
    // The user is asked only while the button reads as not pressed, and not again in later cycles.
    if (!askedForGo && !device->Record().interface_field().button().go()) {
      askedForGo = true;
      AskForGo(*this);
      RefreshDeviceStatus(false, false, false);
    }
  }
  if (!IsBridgeRunning()) return nb::kSuccess;
  if (result == nb::kSuccess) {
    // Cleared so that the same press does not end the next wait too.
    DeviceClearButtonState(kAllButtons);
    RefreshInterfaceState(false);
    SendStatus(nb::riWaitClear);
    // Left out when the wait ended through the material sensor or by waiting being switched off,
    // as nobody pressed anything then.
    if (mGoPressed) SendStatus(nb::riGoPressed);
    SetMachineState(kKeep, kKeep, kOn, kKeep, kOff, false);
    RefreshDeviceStatus(false, false, false);
  }
  return CheckErrorFlag(result);
}

// Here an unloaded mat is no error: it returns success with goPressed false, where
// WaitForDeviceReady returns kMatExpected. A closed job and waiting switched off also leave it
// false, so callers must read goPressed, not only the result.
int IInteraction::WaitForGoWhileLoaded(bool& goPressed) {
  goPressed = false;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) return nb::kSuccess;
  mGoPressed = false;
  // A machine with a material sensor skips the loop and reports Go at once, without looking at the
  // mat.
  const bool sensesMaterial = HasMaterialSensor(device.get());
  int result = ClearButtonsAndRefresh();
  if (result == nb::kSuccess) result = RefreshDeviceStatus(true, false, false);
  bool askedForGo = false;
  while (result == nb::kSuccess && IsBridgeRunning() && !mGoPressed && !sensesMaterial) {
    if (!mWaitingEnabled || !MatLoaded(*device)) return nb::kSuccess;
    if (!askedForGo && !device->Record().interface_field().button().go()) {
      askedForGo = true;
      AskForGo(*this);
    }
    PauseAndProcessUpdates();
    result = RefreshInterfaceAndStatus(true);
  }
  if (!IsBridgeRunning()) return nb::kSuccess;
  if (result == nb::kSuccess) {
    if (mGoPressed || sensesMaterial) {
      goPressed = true;
      SendStatus(nb::riGoPressed);
    }
    SendStatus(nb::riWaitClear);
    SetMachineState(kKeep, kKeep, kOn, kKeep, kKeep, false);
  }
  return CheckErrorFlag(result);
}

// Ends on whichever comes first, Go or unloading, and leaves the answer in the record's go button:
// true for Go or a machine that senses material, false for unloading. It neither asks for Go nor
// flashes the light.
int IInteraction::WaitForUnloadOrGo(bool report) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) return nb::kSuccess;
  mGoPressed = false;
  const bool sensesMaterial = HasMaterialSensor(device.get());
  int result = ClearButtonsAndRefresh();
  if (result == nb::kSuccess) result = RefreshDeviceStatus(report, false, false);
  while (result == nb::kSuccess && IsBridgeRunning() && !mGoPressed && MatLoaded(*device) && !sensesMaterial) {
    PauseAndProcessUpdates();
    result = RefreshInterfaceAndStatus(report);
  }
  if (!IsBridgeRunning()) return nb::kSuccess;
  if (result == nb::kSuccess) {
    GoLightOffAndButtonsCleared(*this);
    // Written after the buttons are cleared, so that what the caller reads is the outcome of this
    // wait and not the cleared state.
    device->Record().mutable_interface_field()->mutable_button()->set_go(sensesMaterial || mGoPressed);
  }
  return CheckErrorFlag(result);
}

// Go is ignored here; only the mat leaving the machine, a failure or the closed job ends the wait.
int IInteraction::WaitForUnload(bool report) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) return nb::kSuccess;
  // Read once before the loop, so that an old status cannot make a loaded mat look unloaded.
  int result = RefreshInterfaceAndStatus(report);
  while (result == nb::kSuccess && IsBridgeRunning() && MatLoaded(*device)) {
    PauseAndProcessUpdates();
    result = RefreshInterfaceAndStatus(report);
  }
  if (!IsBridgeRunning()) return nb::kSuccess;
  if (result == nb::kSuccess) GoLightOffAndButtonsCleared(*this);
  return CheckErrorFlag(result);
}

// Looks at the button in the machine's record, not at mGoPressed as the other waits do. Success
// with go false means that the mat was unloaded or the job closed.
int IInteraction::WaitForGoButton(bool& go) {
  go = false;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) return nb::kSuccess;
  int result = RefreshInterfaceAndStatus(true);
  while (result == nb::kSuccess && IsBridgeRunning() && !device->Record().interface_field().button().go() &&
         MatLoaded(*device)) {
    PauseAndProcessUpdates();
    result = RefreshInterfaceAndStatus(true);
  }
  if (!IsBridgeRunning()) return nb::kSuccess;
  // Taken before the buttons are cleared, or the press would be lost to the caller.
  go = device->Record().interface_field().button().go();
  if (result == nb::kSuccess) DeviceClearButtonState(kAllButtons);
  return CheckErrorFlag(result);
}

// Sits out a pause made at the machine, then does one of three things: sends rest again on a plain
// resume, moves the carriage out if the host asked for it, or leaves the cut alone after an abort.
int IInteraction::HandleDevicePause(nb::PBDrawVectors& rest) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) return nb::kSuccess;
  int result = RefreshInterfaceAndStatus(false);
  if (result != nb::kSuccess) return result;

  SendStatus(nb::riDevicePaused);
  ClearButtonsAndRefresh();
  SendStatus(nb::riWaitOnGoOrPause);
  // The machine dropped what it had not cut yet: it is sent again below once the user
  // resumes, and until then the mat cut knows it still has to go.
  if (IsMatCutJob()) mResendPending = true;
  // Dropped here so that only requests arriving during this pause count.
  mPresentCarriage = false;
  mAbortRequested = false;

  // An abort request alone does not end this loop: the machine has to leave its pause, or the host
  // has to ask for the carriage. The request is read afterwards.
  while (Paused(*device) && !mPresentCarriage && IsBridgeRunning()) {
    result = RefreshInterfaceAndStatus(false);
    if (result != nb::kSuccess) return result;
    if (!MatLoaded(*device)) return nb::kMatExpected;
    ProcessQueuedUpdates();
    PauseInteraction(kInteractionCycle);
  }
  if (!IsBridgeRunning()) return nb::kSuccess;

  // Copied because the wait for Go below takes in more host updates, which could change the
  // members before the last decision.
  const bool abort = mAbortRequested;
  const bool presentCarriage = mPresentCarriage;
  if (!Paused(*device)) {
    if (device->IsUnitDevice()) {
      // A unit device has no panel of its own to reset, so its simulated state goes back to an
      // empty message.
      UpdateSimulatedMachineStatus(
          [](nb::PBMachineInterface& state, nb::PBMachineInformationBridge&) { state = nb::PBMachineInterface(); });
    }
    // Older machines show the abort on their dial's lights.
    if ((abort || presentCarriage) && device->MachineType() < kFirstPositionReadingMachineType) {
      SendStatus(nb::riDialChanged);
    }
  }
  if (presentCarriage && IsBridgeRunning()) {
    // The order matters: the cut is given up first, then the carriage moves, then the user is
    // waited for. Each step runs only if the one before succeeded.
    result = DeviceAbortCutting();
    if (result == nb::kSuccess) result = PresentCarriage(std::nullopt, std::nullopt);
    if (result == nb::kSuccess) result = WaitForDeviceReady();
  }

  // Both messages go out whatever happened above, so the host does not keep showing the pause.
  SendStatus(nb::riPausePressed);
  SendStatus(nb::riWaitClear);
  ClearButtonsAndRefresh();
  // Sending again needs all four conditions. After an abort nothing is sent, and for a mat cut
  // mResendPending stays true.
  if (!abort && !presentCarriage && result == nb::kSuccess && !Paused(*device)) {
    SendStatus(nb::riDeviceResumed);
    SetMachineState(kKeep, kKeep, kOn, kKeep, kOff, false);
    RefreshDeviceStatus(false, false, false);
    result =
        SendDrawVectors(device.get(), this, rest, 0, false, 0, true, 0, DrawVectorSender(&DefaultDrawVectorSender));
    // Sent again: nothing is left for the mat cut to send.
    if (result == nb::kSuccess) mResendPending = false;
  }
  return CheckErrorFlag(result);
}

// Waits out a pause, then ends the current drawing and begins a new one with the settings for
// artType. Unlike HandleDevicePause it sends no vectors; that remains with the caller.
int IInteraction::ResumeDrawingForTool(int artType, int pressureOverride, int pressure,
                                       const NativeModel::PBSize& size) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) return nb::kSuccess;
  int result = RefreshDeviceStatus(false, false, false);
  if (result == nb::kSuccess) result = RefreshInterfaceState(false);
  bool wasPaused = false;
  while (result == nb::kSuccess && Paused(*device) && !mPresentCarriage && IsBridgeRunning()) {
    // The pause is announced in its first cycle only; wasPaused also decides whether the resume
    // messages are owed.
    if (!wasPaused) {
      wasPaused = true;
      SendStatus(nb::riDevicePaused);
      SendStatus(nb::riWaitOnGoOrPause);
      SendStatus(nb::riPausePressed);
    }
    PauseAndProcessUpdates();
    result = RefreshDeviceStatus(false, false, false);
    if (result == nb::kSuccess) result = RefreshInterfaceState(false);
  }
  if (wasPaused && IsBridgeRunning()) {
    SendStatus(nb::riPausePressed);
    SendStatus(nb::riWaitClear);
    SendStatus(nb::riDeviceResumed);
    ClearButtonsAndRefresh();
  }
  // Checked ahead of the result, so an abort or a request for the carriage returns success even
  // after a failed refresh. No new drawing has begun then, which callers must learn from the
  // flags.
  if (!IsBridgeRunning() || mAbortRequested || mPresentCarriage) return nb::kSuccess;
  if (result != nb::kSuccess) return result;

  result = CheckMachineReady(this);
  if (result != nb::kSuccess) return result;
  // The old drawing is closed before the settings change, and the new one opens only after they
  // are applied.
  result = DeviceEndDraw();
  if (result != nb::kSuccess) return result;

  nm::PBSize materialSize = size;
  // One zero side is enough to reject a size: 0 by 5 is replaced as a whole by the plan's size,
  // and by 12 by 12 if that has a zero side too.
  if (materialSize.width() == 0 || materialSize.height() == 0) {
    materialSize = mEnvelope.matcut_execution_plan().mat_path_data().material_size();
  }
  if (materialSize.width() == 0 || materialSize.height() == 0) {
    materialSize.set_width(12.0);
    materialSize.set_height(12.0);
  }
  // Each tool listed for the line is applied in the host's order. A line without tools goes
  // straight on to the new drawing.
  for (const nb::PBToolInfo& tool : mSelectedTools.tools()) {
    if (tool.line() != artType) continue;
    result =
        device->ApplyToolSettings(materialSize, tool, mSelectedTools.mat_mode(), pressureOverride != 0, pressure, true);
    if (result != nb::kSuccess) return result;
  }
  return DeviceBeginDraw(0);
}

// Moves the carriage to x and y, filling in whichever is missing. Machine types below 11 do
// nothing when both are missing; given only x, they move to y 0, because their position is not
// read.
int IInteraction::PresentCarriage(std::optional<double> x, std::optional<double> y) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) return nb::kSuccess;
  const int machineType = device->MachineType();
  if (machineType < kFirstPositionReadingMachineType && !x && !y) return nb::kSuccess;
  double currentY = 0.0;
  if (machineType >= kFirstPositionReadingMachineType) {
    OrvidaReadPosition4dCommand position(device.get());
    if (!position.Execute()) return nb::kUnableToReadData;
    currentY = position.y;
  }
  const double targetX = x.value_or(machineType == nm::LIRRET_MT ? kLirretCarriageX : kCarriageX);
  const double targetY = y.value_or(currentY);

  std::optional<uint32_t> savedMargin;
  if (targetY < 0) {
    uint32_t firstWord = 0;
    uint32_t margin = 0;
    if (ReadCurrentPersistentValue(kYDrawMarginIndex, firstWord, margin) == nb::kSuccess) savedMargin = margin;
    // Only the margin is limited, not the move: a target y of -2 writes -1.25 on Orvida and
    // Brelloc and 0 elsewhere, while -0.5 on Orvida is written as it is.
    const double lowest =
        (machineType == nm::ORVIDA_MT || machineType == nm::BRELLOC_MT) ? kLowestMarginOrvidaBrelloc : kLowestMargin;
    const float lowered = static_cast<float>(targetY < lowest ? lowest : targetY);
    // The value holds the bits of a 32-bit float: -1.25 is stored as 0xBFA00000. A plain
    // conversion to an integer would lose both sign and fraction.
    WriteCurrentPersistentValue(kYDrawMarginIndex, std::bit_cast<uint32_t>(lowered));
  }
  if (dynamic_cast<OrvidaDevice*>(device.get()) != nullptr) device->SetToolState(nm::PBToolType(0));
  const int moved = DrawPathOnDevice(targetX, targetY, this);
  // The old margin goes back before the result is looked at, so a failed move does not leave the
  // lowered one in the machine.
  if (savedMargin) WriteCurrentPersistentValue(kYDrawMarginIndex, *savedMargin);
  return moved;
}
