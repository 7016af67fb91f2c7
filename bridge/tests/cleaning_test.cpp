// The cleaning job (2900) in-process, as the host drives it, on a simulated machine
// whose cleaning behaviour a test scripts: the order of the host's statuses through
// normal and deep cleaning, the updates the state machine ignores, every failure, the
// host closing the job; the simulated 30-second cleaning of the unit devices; and the
// machine's own cleaning mode with its lights.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "BridgeTestHooks.h"
#include "DeviceWorld.h"
#include "HostCapture.h"
#include "JobHost.h"
#include "TestDevices.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/SimulatedMachineStatus.h"
#include "device/behaviors/BehaviorCommands.h"
#include "device/behaviors/CleaningBehaviors.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "interaction/CleanDeviceInteraction.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
namespace bh = brivex::devices::behaviors;
using namespace std::chrono_literals;

namespace {

constexpr int kCleaning = nb::riCleaning;

// A cleaning behaviour that answers as the test says and notes every call.
class ScriptedCleaning : public bh::cleaning_behavior {
 public:
  // One result serves both the normal and the deep start, as stopResult serves both stops, so a
  // test that needs to tell the two kinds apart looks at the text in `calls` instead.
  int startResult = nb::kSuccess;
  int stopResult = nb::kSuccess;
  // Polls answer these in turn; the last one repeats.
  std::deque<bh::CleaningPoll> polls{{}};
  // Holds one entry per call in the order received, polls included. The tests read it only after
  // WaitUntilEnded, once the job adds nothing more.
  std::vector<std::string> calls;

  int StartCleaning(RunningJob&, BrivexDevice&) override { return Note("start", startResult); }
  bh::CleaningPoll PollCleaning(RunningJob&, BrivexDevice&) override { return NextPoll("poll"); }
  int StopCleaning(RunningJob&, BrivexDevice&) override { return Note("stop", stopResult); }
  int StartCleaning2(RunningJob&, BrivexDevice&) override { return Note("start deep", startResult); }
  bh::CleaningPoll PollCleaning2(RunningJob&, BrivexDevice&) override { return NextPoll("poll deep"); }
  int StopCleaning2(RunningJob&, BrivexDevice&) override { return Note("stop deep", stopResult); }

  // The number of polls depends on how long a job ran, so the tests compare the exact sequence
  // without them. rfind with position 0 matches only at the start of the string, which drops both
  // "poll" and "poll deep" and keeps the rest in order.
  std::vector<std::string> CallsWithoutPolls() const {
    std::vector<std::string> kept;
    for (const std::string& call : calls) {
      if (call.rfind("poll", 0) != 0) kept.push_back(call);
    }
    return kept;
  }

 private:
  int Note(const char* call, int result) {
    calls.push_back(call);
    return result;
  }
  // Takes the front answer and removes it only while another one follows, so the script never runs
  // dry: {kNoReport, kRunning} answers kNoReport once and kRunning from then on. `polls` must hold
  // at least one entry, because front() on an empty deque is undefined.
  bh::CleaningPoll NextPoll(const char* call) {
    calls.push_back(call);
    const bh::CleaningPoll poll = polls.front();
    if (polls.size() > 1) polls.pop_front();
    return poll;
  }
};

constexpr bh::CleaningPoll kRunning{nb::kSuccess, bh::CleaningPoll::kRunning};
constexpr bh::CleaningPoll kFinished{nb::kSuccess, bh::CleaningPoll::kFinished};
// The poll itself succeeded but says nothing about the cleaning. In the job tests below it leaves
// the job at its waiting status, neither active nor complete.
constexpr bh::CleaningPoll kNoReport{nb::kSuccess, bh::CleaningPoll::kNoReport};

// Runs the whole job through a JobHost against a current device whose cleaning is scripted. The
// test and the device share the ScriptedCleaning object, so a test can change the script after
// SetUp and read the calls afterwards. The script should be in place before host->Start.
class CleaningJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedMachineStatus();
    device = MakeTypedTestDevice(nm::TAMSEL_MT);
    device->SetUnitDevice(true);
    // Only the cleaning, passed in third place, is supplied; the other two behaviours stay null,
    // so a job that needs them can't run on this fixture.
    device->SetBehaviors({nullptr, nullptr, cleaning});
    SetCurrentDevice(device);
  }
  void TearDown() override {
    // The host goes first, while the device its job works on is still the current one.
    host.reset();
    SetCurrentDevice(nullptr);
  }

  // Lets the job run `cycles` more of its 100 ms cycles.
  void LetCyclesPass(int cycles) { ASSERT_TRUE(host->WaitForJobTime(cycles * 100ms)); }

  // Leaves out the first status, the riStartSuccess that opens every job here, so that
  // expectations begin with what the job itself did. Needs at least one status to have been sent:
  // begin() + 1 on an empty vector is undefined.
  std::vector<int> StatusesAfterStart() const {
    std::vector<int> statuses = host->Statuses();
    return std::vector<int>(statuses.begin() + 1, statuses.end());
  }

  std::shared_ptr<ScriptedCleaning> cleaning = std::make_shared<ScriptedCleaning>();
  std::shared_ptr<BrivexDevice> device;
  std::unique_ptr<JobHost> host = std::make_unique<JobHost>();
};

