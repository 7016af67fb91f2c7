// The buttons of a simulated unit device: what each press changes in the simulated
// status all unit devices share, and in the pressed device's own record.
#include <gtest/gtest.h>

#include <string>

#include "TestDevices.h"
#include "device/SimulatedMachineStatus.h"

namespace nb = NativeModel::Bridge;

namespace {

// The simulated status is shared by the whole process, so it is reset on both sides of a test. The
// device belongs to the fixture and is new each time, with its record at the defaults.
class SimulatedButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedMachineStatus();
    unit.SetUnitDevice(true);
  }
  void TearDown() override { ResetSimulatedMachineStatus(); }

  TestDevice unit;
};

// The other tests start from these values too, since SetUp makes the same reset.
TEST_F(SimulatedButtons, StartValuesAreAnIdleInitialisedMachine) {
  const nb::PBMachineInformationBridge information = SimulatedMachineInformation();
  EXPECT_EQ(information.motor_fifo_empty(), 1);
  EXPECT_EQ(information.status_1(), 104);
  EXPECT_EQ(information.initialized(), 1);
  EXPECT_EQ(information.draw_fifo_empty(), 1);
  EXPECT_EQ(information.mat_length(), 100);
  EXPECT_FALSE(information.mat_loaded());
  EXPECT_EQ(information.paused(), 0);
}

TEST_F(SimulatedButtons, PowerTogglesTheDevicesOwnLight) {
  SimulateButtonOnUnitDevice(0, &unit);
  EXPECT_EQ(unit.Record().interface_field().led().power(), 1);
  EXPECT_EQ(unit.Record().interface_field().button().power(), 1);
  // The second press starts from what the first left in the device's record: light and button go
  // from 0 to 1 and back to 0 together.
  SimulateButtonOnUnitDevice(0, &unit);
  EXPECT_EQ(unit.Record().interface_field().led().power(), 0);
  EXPECT_EQ(unit.Record().interface_field().button().power(), 0);
  EXPECT_EQ(SimulatedInterface().led().power(), 0) << "the shared status is not the device's own";
}

// Load follows the device's own view of the mat: a device that has not seen the mat go
// in loads it, one that has unloads it.
TEST_F(SimulatedButtons, LoadFollowsTheDevicesMat) {
  // The simulated status is not reset between the rounds. The first round loads the mat, which
  // gives the second one something to unload.
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded);
    unit.Record().mutable_machine()->set_mat_loaded(loaded);
    SimulateButtonOnUnitDevice(1, &unit);
    const int expected = loaded ? 0 : 1;
    EXPECT_EQ(SimulatedMachineInformation().mat_loaded(), !loaded);
    EXPECT_EQ(SimulatedInterface().led().mat(), expected);
    EXPECT_EQ(SimulatedInterface().button().mat(), expected);
    EXPECT_EQ(unit.Record().interface_field().button().mat(), expected);
  }
}

TEST_F(SimulatedButtons, GoAlwaysClearsPauseAndPauseTogglesOnTheDevicesState) {
  struct Step {
    const char* press;
    int button;
    int devicePaused;  // what the device last read
    int paused;        // the simulated pause light, button and flag afterwards
    bool go;
  };
  // The third step is there to leave the pause light on, so that the first go has something to
  // clear. The last go finds it off already and must not turn it on.
  const Step steps[] = {
      {"pause on a running machine", 3, 0, 1, false},
      {"pause on a paused machine", 3, 1, 0, false},
      {"pause again", 3, 0, 1, false},
      {"go", 2, 1, 0, true},
      {"go on a running machine", 2, 0, 0, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.press);
    // The device's state is set by hand before each press because pause toggles on it: 0 gives 1
    // and 1 gives 0.
    unit.Record().mutable_machine()->set_paused(step.devicePaused);
    SimulateButtonOnUnitDevice(step.button, &unit);
    EXPECT_EQ(SimulatedMachineInformation().paused(), step.paused);
    EXPECT_EQ(SimulatedInterface().led().pause(), step.paused);
    EXPECT_EQ(SimulatedInterface().button().pause(), step.paused);
    EXPECT_EQ(SimulatedInterface().button().go(), step.go);
  }
}

TEST_F(SimulatedButtons, OtherButtonsAndAMissingDeviceChangeNothing) {
  // These are copies, taken before the presses. Comparing serialized text covers all fields at
  // once, including ones the other tests do not name.
  const nb::PBMachineInterface interfaceBefore = SimulatedInterface();
  const nb::PBMachineInformationBridge informationBefore = SimulatedMachineInformation();
  const std::string ownBefore = unit.Record().interface_field().SerializeAsString();
  // Buttons run from 0 to 3, so 4 and -1 lie just outside on either side.
  SimulateButtonOnUnitDevice(4, &unit);
  SimulateButtonOnUnitDevice(-1, &unit);
  // Valid buttons without a device: the press must be dropped whole, before it reaches the shared
  // status.
  for (const int button : {0, 1, 2, 3}) SimulateButtonOnUnitDevice(button, nullptr);
  EXPECT_EQ(SimulatedInterface().SerializeAsString(), interfaceBefore.SerializeAsString());
  EXPECT_EQ(SimulatedMachineInformation().SerializeAsString(), informationBefore.SerializeAsString());
  EXPECT_EQ(unit.Record().interface_field().SerializeAsString(), ownBefore);
}

}  // namespace
