// The machine steps every interaction shares: the interface state (buttons, dial), the
// machine status with its mat reports, the lights, settling the material length,
// unloading at the end of a job, and the host's acknowledgement of a calibration
// upload.
#include <chrono>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "cutpath/ToolSettingsRules.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/MachineLightValues.h"
#include "device/PanelButtons.h"
#include "device/behaviors/MaterialLoadSteps.h"
#include "device/loading/MaterialLoading.h"
#include "device/operations/DrawOperations.h"
#include "device/operations/JobMachinePredicates.h"
#include "device/operations/PanelOperations.h"
#include "interaction/IInteraction.h"

namespace nb = NativeModel::Bridge;

namespace {

using namespace machine_lights;
// The length measured ahead of the cut when the host's increment is no real length.
constexpr double kSheetMeasureIncrement = 6.0;
constexpr double kRollMeasureIncrement = 144.0;
// An increment of exactly 1.0 still counts as not set.
constexpr double kSmallestIncrement = 1.0;

}  // namespace

// Reads buttons and dial into the device record and the envelope. `report` governs only the
// messages to the host; the record and mGoPressed are updated without it too.
int IInteraction::RefreshInterfaceState(bool report) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  nb::PBMachineInterface state;
  const int result = ReadInterfaceState(state);
  if (result != nb::kSuccess) return result;

  // Machines that sense the material, and those without a go button, report a "go"
  // that no user pressed.
  const bool goPressed =
      !IsLirretMachine(device->MachineType()) && state.button().go() && !HasMaterialSensor(device.get());
  // Only ever set here, so a press is kept across later refreshes that no longer see the button.
  if (goPressed) mGoPressed = true;
  // Taken before the record is overwritten; afterwards the old and new dial positions would be the
  // same and no change would be noticed.
  const int previousDial = device->Record().interface_field().dial_position();
  *device->Record().mutable_interface_field() = state;
  mEnvelope.set_dial_position(state.dial_position());
  if (report) {
    if (goPressed) SendStatus(nb::riGoPressed);
    if (state.dial_position() != previousDial) SendStatus(nb::riDialChanged);
  }
  return nb::kSuccess;
}

int IInteraction::ClearButtonsAndRefresh() {
  // Clearing comes before reading, so that an earlier press does not set mGoPressed in the
  // refresh.
  const int cleared = DeviceClearButtonState(kAllButtons);
  if (cleared != nb::kSuccess) return cleared;
  return RefreshInterfaceState(false);
}

// Not all light values are sent as given: mat-less work turns the fifth light off, and a Tamsel or
// Zubrin machine with a mat loaded has its mat light turned off.
int IInteraction::SetMachineState(int power, int mat, int go, int pause, int fifth, bool force) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (mSelectedTools.mat_mode() == nb::MAT_MODE_MAT_LESS) fifth = 0;
  if (IsTamselOrZubrinMachine(device->MachineType()) && device->Record().machine().mat_loaded()) mat = 0;
  const int result = SetDeviceLedStates(power, mat, go, pause, fifth, force);
  // With `force`, a failed light command or a stopping bridge does not prevent the status read,
  // and the status result is what the caller gets.
  if (!force) {
    if (result != nb::kSuccess) return result;
    if (!IsBridgeRunning()) return nb::kSuccess;
  }
  return RefreshDeviceStatus(false, false, false);
}

int IInteraction::RefreshDeviceStatus(bool checkChange, bool waitForLoad, bool reportLoaded) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  // The status is read into a copy, so the record still holds the previous mat state for the
  // comparison below.
  DeviceRecord fresh = device->Record();
  int result = ReadMachineStatus(device.get(), fresh, true);
  const bool loaded = fresh.machine().mat_loaded();
  // A tool check holds only while the mat stays in; without a mat it has to be done again.
  if (!loaded) mToolVerified = false;

  bool changed = checkChange && loaded != device->Record().machine().mat_loaded();
  if (changed) mCheckMaterial = true;
  // Machines that load in software watch the material with their own sensors; a mat
  // "change" is theirs to report.
  if (LoadsMaterialInSoftware(*device)) {
    changed = false;
    mCheckMaterial = false;
  }

  if (result == nb::kSuccess && IsBridgeRunning()) {
    *device->Record().mutable_machine() = fresh.machine();
    *mEnvelope.mutable_device() = device->Record();
    // `changed` goes in by reference, so its value after the call decides whether the mat report
    // below is sent.
    if (mCheckMaterial && loaded) result = ResolveMaterialLength(changed);
  }
  // An absent mat arms the check again, so that the next one loaded has its length settled.
  if (!device->Record().machine().mat_loaded()) mCheckMaterial = true;
  if (result != nb::kSuccess) return result;

  if (changed && IsBridgeRunning()) {
    SendStatus(loaded ? nb::riMatLoaded : nb::riMatUnloaded);
    // Tells the host, with the next message, that the mat report was a success.
    mEnvelope.set_bridge_error(nb::kSuccess);
    if (!loaded) {
      result = device->PrepareMaterialSensing(this, mSelectedTools.mat_mode());
      if (result != nb::kSuccess) return result;
    }
  } else if (!changed && reportLoaded && loaded) {
    SendStatus(nb::riMatLoaded);
  }

  // Only a mat that has just left leads to the wait message and the flashing lights. The closing
  // call passes waitForLoad as false, so it cannot come back into this branch.
  if (waitForLoad && changed && !loaded) {
    SendStatus(nb::riWaitOnMatLoad);
    const bool tamselLoaded = IsTamselOrZubrinMachine(device->MachineType()) && device->Record().machine().mat_loaded();
    const int matLight = tamselLoaded ? 0 : kFlashing;
    const int fifthLight = mSelectedTools.mat_mode() == nb::MAT_MODE_MAT_LESS ? 0 : kFlashing;
    SetMachineState(kKeep, matLight, 0, 0, fifthLight, false);
    return RefreshDeviceStatus(false, false, false);
  }
  return nb::kSuccess;
}