TEST_F(CleaningJob, NormalCleaningReportsEachPhaseOnceAndEndsWhenTheMachineFinishes) {
  // kNoReport keeps the job at waiting, the three kRunning answers together yield a single
  // riCleaningNormalActive, and kFinished ends the job without a stop from the host.
  cleaning->polls = {kNoReport, kRunning, kRunning, kRunning, kFinished};
  host->Start(kCleaning);
  LetCyclesPass(3);
  host->Update(kCleaning, nb::riCleaningStop);  // nothing to stop yet: ignored
  // Gives the job three cycles to take up the early stop before the start arrives, so that the
  // stop is really handled while nothing is being cleaned.
  LetCyclesPass(3);
  host->Update(kCleaning, nb::riCleaningNormalStart);
  ASSERT_TRUE(host->WaitForStatus(nb::riCleaningNormalActive));
  host->Update(kCleaning, nb::riCleaningNormalStart);  // already cleaning: ignored
  host->Update(kCleaning, nb::riCleaningDeepStart);
  ASSERT_TRUE(host->WaitUntilEnded());

  EXPECT_EQ(host->Statuses(),
            (std::vector<int>{nb::riStartSuccess, nb::riCleaningNormalStart, nb::riCleaningNormalWaiting,
                              nb::riCleaningNormalActive, nb::riComplete, nb::riCloseInteractionSuccess}));
  // The stop is sent even though the machine finished by itself, and the absence of "start deep"
  // shows that the deep start sent during normal cleaning was dropped. With the five scripted
  // polls this makes the 7 calls checked next: 1 start + 5 polls + 1 stop.
  EXPECT_EQ(cleaning->CallsWithoutPolls(), (std::vector<std::string>{"start", "stop"}));
  EXPECT_EQ(cleaning->calls.size(), 7u) << "one poll per phase the machine reported, until it finished";
}

TEST_F(CleaningJob, PollsEveryHalfSecond) {
  cleaning->polls = {kNoReport};
  host->Start(kCleaning);
  host->Update(kCleaning, nb::riCleaningNormalStart);
  ASSERT_TRUE(host->WaitForStatus(nb::riCleaningNormalWaiting));
  const auto started = host->Elapsed();
  LetCyclesPass(50);
  host->Update(kCleaning, nb::riCleaningStop);
  ASSERT_TRUE(host->WaitUntilEnded());
  // The two calls taken off are the start and the stop; everything else in the list is a poll.
  const auto polls = static_cast<long>(cleaning->calls.size()) - 2;
  // Dividing two durations gives a whole number, rounded down. The 50 cycles last 5 s, which at
  // one poll per half second is 10 intervals, plus 1 for the poll at the beginning: about 11. The
  // tolerance of 2 covers polls made before `started` was read and the time taken to end.
  const long expected = (host->Elapsed() - started) / CleanDeviceInteraction::kPollInterval + 1;
  EXPECT_NEAR(polls, expected, 2);
}

