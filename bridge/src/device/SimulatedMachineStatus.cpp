// The simulated machine status and the simulated button presses.
#include "device/SimulatedMachineStatus.h"

#include <chrono>
#include <mutex>

#include "device/BrivexDevice.h"
#include "settings/BridgeClock.h"

namespace nb = NativeModel::Bridge;

namespace {

// One mutex guards both records, so a change to the two together is never seen half done. A reader
// that asks for them in two calls may still get them from either side of a change.
struct SimulatedStatus {
  std::mutex mutex;
  nb::PBMachineInterface interface;
  nb::PBMachineInformationBridge information;
};

// Runs on first use and again at each reset, which is why both records are cleared before anything
// is set. Touching the two submessages makes them present even while all their fields are zero.
void SetStartValues(nb::PBMachineInterface& interface, nb::PBMachineInformationBridge& information) {
  interface.Clear();
  interface.mutable_led();
  interface.mutable_button();
  information.Clear();
  information.set_motor_fifo_empty(1);
  information.set_status_1(104);
  information.set_initialized(1);
  information.set_draw_fifo_empty(1);
  information.set_mat_length(100);
}

// Built on the first call and never deleted, so it stays usable while other static objects are
// being destroyed at exit.
SimulatedStatus& Status() {
  static SimulatedStatus* status = [] {
    auto* made = new SimulatedStatus;
    SetStartValues(made->interface, made->information);
    return made;
  }();
  return *status;
}

}  // namespace

// The copy is made before the lock is released, so the caller owns it and needs no lock.
nb::PBMachineInterface SimulatedInterface() {
  std::lock_guard<std::mutex> lock(Status().mutex);
  return Status().interface;
}

nb::PBMachineInformationBridge SimulatedMachineInformation() {
  std::lock_guard<std::mutex> lock(Status().mutex);
  return Status().information;
}

// `change` runs with the mutex held, and the mutex is not recursive: calling any function here
// that reads or updates the simulated status from inside it would deadlock.
void UpdateSimulatedMachineStatus(
    const std::function<void(nb::PBMachineInterface&, nb::PBMachineInformationBridge&)>& change) {
  std::lock_guard<std::mutex> lock(Status().mutex);
  change(Status().interface, Status().information);
}

void ResetSimulatedMachineStatus() { UpdateSimulatedMachineStatus(SetStartValues); }

// Power changes only the device's own record, while go and pause change only the shared status;
// load changes both. The wait comes first, even for a null device or an unknown button.
void SimulateButtonOnUnitDevice(int button, BrivexDevice* device) {
  BridgePause(std::chrono::milliseconds(100));
  if (device == nullptr) return;
  auto& record = device->Record();
  switch (button) {
    case 0: {
      auto* own = record.mutable_interface_field();
      const int power = own->led().power() == 0 ? 1 : 0;
      own->mutable_button()->set_power(power);
      own->mutable_led()->set_power(power);
      return;
    }
    case 1: {
      // The direction comes from the device's record, not from the shared status, and this press
      // leaves the record's `machine()` part as it was.
      const bool load = !record.machine().mat_loaded();
      UpdateSimulatedMachineStatus(
          [load](nb::PBMachineInterface& interface, nb::PBMachineInformationBridge& information) {
            interface.mutable_led()->set_mat(load ? 1 : 0);
            interface.mutable_button()->set_mat(load ? 1 : 0);
            information.set_mat_loaded(load);
          });
      record.mutable_interface_field()->mutable_button()->set_mat(load ? 1 : 0);
      return;
    }
    case 2:
      UpdateSimulatedMachineStatus([](nb::PBMachineInterface& interface, nb::PBMachineInformationBridge& information) {
        interface.mutable_led()->set_pause(0);
        interface.mutable_button()->set_pause(0);
        information.set_paused(0);
        interface.mutable_button()->set_go(true);
      });
      return;
    case 3: {
      const int pause = record.machine().paused() != 0 ? 0 : 1;
      UpdateSimulatedMachineStatus(
          [pause](nb::PBMachineInterface& interface, nb::PBMachineInformationBridge& information) {
            interface.mutable_led()->set_pause(pause);
            interface.mutable_button()->set_pause(pause);
            information.set_paused(pause);
          });
      return;
    }
    default: return;
  }
}
