// The interaction manager in-process, with a scripted interaction plugged in through
// its factory: start, updates, close, replacement, failures, and the stamping of
// outgoing messages.
#include "interaction/InteractionManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <vector>

#include "ScriptedInteraction.h"
#include "TestDevices.h"
#include "base/BridgeRunning.h"
#include "base/Stopwatch.h"
#include "bridge/BridgeCallbacks.h"
#include "cutpath/DrawVectorSender.h"
#include "cutpath/PendingDrawVectors.h"
#include "device/DeviceRegistry.h"
#include "device/channel/ChannelState.h"
#include "platform/PowerAssertion.h"
#include "testkit/Eventually.h"
#include "testkit/TestTime.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

constexpr int kThrowingCode = 2800;
constexpr int kOutstayingCode = 2700;
constexpr int kStuckCode = 2500;

class InteractionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedInteraction::ResetObservations();
    ScriptedInteraction::HoldUpdates(false);
    SetBridgeRunningCallbacks(&SetRunningCallback, &IsRunningCallback);
    SetBridgeRunning(true);
    manager.SetHostSend([this](const nb::PBCommonBridge& message) {
      std::lock_guard<std::mutex> lock(mutex);
      sent.push_back(message);
      arrived.notify_all();
    });
    manager.SetInteractionFactory([](int code) -> std::unique_ptr<IInteraction> {
      if (code == ScriptedInteraction::kCode)
        return std::make_unique<ScriptedInteraction>(code, ScriptedInteraction::Script{});
      if (code == kThrowingCode) return std::make_unique<ScriptedInteraction>(code, ScriptedInteraction::Script{true});
      if (code == kOutstayingCode) {
        return std::make_unique<ScriptedInteraction>(code, ScriptedInteraction::Script{.outstaysItsClose = true});
      }
      if (code == kStuckCode)
        return std::make_unique<ScriptedInteraction>(code, ScriptedInteraction::Script{.stuck = true});
      return nullptr;
    });
    InteractionManager::SetInstance(&manager);
    assertionsBefore = platform::HeldNoIdleSleepAssertionCount();
  }

  void TearDown() override {
    ScriptedInteraction::HoldUpdates(false);
    if (manager.IsInteractionRunning()) manager.OnInteractionUpdate(Close(ScriptedInteraction::kCode));
    // A removed interaction's thread may still be on its way out of the manager.
    InteractionManager::EndInteractionThreads();
    InteractionManager::SetInstance(nullptr);
    EXPECT_EQ(ScriptedInteraction::Alive(), 0);
    SetBridgeRunningCallbacks(nullptr, nullptr);
  }

  static nb::PBCommonBridge Start(int code) {
    nb::PBCommonBridge request;
    request.set_interaction(static_cast<nb::PBInteractionStatus>(code));
    return request;
  }

  static nb::PBCommonBridge Update(int code, nb::PBInteractionStatus status) {
    nb::PBCommonBridge update;
    update.mutable_handle()->set_current_interaction(static_cast<nb::PBInteractionStatus>(code));
    update.set_status(status);
    return update;
  }

  static nb::PBCommonBridge Close(int code) { return Update(code, nb::riCloseInteraction); }

  // The statuses of the messages sent so far, after waiting for at least `count` of
  // them (the deadline only ends a hang).
  std::vector<int> SentStatuses(size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    arrived.wait_for(lock, testkit::Scaled(30s), [&] { return sent.size() >= count; });
    std::vector<int> statuses;
    for (const auto& message : sent) statuses.push_back(message.status());
    return statuses;
  }

  nb::PBCommonBridge SentMessage(size_t index) {
    std::lock_guard<std::mutex> lock(mutex);
    return sent.at(index);
  }

  // Waits until the running interaction has completed `count` more turns of its loop.
  static bool TurnsPass(int count) {
    const int target = ScriptedInteraction::CompletedTurns() + count;
    return testkit::Eventually([target] { return ScriptedInteraction::CompletedTurns() >= target; });
  }

  InteractionManager manager;
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<nb::PBCommonBridge> sent;
  size_t assertionsBefore = 0;
};

}  // namespace