TEST_F(CleaningJob, DeepCleaningRunsUntilTheHostStopsIt) {
  // The single answer repeats for ever, so the machine never finishes and only the host's stop can
  // end this job. The expected statuses go straight from deep start to deep active, with no
  // waiting status as in normal cleaning.
  cleaning->polls = {kRunning};
  host->Start(kCleaning);
  host->Update(kCleaning, nb::riCleaningDeepStart);
  ASSERT_TRUE(host->WaitForStatus(nb::riCleaningDeepActive));
  LetCyclesPass(10);
  host->Update(kCleaning, nb::riCleaningStop);
  ASSERT_TRUE(host->WaitUntilEnded());
  EXPECT_EQ(StatusesAfterStart(), (std::vector<int>{nb::riCleaningDeepStart, nb::riCleaningDeepActive, nb::riComplete,
                                                    nb::riCloseInteractionSuccess}));
  EXPECT_EQ(cleaning->CallsWithoutPolls(), (std::vector<std::string>{"start deep", "stop deep"}));
}

TEST_F(CleaningJob, EveryFailureEndsTheJobWithItsResult) {
  struct Case {
    const char* name;
    int startResult;
    bh::CleaningPoll poll;
    std::vector<int> statuses;
    int bridgeError;
    std::vector<std::string> calls;
  };
  // Both failures come after the waiting status and still lead to a stop call, so a machine that
  // may have begun cleaning is not left running. A start that fails is therefore followed by
  // "stop" just like a poll that fails.
  const std::vector<Case> cases = {
      {"start fails",
       nb::kInvalidCommand,
       kNoReport,
       {nb::riCleaningNormalStart, nb::riCleaningNormalWaiting, nb::riError},
       nb::kInvalidCommand,
       // clang-format off
       {"start", "stop"}},
      {"poll fails", nb::kSuccess, {nb::kDeviceTimeout, bh::CleaningPoll::kPollFailed},
       {nb::riCleaningNormalStart, nb::riCleaningNormalWaiting, nb::riError},
       // clang-format on
       nb::kDeviceTimeout,
       {"start", "stop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One host at a time: a host puts the clock and the manager back when it goes.
    host.reset();
    host = std::make_unique<JobHost>();
    cleaning->calls.clear();
    cleaning->startResult = c.startResult;
    cleaning->polls = {c.poll};
    host->Start(kCleaning);
    host->Update(kCleaning, nb::riCleaningNormalStart);
    ASSERT_TRUE(host->WaitUntilEnded());
    std::vector<int> expected = c.statuses;
    expected.push_back(nb::riCloseInteractionSuccess);
    EXPECT_EQ(StatusesAfterStart(), expected);
    // The last message is the closing one, so the error stands second from the end, and it must
    // carry the very code that the behaviour returned.
    EXPECT_EQ(host->Sent()[host->Sent().size() - 2].bridge_error(), c.bridgeError);
    EXPECT_EQ(cleaning->CallsWithoutPolls(), c.calls);
  }
}

TEST_F(CleaningJob, WithoutAMachineTheJobEndsAtOnceWith106) {
  SetCurrentDevice(nullptr);
  host->Start(kCleaning);
  ASSERT_TRUE(host->WaitUntilEnded());
  EXPECT_EQ(StatusesAfterStart(), (std::vector<int>{nb::riError, nb::riCloseInteractionSuccess}));
  // Message 0 is the start and message 1 the error. No update was sent, so the job notices the
  // missing device before the host chooses a kind of cleaning.
  EXPECT_EQ(host->Sent()[1].bridge_error(), nb::riDeviceOpenFail);
}

TEST_F(CleaningJob, TheHostClosingTheJobStopsTheCleaningAndCompletes) {
  // The 0 stands for a job closed before any cleaning was chosen; it must complete without a
  // single call to the behaviour.
  for (const int start : {int{nb::riCleaningNormalStart}, int{nb::riCleaningDeepStart}, 0}) {
    SCOPED_TRACE(start);
    // One host at a time: a host puts the clock and the manager back when it goes.
    host.reset();
    host = std::make_unique<JobHost>();
    cleaning->calls.clear();
    cleaning->polls = {kRunning};
    host->Start(kCleaning);
    if (start != 0) {
      host->Update(kCleaning, start);
      // Waiting for the active status makes sure the cleaning has begun before the close, as
      // otherwise the expected start and stop calls might not both occur.
      ASSERT_TRUE(host->WaitForStatus(start == nb::riCleaningNormalStart ? nb::riCleaningNormalActive
                                                                         : nb::riCleaningDeepActive));
    }
    host->Close(kCleaning);
    ASSERT_TRUE(host->WaitUntilEnded());
    const std::vector<int> statuses = host->Statuses();
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses[statuses.size() - 2], nb::riComplete);
    const std::vector<std::string> expected =
        start == nb::riCleaningNormalStart ? std::vector<std::string>{"start", "stop"}
        : start == nb::riCleaningDeepStart ? std::vector<std::string>{"start deep", "stop deep"}
                                           : std::vector<std::string>{};
    EXPECT_EQ(cleaning->CallsWithoutPolls(), expected);
  }
}

TEST_F(CleaningJob, AUnitSensorLoadingMachineCleansInSimulationUntilTheHostStops) {
  for (const int type : {nm::TAMSEL_MT, nm::ZUBRIN_MT}) {
    SCOPED_TRACE(type);
    host.reset();
    host = std::make_unique<JobHost>();
    // Replaces the fixture's scripted cleaning with the simulated one these two types get as unit
    // devices. The host stops the job as soon as it is active, well inside the simulated 30
    // seconds.
    device->SetBehaviors(MakeUnitDeviceBehaviors(type));
    host->Start(kCleaning);
    host->Update(kCleaning, nb::riCleaningNormalStart);
    ASSERT_TRUE(host->WaitForStatus(nb::riCleaningNormalActive));
    host->Update(kCleaning, nb::riCleaningStop);
    ASSERT_TRUE(host->WaitUntilEnded());
    EXPECT_EQ(StatusesAfterStart(),
              (std::vector<int>{nb::riCleaningNormalStart, nb::riCleaningNormalWaiting, nb::riCleaningNormalActive,
                                nb::riComplete, nb::riCloseInteractionSuccess}));
  }
}

TEST(SimulatedCleaningTest, RunsForThirtySecondsAfterItsLastStart) {
  InteractionClockType::time_point now{};
  InteractionTime time;
  // The clock reads `now` by reference, so assigning to it moves the time the behaviour sees
  // without any real waiting.
  time.now = [&now] { return now; };
  SetInteractionTime(time);
  BareInteraction interaction;
  TestDevice device;
  bh::simulated_cleaning_behavior cleaning;
  const auto stateAt = [&](std::chrono::milliseconds at, bool deep) {
    now = InteractionClockType::time_point{} + at;
    const bh::CleaningPoll poll =
        deep ? cleaning.PollCleaning2(interaction, device) : cleaning.PollCleaning(interaction, device);
    EXPECT_EQ(poll.result, nb::kSuccess);
    return poll.state;
  };
  now = InteractionClockType::time_point{} + 1000s;
  EXPECT_EQ(cleaning.StartCleaning(interaction, device), nb::kSuccess);
  EXPECT_EQ(stateAt(1000s, false), bh::CleaningPoll::kRunning);
  EXPECT_EQ(stateAt(1029999ms, false), bh::CleaningPoll::kRunning);
  // The end is exclusive: started at 1000 s, the cleaning still runs at 1029.999 s and is finished
  // at exactly 1030 s. The deep poll at 1031 s agrees, since both kinds share one start time.
  EXPECT_EQ(stateAt(1030s, false), bh::CleaningPoll::kFinished);
  EXPECT_EQ(stateAt(1031s, true), bh::CleaningPoll::kFinished);
  now = InteractionClockType::time_point{} + 1040s;
  EXPECT_EQ(cleaning.StartCleaning2(interaction, device), nb::kSuccess);  // a new start begins a new cycle
  // 29 s after the start at 1040 s, so still running; counted from the first start at 1000 s it
  // would long be over.
  EXPECT_EQ(stateAt(1069s, true), bh::CleaningPoll::kRunning);
  EXPECT_EQ(cleaning.StopCleaning2(interaction, device), nb::kSuccess);
  // The installed clock refers to the local `now`, so it must be taken out before this test
  // returns or later users would read a dead variable.
  SetInteractionTime({});
}

// One machine-mode command (id 53) as the machine saw it.
struct MachineModeSent {
  int mode = -1;
  int subMode = -1;           // -1: left as the command had it
  int64_t firstSeconds = -1;  // -1: left as the command had it
  int64_t secondSeconds = -1;
  float parameter = -1.0F;
  bool operator==(const MachineModeSent&) const = default;
};

// A simulated machine with a cleaning mode: it notes every machine-mode command,
// answers it as the test says, and reports its two last sensor records as set or not.
class CleaningMachine : public TestDevice {
 public:
  CleaningMachine() {
    Record().set_device_type_enum(nm::TAMSEL_MT);
    Record().set_device_type_bt(nm::TAMSEL_MT);
    SetUnitDevice(true);
  }
  // With hasMachineMode false, id 53 falls through to TestDevice like any other id. The commands
  // keep a plain pointer to this machine and must not outlive it.
  std::unique_ptr<ICommand> CreateCommand(int commandId) override {
    if (commandId == 53 && hasMachineMode) return std::make_unique<MachineMode>(this);
    if (commandId == 48) return std::make_unique<Sensors>(this);
    return TestDevice::CreateCommand(commandId);
  }

  bool hasMachineMode = true;
  bool modeRuns = true;
  // Together with statusFlag this decides what a poll concludes: both true means running, flag
  // true but not accepted means finished, and flag false means no report. The commands read these
  // switches when asked, so a test can change them between calls.
  bool accepted = true;
  bool statusFlag = true;
  bool sensorsSet = true;
  std::vector<MachineModeSent> sent;

 private:
  class MachineMode : public ISetMachineMode {
   public:
    explicit MachineMode(CleaningMachine* machine) : ISetMachineMode(machine), mMachine(machine) {}
    std::vector<uint8_t> BuildRequest() override { return {}; }
    CommandType CommandId() const override { return 0xD7; }
    void SetMode(int32_t mode) override { mSent.mode = mode; }
    void SetSubMode(uint8_t subMode) override { mSent.subMode = subMode; }
    void SetDurations(int64_t first, int64_t second) override {
      mSent.firstSeconds = first;
      mSent.secondSeconds = second;
    }
    void SetParameter(float parameter) override { mSent.parameter = parameter; }
    bool ModeAccepted() const override { return mMachine->accepted; }
    bool StatusFlag() const override { return mMachine->statusFlag; }
    // Notes the command before returning the result, so one that fails is still counted in `sent`.
    bool Execute() override {
      mMachine->sent.push_back(mSent);
      return mMachine->modeRuns;
    }

   private:
    CleaningMachine* mMachine;
    MachineModeSent mSent;
  };
  class Sensors : public IReadSensorStates {
   public:
    explicit Sensors(CleaningMachine* machine) : IReadSensorStates(machine), mMachine(machine) {}
    std::vector<uint8_t> BuildRequest() override { return {}; }
    CommandType CommandId() const override { return 0xE1; }
    bool Execute() override { return true; }
    void CopyResults(nb::PBReadEdgeSensorCommand& results) const override {
      results.Clear();
      // All ten records get the same value, so these tests do not show which of them the behaviour
      // looks at.
      for (int record = 0; record < 10; ++record) results.add_results()->set_result(mMachine->sensorsSet ? 1 : 0);
    }

   private:
    CleaningMachine* mMachine;
  };
};

// Calls the machine's own cleaning behaviour directly, with no job or polling loop around it, so
// each step's command and light can be checked on its own.
class FullCleaning : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallRunningFlag(true);
    SetCurrentDevice(machine);
  }
  void TearDown() override { SetCurrentDevice(nullptr); }

  bool GoLight() const { return machine->Record().interface_field().led().go(); }

  HostCapture host;
  BareInteraction interaction;
  std::shared_ptr<CleaningMachine> machine = std::make_shared<CleaningMachine>();
  bh::full_cleaning_behavior cleaning;
};

