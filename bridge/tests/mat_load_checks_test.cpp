// The load-position checks of the sensor-loading machines: the parts each mat mode and
// width needs, as the host reads them in the state list; the pinch rollers; and the
// required sensor states sent to the machine, on a device that records them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "MatLoadStateEntries.h"
#include "TestDevices.h"
#include "device/behaviors/BehaviorCommands.h"
#include "device/behaviors/MatLoadChecks.h"

namespace nb = NativeModel::Bridge;

namespace {

// The machine's ten sensor records with the five switches as given (left, middle,
// right guide, support arms, clamp lever).
nb::PBReadEdgeSensorCommand Switches(int left, int middle, int right, int arms, int clamp) {
  // The parameters follow the order in the comment above, but the records don't: left is record 3,
  // right is 4, middle is 5, clamp is 6 and arms is 9. Switches(1, 1, 0, 0, 1) therefore sets
  // records 3, 5 and 6 to 1.
  nb::PBReadEdgeSensorCommand states;
  // All ten records have to exist before the switches are set, because mutable_results(i) needs an
  // element at that index. Records 0, 1, 2, 7 and 8 keep the default result 0.
  for (int record = 0; record < 10; ++record) {
    nb::PBSensorResult& result = *states.add_results();
    result.set_order_number(record);
  }
  states.mutable_results(3)->set_result(left);
  states.mutable_results(4)->set_result(right);
  states.mutable_results(5)->set_result(middle);
  states.mutable_results(6)->set_result(clamp);
  states.mutable_results(9)->set_result(arms);
  return states;
}

TEST(MatLoadChecksTest, GuidePositionsByMatModeAndWidth) {
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    int matMode;
    double width;
    nb::PBReadEdgeSensorCommand switches;
    bool passes;
    std::vector<std::string> entries;
  };
  // An entry reads "name actual/required verdict", and "either" marks a part whose position does
  // not count. In the first case the middle guide is 0 where a narrow matless load needs it
  // engaged, so that one entry is wrong and the whole check fails. Cases without entries test only
  // the verdict and the number of entries.
  const std::vector<Case> cases = {
      {"12-inch matless, middle guide out",
       1,
       12.0,
       Switches(1, 0, 0, 0, 1),
       false,
       {"Left Guide engaged/engaged ok", "Middle Guide disengaged/engaged wrong", "Right Guide disengaged/either ok",
        "Mat Support Arms disengaged/disengaged ok", "Clamp Lever engaged/engaged ok"}},
      {"12-inch matless, right guide in either way",
       1,
       12.0,
       Switches(1, 1, 1, 0, 1),
       true,
       {"Left Guide engaged/engaged ok", "Middle Guide engaged/engaged ok", "Right Guide engaged/either ok",
        "Mat Support Arms disengaged/disengaged ok", "Clamp Lever engaged/engaged ok"}},
      {"13.0 inches is still narrow", 1, 13.0, Switches(1, 1, 0, 0, 1), true, {}},
      {"20-inch matless, everything engaged",
       1,
       20.0,
       Switches(1, 1, 1, 1, 1),
       false,
       {"Left Guide engaged/engaged ok", "Middle Guide engaged/disengaged wrong", "Right Guide engaged/engaged ok",
        "Mat Support Arms engaged/disengaged wrong", "Clamp Lever engaged/engaged ok"}},
      {"a width that is no number counts as wide", 1, notANumber, Switches(1, 0, 1, 0, 1), true, {}},
      {"on a mat the arms support it", 0, 12.0, Switches(1, 0, 1, 1, 1), true, {}},
      {"on a mat, clamp lever open",
       0,
       12.0,
       Switches(1, 0, 1, 1, 0),
       false,
       {"Left Guide engaged/engaged ok", "Middle Guide disengaged/disengaged ok", "Right Guide engaged/engaged ok",
        "Mat Support Arms engaged/engaged ok", "Clamp Lever disengaged/engaged wrong"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nb::PBMatLoadDeviceState state;
    // The stale entry shows that a check replaces the list instead of appending to it: five
    // entries must remain afterwards, not six.
    state.add_states()->set_name("left from the last check");
    MatLoadCheckInput input;
    input.matMode = c.matMode;
    input.materialWidth = c.width;
    input.sensorStates = c.switches;
    // The check writes its entries through this pointer, so the state has to outlive the call.
    input.deviceState = &state;
    EXPECT_EQ(CheckGuidePositions(input), c.passes);
    ASSERT_EQ(state.states_size(), 5);
    if (!c.entries.empty()) {
      EXPECT_EQ(MatLoadEntries(state), c.entries);
    }
  }
}

// With too few sensor records both checks fail and leave the host's list as it was. The kept entry
// has only a name, hence the blank fields in "kept / wrong".
TEST(MatLoadChecksTest, WithoutSwitchRecordsNothingIsWritten) {
  nb::PBMatLoadDeviceState state;
  state.add_states()->set_name("kept");
  MatLoadCheckInput input;
  input.deviceState = &state;
  EXPECT_FALSE(CheckGuidePositions(input));
  EXPECT_FALSE(CheckPinchRollerPositions(input));
  input.sensorStates = Switches(1, 0, 1, 1, 1);
  // Record 9 is the last one, so the four other switches are still there and in position for a
  // mat; one missing record is enough to stop the check before it writes.
  input.sensorStates.mutable_results()->RemoveLast();  // the support arms' record is missing
  EXPECT_FALSE(CheckGuidePositions(input));
  EXPECT_EQ(MatLoadEntries(state), std::vector<std::string>{"kept / wrong"});
}

TEST(MatLoadChecksTest, PinchRollersWithinHalfAnInch) {
  struct Case {
    int matMode;
    double width;
    float first;
    float second;
    bool passes;
    std::string right;
    std::string left;
  };
  // The limit is inclusive: 0.5 against 0 passes, while 24.4 against 25 is 0.6 off and fails. The
  // first arm is the left roller, which belongs at 0. The second is the right roller, which
  // belongs at 25, or at 13 for a narrow matless load; that is why 13.0 fails at a width of 20.
  const std::vector<Case> cases = {
      {0, 12.0, 0.0F, 24.6F, true, "Right Pinch Roller Position 24.600000/25.000000 ok",
       "Left Pinch Roller Position 0.000000/0.000000 ok"},
      {0, 12.0, 0.0F, 24.4F, false, "Right Pinch Roller Position 24.400000/25.000000 wrong",
       "Left Pinch Roller Position 0.000000/0.000000 ok"},
      {0, 12.0, -0.6F, 25.0F, false, "Right Pinch Roller Position 25.000000/25.000000 ok",
       "Left Pinch Roller Position -0.600000/0.000000 wrong"},
      {1, 12.0, 0.5F, 13.25F, true, "Right Pinch Roller Position 13.250000/13.000000 ok",
       "Left Pinch Roller Position 0.500000/0.000000 ok"},
      {1, 20.0, 0.0F, 13.0F, false, "Right Pinch Roller Position 13.000000/25.000000 wrong",
       "Left Pinch Roller Position 0.000000/0.000000 ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    nb::PBMatLoadDeviceState state;
    MatLoadCheckInput input;
    input.matMode = c.matMode;
    input.materialWidth = c.width;
    // Switches in position for the case's mode and width.
    input.sensorStates = c.matMode == 1 ? (c.width <= 13.0 ? Switches(1, 1, 0, 0, 1) : Switches(1, 0, 1, 0, 1))
                                        : Switches(1, 0, 1, 1, 1);
    input.deviceState = &state;
    input.firstPinchArm = c.first;
    input.secondPinchArm = c.second;
    EXPECT_EQ(CheckPinchRollerPositions(input), c.passes);
    const std::vector<std::string> entries = MatLoadEntries(state);
    // Five guide entries come first, then the right roller at index 5 and the left at 6. The size
    // is asserted before those two are indexed.
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[5], c.right);
    EXPECT_EQ(entries[6], c.left);
  }

  // Guides out of position: no roller entries.
  nb::PBMatLoadDeviceState state;
  MatLoadCheckInput input;
  input.sensorStates = Switches(0, 0, 1, 1, 1);
  input.deviceState = &state;
  input.secondPinchArm = 25.0F;
  EXPECT_FALSE(CheckPinchRollerPositions(input));
  // The guide entries are still written when the guides fail, so the host can see which part is
  // wrong.
  EXPECT_EQ(state.states_size(), 5);
}

using SensorState = std::tuple<int, int, int>;  // sensor, required flag, state

// A machine that takes required sensor states (command 55), noting each, and refuses
// the one the test names.
class RequiredStateDevice : public TestDevice {
 public:
  std::vector<SensorState> sent;
  // Sensors are passed as uint8_t, so -1 matches none of them and by default nothing is refused.
  int refusedSensor = -1;
  bool hasCommand = true;

  // With hasCommand false, the request falls through to the base class like any other id, which
  // stands for a machine without this command.
  std::unique_ptr<ICommand> CreateCommand(int commandId) override {
    if (commandId != 55 || !hasCommand) return TestDevice::CreateCommand(commandId);
    return std::make_unique<RecordingCommand>(this);
  }

 private:
  class RecordingCommand : public ISetRequiredSensorState {
   public:
    explicit RecordingCommand(RequiredStateDevice* device) : ISetRequiredSensorState(device), mDevice(device) {}
    std::vector<uint8_t> BuildRequest() override { return {}; }
    CommandType CommandId() const override { return 44; }
    // Only stores the values; nothing counts as sent until Execute runs, and a second call before
    // that would overwrite the first.
    void SetRequiredState(uint8_t sensor, uint8_t required, uint8_t state) override {
      mState = {sensor, required, state};
    }
    // The state is noted before the refusal is decided, so a refused attempt also shows up in
    // sent.
    bool Execute() override {
      mDevice->sent.push_back(mState);
      return std::get<0>(mState) != mDevice->refusedSensor;
    }

   private:
    // Not owned: the device creates the command and must outlive it, since Execute writes into the
    // device's list.
    RequiredStateDevice* mDevice;
    SensorState mState;
  };
};

TEST(MatLoadChecksTest, RequiredSensorStatesByMatModeAndWidth) {
  struct Case {
    int matMode;
    double width;
    std::vector<SensorState> sent;
  };
  // Order matters, as the lists are compared whole. Matless changes the state for sensor 12 from 1
  // to 0. A wide load asks for 0 at sensor 8 and adds sensor 7. A width of 13.0 already gets the
  // wide list here, while the guide check above still takes 13.0 as narrow.
  const std::vector<Case> cases = {
      {0, 12.0, {{6, 1, 1}, {11, 1, 0}, {12, 1, 1}, {8, 1, 1}}},
      {1, 12.5, {{6, 1, 1}, {11, 1, 0}, {12, 1, 0}, {8, 1, 1}}},
      {1, 13.0, {{6, 1, 1}, {11, 1, 0}, {12, 1, 0}, {8, 1, 0}, {7, 1, 1}}},
      {0, 24.0, {{6, 1, 1}, {11, 1, 0}, {12, 1, 1}, {8, 1, 0}, {7, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    RequiredStateDevice device;
    EXPECT_TRUE(SetRequiredLoadSensorStates(device, c.matMode, c.width));
    EXPECT_EQ(device.sent, c.sent);
  }

  RequiredStateDevice refusing;
  // Sensor 11 is second in the sequence, so 6 is accepted, 11 is noted and refused, and 12 and 8
  // must not follow.
  refusing.refusedSensor = 11;
  EXPECT_FALSE(SetRequiredLoadSensorStates(refusing, 0, 12.0));
  EXPECT_EQ(refusing.sent, (std::vector<SensorState>{{6, 1, 1}, {11, 1, 0}})) << "stops at the refusal";

  RequiredStateDevice without;
  without.hasCommand = false;
  EXPECT_FALSE(SetRequiredLoadSensorStates(without, 0, 12.0));
  EXPECT_TRUE(without.sent.empty());
}

}  // namespace