TEST_F(InteractionManagerTest, StartsUpdatesAndClosesAnInteraction) {
  EXPECT_EQ(manager.OnInteractionUpdate(Start(ScriptedInteraction::kCode)), 1);
  ASSERT_EQ(SentStatuses(1), std::vector<int>{nb::riStartSuccess});
  EXPECT_EQ(SentMessage(0).handle().current_interaction(), ScriptedInteraction::kCode);
  EXPECT_TRUE(manager.IsInteractionRunning());
  EXPECT_TRUE(testkit::Eventually([&] { return platform::HeldNoIdleSleepAssertionCount() == assertionsBefore + 1; }));

  manager.OnInteractionUpdate(Update(ScriptedInteraction::kCode, nb::riMATCUTAbortCut));
  EXPECT_TRUE(testkit::Eventually(
      [] { return ScriptedInteraction::HandledStatuses() == std::vector<int>{nb::riMATCUTAbortCut}; }));

  // The close request returns only once the interaction has removed itself.
  manager.OnInteractionUpdate(Close(ScriptedInteraction::kCode));
  EXPECT_FALSE(manager.IsInteractionRunning());
  EXPECT_EQ(ScriptedInteraction::Alive(), 0);
  EXPECT_EQ(platform::HeldNoIdleSleepAssertionCount(), assertionsBefore);
  EXPECT_EQ(SentStatuses(2), (std::vector<int>{nb::riStartSuccess, nb::riCloseInteractionSuccess}));
  EXPECT_EQ(SentMessage(1).handle().current_interaction(), ScriptedInteraction::kCode);
  EXPECT_TRUE(IsBridgeRunning()) << "set again after the removal";
}

// Draw vectors an earlier job left waiting for a fuller batch are never cut first by
// the next job.
TEST_F(InteractionManagerTest, StartingAnInteractionDropsPendingDrawVectors) {
  TestLongFrameDevice device;
  nb::PBDrawVectors vectors;
  for (int i = 0; i < 5; ++i) vectors.add_vectors()->mutable_point()->set_x(i);
  ASSERT_EQ(SendDrawVectors(&device, nullptr, vectors, nb::PTP_FORCE_USE_CURVES, false, 0, false, 0,
                            &DefaultDrawVectorSender),
            nb::kSuccess);
  ASSERT_EQ(PendingDrawVectorCount(), 5u);
  EXPECT_EQ(manager.OnInteractionUpdate(Start(ScriptedInteraction::kCode)), 1);
  EXPECT_EQ(PendingDrawVectorCount(), 0u);
}

TEST_F(InteractionManagerTest, HandsQueuedUpdatesOverNewestFirst) {
  manager.OnInteractionUpdate(Start(ScriptedInteraction::kCode));
  ScriptedInteraction::HoldUpdates(true);
  // The turn under way may have begun its drain before the hold; the turns after it
  // drain nothing.
  ASSERT_TRUE(TurnsPass(1));
  manager.OnInteractionUpdate(Update(ScriptedInteraction::kCode, nb::riWaitOnGo));
  manager.OnInteractionUpdate(Update(ScriptedInteraction::kCode, nb::riWaitOnGoOrPause));
  ScriptedInteraction::HoldUpdates(false);
  EXPECT_TRUE(testkit::Eventually([] { return ScriptedInteraction::HandledStatuses().size() == 2; }));
  EXPECT_EQ(ScriptedInteraction::HandledStatuses(), (std::vector<int>{nb::riWaitOnGoOrPause, nb::riWaitOnGo}));
}

TEST_F(InteractionManagerTest, DropsARepeatedMaterialSelection) {
  manager.OnInteractionUpdate(Start(ScriptedInteraction::kCode));
  nb::PBCommonBridge same = Update(ScriptedInteraction::kCode, nb::riMaterialSelected);
  nb::PBCommonBridge changed = same;
  changed.mutable_material_selected_payload()->set_selected(true);
  manager.OnInteractionUpdate(same);
  manager.OnInteractionUpdate(changed);
  // Two turns on, a turn begun after both updates has handed over all that was queued.
  ASSERT_TRUE(TurnsPass(2));
  EXPECT_EQ(ScriptedInteraction::HandledStatuses(), std::vector<int>{nb::riMaterialSelected});
}