TEST_F(FullCleaning, StartsPollsAndStopsTheMachinesCleaningModes) {
  EXPECT_EQ(cleaning.StartCleaning(interaction, *machine), nb::kSuccess);
  EXPECT_FALSE(GoLight()) << "both sensors set";
  const bh::CleaningPoll running = cleaning.PollCleaning(interaction, *machine);
  EXPECT_EQ(running.result, nb::kSuccess);
  EXPECT_EQ(running.state, bh::CleaningPoll::kRunning);
  EXPECT_TRUE(GoLight());
  EXPECT_EQ(cleaning.StopCleaning(interaction, *machine), nb::kSuccess);
  EXPECT_FALSE(GoLight());
  machine->sensorsSet = false;
  EXPECT_EQ(cleaning.StartCleaning2(interaction, *machine), nb::kSuccess);
  EXPECT_TRUE(GoLight()) << "flashing until the sensors are set";
  machine->accepted = false;
  const bh::CleaningPoll finished = cleaning.PollCleaning2(interaction, *machine);
  EXPECT_EQ(finished.result, nb::kSuccess);
  EXPECT_EQ(finished.state, bh::CleaningPoll::kFinished);
  machine->statusFlag = false;
  const bh::CleaningPoll noReport = cleaning.PollCleaning2(interaction, *machine);
  EXPECT_EQ(noReport.result, nb::kSuccess);
  EXPECT_EQ(noReport.state, bh::CleaningPoll::kNoReport);
  EXPECT_EQ(cleaning.StopCleaning2(interaction, *machine), nb::kSuccess);

  // Polling is itself a machine-mode command: it repeats the running mode, 1 for normal or 2 for
  // deep, with sub-mode 1 and leaves the durations and parameter alone. Both stops send mode 0 and
  // nothing else. The floats compare exactly because 0.5 and -1 have exact binary forms.
  EXPECT_EQ(machine->sent, (std::vector<MachineModeSent>{
                               {1, 0, 120, 5, 0.5F},  // normal start
                               {1, 1, -1, -1, -1.0F},
                               {0, -1, -1, -1, -1.0F},  // stop
                               {2, 0, 0, 5, 0.5F},      // deep start
                               {2, 1, -1, -1, -1.0F},
                               {2, 1, -1, -1, -1.0F},
                               {0, -1, -1, -1, -1.0F},
                           }));
}

