// The waits for the user at the machine, against the fake machine on its pty and on
// the injected clock: what the user does at the machine (Go, the mat in or out, a
// pause) happens at a chosen cycle of the wait, and so does the host closing the job.
// Checked: how each wait ends, what the host is told in which order, the lights and
// buttons left on the machine, and that every wait ends at once, with 1, on a close.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "HostCapture.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using namespace std::chrono_literals;
using Statuses = std::vector<int>;
using fake_machine::PanelButton;

namespace {

class WaitsTest : public UlmarFixture {
 protected:
  void SetUp() override {
    UlmarFixture::SetUp();
    OpenTransport();
    SetInteractionTime({[this] { return InteractionClockType::time_point(mElapsed); },
                        [this](std::chrono::milliseconds pause) {
                          mElapsed += pause;
                          ++mPauses;
                          const auto action = mActions.find(mPauses);
                          if (action != mActions.end()) action->second();
                        }});
    interaction.SetWaitingEnabled(true);
  }
  void TearDown() override {
    SetInteractionTime({});
    UlmarFixture::TearDown();
  }

  // Runs `action` during the wait's `cycle`th pause (1 the first).
  void At(int cycle, std::function<void()> action) { mActions[cycle] = std::move(action); }
  void HostCloses(int cycle) {
    At(cycle, [] { SetBridgeRunning(false); });
  }
  // The user feeds a mat; the job already knows it is in, so no load runs.
  void MatIn() {
    machine.Model().InsertMat();
    device->Record().mutable_machine()->set_mat_loaded(true);
  }
  // The messages of the job so far.
  Statuses Told() const { return host.SentStatuses(); }
  int Cycles() const { return mPauses; }

  HostCapture host;
  BareInteraction interaction;

