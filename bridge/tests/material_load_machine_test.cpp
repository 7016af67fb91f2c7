// The basic material load against the fake machine on its pty, reached the way the
// jobs reach it: waiting for the user to feed a mat, and a machine that stops
// answering or loses its mat while the job waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "DeviceFixture.h"
#include "HostCapture.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/behaviors/DeviceBehaviors.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

class MachineLoadingInteraction : public BareInteraction {
 public:
  MachineLoadingInteraction() { SetMaterialSelected(true); }
};

class MaterialLoadOnMachine : public UlmarFixture {
 protected:
  // The device type is written to both type fields of the record and again into the behaviors, so
  // the load runs as an ULMAR_MT job. The transport is opened by the base fixture's helper first,
  // and the replaced clock goes in last.
  void SetUp() override {
    UlmarFixture::SetUp();
    OpenTransport();
    device->Record().set_device_type_enum(nm::ULMAR_MT);
    device->Record().set_device_type_bt(nm::ULMAR_MT);
    device->SetBehaviors(MakeDeviceBehaviors(nm::ULMAR_MT));
    InteractionTime time;
    // The replacement returns at once, so no test spends real time waiting. The counter rises
    // before the callback runs, so the first pause is cycle 1 and a test can name the pause at
    // which it acts.
    time.pause = [this](std::chrono::milliseconds) {
      if (++cycles > 200) SetBridgeRunningFlag(false);  // a wait that never ends fails instead
      if (onCycle) onCycle(cycles);
    };
    SetInteractionTime(time);
  }
  void TearDown() override {
    // The installed clock captures this fixture, so it is replaced before the base tears down; a
    // later pause would otherwise call into a destroyed object.
    SetInteractionTime({});
    UlmarFixture::TearDown();
  }

  HostCapture host;
  MachineLoadingInteraction interaction;
  int cycles = 0;
  std::function<void(int cycle)> onCycle;
};

TEST_F(MaterialLoadOnMachine, WaitsUntilTheUserFeedsAMat) {
  onCycle = [this](int cycle) {
    if (cycle == 5) machine.Model().InsertMat();
  };
  EXPECT_EQ(interaction.RunMaterialLoadBehavior(), nb::kSuccess);
  EXPECT_EQ(host.SentStatuses(), (std::vector<int>{nb::riWaitOnMatLoad, nb::riMatLoaded, nb::riWaitClear}));
  EXPECT_TRUE(device->Record().machine().mat_loaded());
  EXPECT_TRUE(machine.Model().MatLoaded());
  // The mat arrives at cycle 5, so ending below 10 shows that the load noticed it within a few
  // polls and was not cut short by the 200-pause limit.
  EXPECT_LT(cycles, 10);
}

TEST_F(MaterialLoadOnMachine, AMachineThatStopsAnsweringFailsTheLoad) {
  onCycle = [this](int cycle) {
    if (cycle == 3) machine.DropNextReplies(1000);
  };
  const int result = interaction.RunMaterialLoadBehavior();
  EXPECT_NE(result, nb::kSuccess);
  EXPECT_FALSE(device->Record().machine().mat_loaded());
  const std::vector<int> statuses = host.SentStatuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riWaitClear), 0) << "no load reported";
}

TEST_F(MaterialLoadOnMachine, AMatTakenOutBeforeItLoadsKeepsTheJobWaiting) {
  onCycle = [this](int cycle) {
    if (cycle == 3) machine.Model().InsertMat();
    // Both calls happen inside one pause, so the job's next poll comes after the mat has already
    // gone again.
    if (cycle == 3) machine.Model().RemoveMat();
    if (cycle == 8) machine.Model().InsertMat();
  };
  EXPECT_EQ(interaction.RunMaterialLoadBehavior(), nb::kSuccess);
  EXPECT_GE(cycles, 8);
  EXPECT_TRUE(device->Record().machine().mat_loaded());
}

}  // namespace