TEST_F(InteractionManagerTest, ANewInteractionClosesTheRunningOneFirst) {
  manager.OnInteractionUpdate(Start(ScriptedInteraction::kCode));
  manager.OnInteractionUpdate(Start(ScriptedInteraction::kCode));
  EXPECT_EQ(SentStatuses(4), (std::vector<int>{nb::riStartSuccess, nb::riInteractionClosedDueToStartingNewInteraction,
                                               nb::riCloseInteractionSuccess, nb::riStartSuccess}));
  EXPECT_TRUE(manager.IsInteractionRunning());
  EXPECT_EQ(ScriptedInteraction::Alive(), 1);
}

// A bad request is no start request: it is refused, and the job goes on. (A start
// request for an unknown interaction ends the job first: see below.)
TEST_F(InteractionManagerTest, BadRequestsLeaveTheRunningInteractionAlone) {
  manager.OnInteractionUpdate(Start(ScriptedInteraction::kCode));
  ASSERT_EQ(SentStatuses(1).size(), 1u);

  nb::PBCommonBridge badKey;
  badKey.set_method_action(nb::ENCRYPT_AES_PATH_MA);
  badKey.set_message("M 0 0");
  badKey.mutable_auth_data()->set_settings10("AAAA");
  EXPECT_EQ(manager.OnInteractionUpdate(badKey), 1);

  const std::vector<int> statuses = SentStatuses(2);
  EXPECT_EQ(statuses, (std::vector<int>{nb::riStartSuccess, nb::riError}));
  EXPECT_EQ(SentMessage(1).method_action(), nb::ENCRYPT_AES_PATH_MA);
  EXPECT_FALSE(SentMessage(1).exception().empty());
  EXPECT_TRUE(manager.IsInteractionRunning());
  EXPECT_TRUE(IsBridgeRunning());
  EXPECT_EQ(ScriptedInteraction::Alive(), 1);
}