 private:
  std::chrono::milliseconds mElapsed{0};
  int mPauses = 0;
  std::map<int, std::function<void()>> mActions;
};

TEST_F(WaitsTest, DeviceReadyAsksForGoOnceAndClearsWhenPressed) {
  MatIn();
  At(3, [this] { machine.Model().PressButton(PanelButton::kGo); });
  EXPECT_EQ(interaction.WaitForDeviceReady(), nb::kSuccess);
  const Statuses told = Told();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(std::count(told.begin(), told.end(), nb::riWaitOnGo), 1) << testing::PrintToString(told);
  // The go the wait saw, then the wait's own end: clear and go.
  EXPECT_EQ(Statuses(told.end() - 2, told.end()), (Statuses{nb::riWaitClear, nb::riGoPressed}));
  EXPECT_TRUE(interaction.GoPressed());
  EXPECT_EQ(Cycles(), 3);
  EXPECT_EQ(machine.Model().ButtonByte(), 0) << "buttons cleared";
}

TEST_F(WaitsTest, DeviceReadyNeedsAMat) {
  MatIn();
  At(2, [this] { machine.Model().RemoveMat(); });
  EXPECT_EQ(interaction.WaitForDeviceReady(), nb::kMatExpected);
  const Statuses told = Told();
  EXPECT_EQ(std::count(told.begin(), told.end(), nb::riWaitClear), 0);
}

TEST_F(WaitsTest, DeviceReadyReportsTheMachinesErrorFlag) {
  MatIn();
  At(1, [this] {
    machine.Model().SetMachineError(53);  // a motor that lost its position
    machine.Model().PressButton(PanelButton::kGo);
  });
  EXPECT_EQ(interaction.WaitForDeviceReady(), nb::kCriticalError);
}

TEST_F(WaitsTest, UnloadWaitsEndWhenTheMatComesOut) {
  struct Case {
    const char* name;
    std::function<int(IInteraction&)> wait;
  };
  const std::vector<Case> cases = {
      {"unload", [](IInteraction& job) { return job.WaitForUnload(true); }},
      {"unload or go", [](IInteraction& job) { return job.WaitForUnloadOrGo(true); }},
      {"go button",
       [](IInteraction& job) {
         bool go = true;
         const int result = job.WaitForGoButton(go);
         EXPECT_FALSE(go) << "the mat came out, nobody pressed go";
         return result;
       }},
      {"go while loaded",
       [](IInteraction& job) {
         bool go = true;
         const int result = job.WaitForGoWhileLoaded(go);
         EXPECT_FALSE(go);
         return result;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatIn();
    const int start = Cycles();
    At(start + 4, [this] { machine.Model().RemoveMat(); });
    EXPECT_EQ(c.wait(interaction), nb::kSuccess);
    EXPECT_FALSE(machine.Model().MatLoaded());
    EXPECT_EQ(Cycles() - start, 4);
    const Statuses told = Told();
    EXPECT_NE(std::find(told.begin(), told.end(), nb::riMatUnloaded), told.end());
  }
}

TEST_F(WaitsTest, GoEndsTheGoWaitsWithTheMatStillIn) {
  MatIn();
  At(2, [this] { machine.Model().PressButton(PanelButton::kGo); });
  bool go = false;
  EXPECT_EQ(interaction.WaitForGoWhileLoaded(go), nb::kSuccess);
  EXPECT_TRUE(go);
  const Statuses told = Told();
  EXPECT_EQ(Statuses(told.end() - 2, told.end()), (Statuses{nb::riGoPressed, nb::riWaitClear}));
  EXPECT_EQ(std::count(told.begin(), told.end(), nb::riWaitOnGo), 1);

  At(Cycles() + 2, [this] { machine.Model().PressButton(PanelButton::kGo); });
  EXPECT_EQ(interaction.WaitForUnloadOrGo(false), nb::kSuccess);
  EXPECT_TRUE(machine.Model().MatLoaded());
  EXPECT_TRUE(device->Record().interface_field().button().go());

  At(Cycles() + 2, [this] { machine.Model().PressButton(PanelButton::kGo); });
  go = false;
  EXPECT_EQ(interaction.WaitForGoButton(go), nb::kSuccess);
  EXPECT_TRUE(go);
  EXPECT_EQ(machine.Model().ButtonByte(), 0);
}

TEST_F(WaitsTest, GoWhileLoadedEndsAtOnceWhenWaitingIsOff) {
  MatIn();
  interaction.SetWaitingEnabled(false);
  bool go = true;
  EXPECT_EQ(interaction.WaitForGoWhileLoaded(go), nb::kSuccess);
  EXPECT_FALSE(go);
  EXPECT_EQ(Cycles(), 0);
}

TEST_F(WaitsTest, EveryWaitEndsWithSuccessWhenTheHostCloses) {
  struct Case {
    const char* name;
    std::function<int(IInteraction&)> wait;
  };
  nb::PBDrawVectors rest;
  const std::vector<Case> cases = {
      {"device ready", [](IInteraction& job) { return job.WaitForDeviceReady(); }},
      {"go while loaded",
       [](IInteraction& job) {
         bool go = false;
         return job.WaitForGoWhileLoaded(go);
       }},
      {"unload or go", [](IInteraction& job) { return job.WaitForUnloadOrGo(true); }},
      {"unload", [](IInteraction& job) { return job.WaitForUnload(true); }},
      {"go button",
       [](IInteraction& job) {
         bool go = false;
         return job.WaitForGoButton(go);
       }},
      {"paused cut", [&rest](IInteraction& job) { return job.HandleDevicePause(rest); }},
      {"paused tool change", [](IInteraction& job) { return job.ResumeDrawingForTool(1, 0, 0, nm::PBSize()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBridgeRunning(true);
    MatIn();
    machine.Model().SetPaused(true);
    const int start = Cycles();
    HostCloses(start + 3);
    EXPECT_EQ(c.wait(interaction), nb::kSuccess);
    EXPECT_EQ(Cycles() - start, 3) << "no further cycle after the close";
    machine.Model().SetPaused(false);
  }
  SetBridgeRunning(true);
}

TEST_F(WaitsTest, APausedCutResumesAndSendsTheRestAgain) {
  MatIn();
  machine.Model().SetPaused(true);
  At(3, [this] { machine.Model().SetPaused(false); });
  nb::PBDrawVectors rest;
  EXPECT_EQ(interaction.HandleDevicePause(rest), nb::kSuccess);
  const Statuses told = Told();
  const Statuses expectedOrder = {nb::riDevicePaused, nb::riWaitOnGoOrPause, nb::riPausePressed, nb::riWaitClear,
                                  nb::riDeviceResumed};
  Statuses seen;
  for (const int status : told) {
    if (std::find(expectedOrder.begin(), expectedOrder.end(), status) != expectedOrder.end()) seen.push_back(status);
  }
  EXPECT_EQ(seen, expectedOrder);
  // The pause sent the rest again itself: nothing is left for the mat cut to send.
  EXPECT_FALSE(interaction.ResendPending()) << "the pause's resend went to the machine";
}

// A job of a given code that is never run: the pause's marker is the mat cut's only.
class PauseMarkerJob : public IInteraction {
 public:
  explicit PauseMarkerJob(int code) : IInteraction(code) {}
  void RunInteraction() override {}
};

// The mat cut, started as 700 or running as 725, is told that the pause dropped what
// the machine had not cut for as long as that has not gone again (here: the mat is
// taken out during the pause); any other job is not.
TEST_F(WaitsTest, APauseMarksTheRestToSendAgainForTheMatCutOnly) {
  const struct {
    int code;
    bool marked;
  } cases[] = {{nb::riMATCUT, true}, {nb::riMATCUTUseV2, true}, {nb::riTVXC, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    PauseMarkerJob job(c.code);
    MatIn();
    machine.Model().SetPaused(true);
    At(Cycles() + 2, [this] { machine.Model().RemoveMat(); });
    nb::PBDrawVectors rest;
    EXPECT_EQ(job.HandleDevicePause(rest), nb::kMatExpected);
    EXPECT_EQ(job.ResendPending(), c.marked);
    machine.Model().SetPaused(false);
  }
}

TEST_F(WaitsTest, APausedCutWithoutItsMatEnds) {
  MatIn();
  machine.Model().SetPaused(true);
  At(2, [this] { machine.Model().RemoveMat(); });
  nb::PBDrawVectors rest;
  EXPECT_EQ(interaction.HandleDevicePause(rest), nb::kMatExpected);
  machine.Model().SetPaused(false);
}

TEST_F(WaitsTest, TheCarriageComesForwardWhenTheHostAsksDuringAPause) {
  MatIn();
  machine.Model().SetPaused(true);
  At(2, [this] {
    nb::PBCommonBridge present;
    present.set_status(nb::riMATCUTPresentCarriage);
    interaction.QueueUpdate(present);
  });
  // The carriage move ends; the user then presses go.
  At(4, [this] {
    machine.Model().SetPaused(false);
    machine.Model().PressButton(PanelButton::kGo);
  });
  nb::PBDrawVectors rest;
  EXPECT_EQ(interaction.HandleDevicePause(rest), nb::kSuccess);
  const Statuses told = Told();
  EXPECT_EQ(std::count(told.begin(), told.end(), nb::riDeviceResumed), 0) << "a presented carriage does not resume";
  EXPECT_TRUE(interaction.PresentCarriageRequested());
}

TEST_F(WaitsTest, PresentingTheCarriageNeedsACoordinateOnOlderMachines) {
  machine.ClearObservations();
  EXPECT_EQ(interaction.PresentCarriage(std::nullopt, std::nullopt), nb::kSuccess);
  EXPECT_TRUE(Requests().empty()) << "nothing to move to";
}

}  // namespace

namespace {

class CarriageTest : public LongFrameUlmarFixture {
 protected:
  void SetUp() override {
    LongFrameUlmarFixture::SetUp();
    OpenTransport();
  }
  HostCapture host;
  BareInteraction interaction;
};

}  // namespace

TEST_F(CarriageTest, ANegativeYLowersTheDrawMarginForTheMoveOnly) {
  constexpr uint16_t kYMargin = 196;
  machine.Model().SetStoredValue(kYMargin, 0x3F000000);  // 0.5
  interaction.PresentCarriage(std::nullopt, -3.0);
  // Read first (the carriage position, then the margin), lowered no further than the
  // Orvida's -1.25 for the move, and the earlier value back afterwards.
  std::vector<uint32_t> marginWrites;
  for (const auto& request : Requests()) {
    if (request.size() >= 7 && request[0] == 0xA1 && ((request[1] << 8) | request[2]) == kYMargin) {
      marginWrites.push_back((uint32_t{request[3]} << 24) | (uint32_t{request[4]} << 16) | (uint32_t{request[5]} << 8) |
                             request[6]);
    }
  }
  EXPECT_EQ(marginWrites, (std::vector<uint32_t>{std::bit_cast<uint32_t>(-1.25f), 0x3F000000u}));
  EXPECT_EQ(Opcodes().front(), 0xBB) << "the position is read before anything moves";
  EXPECT_EQ(machine.Model().StoredValue(kYMargin), 0x3F000000u);
}