TEST_F(FullCleaning, AMissingOrFailingModeCommandIsAnInvalidCommand) {
  machine->modeRuns = false;
  EXPECT_EQ(cleaning.StartCleaning(interaction, *machine), nb::kInvalidCommand);
  const bh::CleaningPoll failed = cleaning.PollCleaning(interaction, *machine);
  EXPECT_EQ(failed.result, nb::kInvalidCommand);
  EXPECT_EQ(failed.state, bh::CleaningPoll::kPollFailed);
  EXPECT_EQ(cleaning.StopCleaning2(interaction, *machine), nb::kInvalidCommand);
  machine->hasMachineMode = false;
  EXPECT_EQ(cleaning.StartCleaning2(interaction, *machine), nb::kInvalidCommand);
  // The start, the poll and the stop were noted although they failed; the last start found no
  // command to send and adds nothing.
  EXPECT_EQ(machine->sent.size(), 3u);
}

TEST(DeviceBehaviorsTest, CleaningByMachineType) {
  enum Kind { kNone, kNoCleaning, kFull, kSimulated };
  const auto kindOf = [](const DeviceBehaviors& behaviors) {
    const bh::cleaning_behavior* cleaning = behaviors.cleaning.get();
    if (cleaning == nullptr) return kNone;
    if (dynamic_cast<const bh::full_cleaning_behavior*>(cleaning) != nullptr) return kFull;
    if (dynamic_cast<const bh::simulated_cleaning_behavior*>(cleaning) != nullptr) return kSimulated;
    // Reached by a cleaning object that is neither full nor simulated, which differs from kNone,
    // where the type has no cleaning object at all.
    return kNoCleaning;
  };
  const struct {
    int type;
    Kind real;
    Kind unit;
  } cases[] = {
      // clang-format off
      {nm::ULMAR_MT, kNoCleaning, kNoCleaning},  {nm::FENRIK2_MT, kNoCleaning, kNoCleaning},
      {nm::ORVIDA_MT, kNoCleaning, kNoCleaning}, {nm::LIRRET_MT, kNoCleaning, kNoCleaning},
      {nm::LIRRETXL_MT, kNoCleaning, kNoCleaning}, {nm::TAMSEL_MT, kFull, kSimulated},
      {nm::BRELLOC_MT, kFull, kFull},            {nm::QUORVIN_MT, kFull, kFull},
      {nm::ZUBRIN_MT, kFull, kSimulated},        {nm::CLV_APP_MODE_MT, kNone, kNone},
      {nm::AMBRIX_APP_MT, kNone, kNone},         {nm::CART_ADAPTER_MT, kNone, kNone},
      {nm::BLUETOOTH_MODULE_MT, kNone, kNone},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(kindOf(MakeDeviceBehaviors(c.type)), c.real);
    EXPECT_EQ(kindOf(MakeUnitDeviceBehaviors(c.type)), c.unit);
  }
}

}  // namespace