// A start request for a code that names no interaction, an empty envelope (a start of
// interaction 0) among them, closes the running job as any start does, and is then
// refused with -21; with nothing running it is just refused.
TEST_F(InteractionManagerTest, AnUnknownCodeClosesTheRunningInteractionThenIsRefused) {
  const struct {
    const char* name;
    nb::PBCommonBridge request;
  } cases[] = {{"unknown code", Start(4242)},
               {"empty envelope", nb::PBCommonBridge()},
               {"the first mat cut", Start(nb::riMATCUTUseV1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> lock(mutex);
      sent.clear();
    }
    manager.OnInteractionUpdate(Start(ScriptedInteraction::kCode));
    ASSERT_EQ(SentStatuses(1).size(), 1u);
    EXPECT_EQ(manager.OnInteractionUpdate(c.request), nb::kInvalidJSON);
    EXPECT_EQ(SentStatuses(4), (std::vector<int>{nb::riStartSuccess, nb::riInteractionClosedDueToStartingNewInteraction,
                                                 nb::riCloseInteractionSuccess, nb::riError}));
    EXPECT_EQ(SentMessage(3).bridge_error(), nb::kInvalidJSON);
    EXPECT_FALSE(manager.IsInteractionRunning());
    EXPECT_EQ(ScriptedInteraction::Alive(), 0);
    EXPECT_TRUE(IsBridgeRunning());

    EXPECT_EQ(manager.OnInteractionUpdate(c.request), nb::kInvalidJSON);
    EXPECT_EQ(SentStatuses(5).back(), nb::riError);
  }
}

TEST_F(InteractionManagerTest, ARunThatThrowsIsReportedAndRemoved) {
  manager.OnInteractionUpdate(Start(kThrowingCode));
  EXPECT_EQ(SentStatuses(3), (std::vector<int>{nb::riStartSuccess, nb::riError, nb::riCloseInteractionSuccess}));
  EXPECT_EQ(SentMessage(1).exception(), "scripted failure");
  EXPECT_TRUE(testkit::Eventually([&] { return !manager.IsInteractionRunning(); }));
  EXPECT_EQ(platform::HeldNoIdleSleepAssertionCount(), assertionsBefore);
}

TEST_F(InteractionManagerTest, TheEndOfTheProcessWaitsForAnInteractionNobodyClosed) {
  manager.OnInteractionUpdate(Start(ScriptedInteraction::kCode));
  manager.OnInteractionUpdate(Start(ScriptedInteraction::kCode));  // the first one's thread may linger
  ASSERT_EQ(ScriptedInteraction::Alive(), 1);

  InteractionManager::EndInteractionThreads();
  EXPECT_EQ(ScriptedInteraction::Alive(), 0);
  EXPECT_FALSE(manager.IsInteractionRunning());
  // The interaction ended as after a close, and told the host so.
  EXPECT_TRUE(testkit::Eventually([&] {
    const std::vector<int> statuses = SentStatuses(0);
    return !statuses.empty() && statuses.back() == nb::riCloseInteractionSuccess;
  }));
  EXPECT_EQ(platform::HeldNoIdleSleepAssertionCount(), assertionsBefore);
  // With nothing left to wait for it returns at once.
  InteractionManager::EndInteractionThreads();
}

// A job that outstays its close wait is given up on: the host hears it closed before
// the new job starts, and nothing the old job does afterwards (stopping or running the
// bridge, posting) reaches the new job or the host.
TEST_F(InteractionManagerTest, AJobThatOutstaysItsCloseCannotTouchTheNextOne) {
  manager.OnInteractionUpdate(Start(kOutstayingCode));
  manager.OnInteractionUpdate(Start(ScriptedInteraction::kCode));
  ASSERT_TRUE(testkit::Eventually([] { return ScriptedInteraction::LateActsDone(); }));
  EXPECT_TRUE(testkit::Eventually([] { return ScriptedInteraction::Alive() == 1; }));

  EXPECT_EQ(SentStatuses(4), (std::vector<int>{nb::riStartSuccess, nb::riInteractionClosedDueToStartingNewInteraction,
                                               nb::riCloseInteractionSuccess, nb::riStartSuccess}));
  EXPECT_EQ(SentMessage(1).handle().current_interaction(), kOutstayingCode);
  EXPECT_EQ(SentMessage(2).handle().current_interaction(), kOutstayingCode);
  EXPECT_EQ(SentMessage(3).handle().current_interaction(), ScriptedInteraction::kCode);
  EXPECT_TRUE(manager.IsInteractionRunning());
  EXPECT_TRUE(IsBridgeRunning());

  manager.OnInteractionUpdate(Close(ScriptedInteraction::kCode));
  EXPECT_EQ(SentStatuses(5).back(), nb::riCloseInteractionSuccess);
  EXPECT_EQ(SentStatuses(0).size(), 5u);
}

// A thread stuck where it polls nothing cannot hold the end of the process for ever.
TEST_F(InteractionManagerTest, TheEndOfTheProcessGivesUpOnAThreadThatDoesNotEnd) {
  manager.OnInteractionUpdate(Start(kStuckCode));
  EXPECT_FALSE(InteractionManager::EndInteractionThreads());

  ScriptedInteraction::ReleaseStuck();
  EXPECT_TRUE(testkit::Eventually([] { return ScriptedInteraction::Alive() == 0; }));
  EXPECT_TRUE(InteractionManager::EndInteractionThreads());
  // It was given up on: its late end told the host nothing.
  EXPECT_EQ(SentStatuses(0), std::vector<int>{nb::riStartSuccess});
  EXPECT_FALSE(manager.IsInteractionRunning());
  SetBridgeRunning(true);
}

TEST_F(InteractionManagerTest, AnswersACloseWithNothingRunningAtOnce) {
  manager.OnInteractionUpdate(Close(nb::riCloseInteraction));
  EXPECT_EQ(SentStatuses(1), std::vector<int>{nb::riCloseInteractionSuccess});
  EXPECT_EQ(SentMessage(0).handle().current_interaction(), nb::riPing);
}

TEST_F(InteractionManagerTest, StampsOutgoingMessagesAndHoldsThemBackWhileStopped) {
  nb::PBCommonBridge flags;
  flags.set_status(nb::riSetFeatureFlags);
  flags.add_feature_flags(static_cast<nb::PBFeatureFlag>(7));
  flags.add_feature_flags(nb::SABREL_FF);
  manager.OnInteractionUpdate(flags);

  manager.PostUpdate(nb::PBCommonBridge());
  const nb::PBCommonBridge stamped = SentMessage(0);
  EXPECT_EQ(stamped.plugin_version(), "v5.4.23");
  EXPECT_EQ(stamped.handle().current_interaction(), nb::riPing);
  ASSERT_EQ(stamped.feature_flags_size(), 2);
  EXPECT_EQ(stamped.feature_flags(0), nb::SABREL_FF);
  EXPECT_EQ(stamped.feature_flags(1), 7);

  SetBridgeRunning(false);
  for (const auto status : {nb::riOpeningDevice, nb::riComplete, nb::riMATCUTSetProgress, nb::riDeviceOpenFail}) {
    nb::PBCommonBridge message;
    message.set_status(status);
    manager.PostUpdate(message);
  }
  SetBridgeRunning(true);
  EXPECT_EQ(SentStatuses(3), (std::vector<int>{0, nb::riComplete, nb::riMATCUTSetProgress}));
}

namespace {

// A Bluetooth module in front of its machine.
class FrontModule : public TestDevice, public IInnerDeviceHolder {
 public:
  FrontModule() {
    Record().set_key("module");
    Record().set_device_type_enum(NativeModel::BLUETOOTH_MODULE_MT);
  }
  std::shared_ptr<BrivexDevice> GetInnerDevice() const override { return inner; }
  void ReleaseInnerDevice() override { inner.reset(); }
  std::shared_ptr<BrivexDevice> inner;
};

}  // namespace

TEST_F(InteractionManagerTest, DeviceRecordsTellTheMachineBehindAModuleAndFixedSerials) {
  SetLastMachineError(54);
  FrontModule module;
  nb::PBBrivexDeviceSerialized record;
  ASSERT_TRUE(manager.RefreshDeviceRecord(module, record));
  EXPECT_EQ(record.key(), "module") << "a module that has not identified its machine reports itself";
  module.inner = std::make_shared<TestDevice>();
  module.inner->Record().set_key("Machine-1");
  ASSERT_TRUE(manager.RefreshDeviceRecord(module, record));
  EXPECT_EQ(record.key(), "Machine-1");
  EXPECT_EQ(record.machine_status().bridge_error(), 54);
  EXPECT_EQ(module.inner->Record().machine_status().bridge_error(), 54) << "the machine's own record too";

  struct Case {
    int machineType;
    bool unit, heatPress;
    std::string serial, reported;
  };
  const std::vector<Case> cases = {
      {NativeModel::LIRRET_MT, true, false, "", "V200101I1234"},
      {NativeModel::ULMAR_MT, false, false, "", ""},  // a machine's serial waits for its read
      {NativeModel::ULMAR_MT, false, false, "Q12", "Q12"},
      {-110, false, true, "", "CMP000000I10000"},
      {-110, false, true, "CMP123456I10000", "CMP123456I10000"},
  };
  for (const Case& c : cases) {
    TestDevice device;
    device.Record().set_key("device");
    device.Record().set_device_type_enum(static_cast<NativeModel::PBMachineType>(c.machineType));
    if (c.heatPress) device.Record().set_machine_class(NativeModel::MC_CALVEX);
    device.SetUnitDevice(c.unit);
    device.Record().set_serial(c.serial);
    ASSERT_TRUE(manager.RefreshDeviceRecord(device, record));
    EXPECT_EQ(record.serial(), c.reported) << c.machineType << " " << c.serial;
  }
  TestDevice unnamed;
  unnamed.Record().set_key("");
  EXPECT_FALSE(manager.RefreshDeviceRecord(unnamed, record));
  SetLastMachineError(0);
}

TEST(StopwatchTest, CountsWholeSecondsOfEachRunningStretch) {
  static Stopwatch::Clock::time_point now{};
  Stopwatch stopwatch([] { return now; });
  EXPECT_EQ(stopwatch.ElapsedSeconds(), 0);
  stopwatch.Start();
  now += 2900ms;
  stopwatch.Stop();
  EXPECT_EQ(stopwatch.ElapsedSeconds(), 0) << "not running";
  stopwatch.Start();
  now += 1500ms;
  EXPECT_EQ(stopwatch.ElapsedSeconds(), 3);
  stopwatch.Reset();
  EXPECT_EQ(stopwatch.ElapsedSeconds(), 0);
}