int IInteraction::ResolveMaterialLength(bool& changed) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  const nb::PBMaterialSelected& payload = mEnvelope.material_selected_payload();
  const int machineType = device->MachineType();

  double increment = payload.just_in_time_measure_increment();
  if (increment <= kSmallestIncrement) {
    increment = IsTamselOrZubrinMachine(machineType) ? kRollMeasureIncrement : kSheetMeasureIncrement;
  }
  double length = mMaterialLength;
  // The increment caps the first measurement where one is required: with an increment of 144, a
  // material length of 200 is measured to 144, while a length of 100 stays 100.
  if (IsMaterialMeasureRequired(payload.measure_mode(), machineType, mMaterialMeasured) &&
      !(mMaterialLength < increment)) {
    length = increment;
  }
  // Custom motion needs both values; if either is missing, speed and acceleration are both passed
  // as 0.
  const bool customMotion = payload.custom_measure_velocity() > 0 && payload.custom_measure_acceleration() > 0;
  const double speed = customMotion ? payload.custom_measure_velocity() : 0.0;
  const double acceleration = customMotion ? payload.custom_measure_acceleration() : 0.0;
  const auto matMode = mSelectedTools.mat_mode();

  // The bound is inclusive because pass 0 is the load itself: two extra measurements make three
  // passes. A faked measurement skips only the load, and the extra passes still run.
  for (int pass = 0; pass <= payload.extra_mat_measurement_times_to_run(); ++pass) {
    if (!IsBridgeRunning()) break;
    mCheckMaterial = true;
    int result = nb::kSuccess;
    if (pass == 0) {
      if (!payload.force_fake_mat_measurement()) {
        result = device->LoadMaterial(changed, this, speed, acceleration, matMode, length);
      }
    } else {
      result = MeasureMaterialIfRequired(changed, this, false, length, speed, acceleration, matMode);
    }
    if (result != nb::kSuccess) return result;
  }
  return nb::kSuccess;
}

// Aborts cutting, turns the lights off, refreshes the status and unloads, each depending on the
// success of the one before except for the light command, whose result is ignored. The close
// message goes to the host even after a failure.
int IInteraction::UnloadAndReport() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device || device->IsInBootloader()) return nb::kSuccess;
  int result = DeviceAbortCutting();
  if (result == nb::kSuccess) {
    SetDeviceLedStates(kKeep, 0, 0, 0, 0, true);
    result = RefreshDeviceStatus(false, false, false);
    if (result == nb::kSuccess) result = DeviceLoadMat(0);
  }
  // kMatExpected does not stop the ending here; the result of EndMaterialSensing replaces it.
  if (result == nb::kSuccess || result == nb::kMatExpected) result = device->EndMaterialSensing();
  *mEnvelope.mutable_device() = device->Record();
  SendStatus(nb::riDeviceCloseSuccess);
  return result;
}

int IInteraction::RunMaterialLoadBehavior() { return RunCurrentMaterialLoad(*this); }

// Does nothing if the calibration has already failed. Otherwise it handles queued updates every
// 100 ms until the upload is acknowledged or the bridge stops; there is no time limit, and
// `result` is not changed here.
void IInteraction::WaitForCalibrationUpload(int& result) {
  if (result != nb::kSuccess || !IsBridgeRunning()) return;
  // Reset before the request is sent, so that an acknowledgement of an earlier upload cannot end
  // this wait.
  mCalibrationUploaded = false;
  SendStatus(nb::riUploadCalibrationDataToServer);
  while (!mCalibrationUploaded && result == nb::kSuccess && IsBridgeRunning()) {
    ProcessQueuedUpdates();
    PauseInteraction(std::chrono::milliseconds(100));
  }
}
