// The cleaning behaviours.
#include "device/behaviors/CleaningBehaviors.h"

#include <memory>
#include <optional>

#include "NativeModel.Bridge.pb.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/RunningJob.h"
#include "device/behaviors/BehaviorCommands.h"
#include "device/orvida_/OrvidaCommandIds.h"

namespace nb = NativeModel::Bridge;

namespace brivex::devices::behaviors {

namespace {

constexpr int kEndCleaningMode = 0;
constexpr int kNormalCleaningMode = 1;
constexpr int kDeepCleaningMode = 2;
constexpr uint8_t kStartSubMode = 0;
constexpr uint8_t kPollSubMode = 1;
constexpr int64_t kNormalCycleSeconds = 120;
// The deep cycle gives the machine no first duration.
constexpr int64_t kDeepCycleSeconds = 0;
constexpr int64_t kSecondDurationSeconds = 5;
constexpr float kCleaningParameter = 0.5F;

constexpr int kKeep = 255;
constexpr int kOff = 0;
constexpr int kOn = 1;
constexpr int kFlashing = 2;
// The two last sensor records, which the cleaning lights follow.
constexpr int kFirstCleaningSensorRecord = 8;
constexpr int kSecondCleaningSensorRecord = 9;

// Runs one machine-mode command; a start also gives the cycle's first duration, the
// other calls keep the command's own. The command stays for its reply.
CapabilityCommand<ISetMachineMode> RunMachineMode(BrivexDevice& device, int mode, std::optional<uint8_t> subMode,
                                                  std::optional<int64_t> firstSeconds, int& result) {
  CapabilityCommand<ISetMachineMode> machineMode =
      CreateCapabilityCommand<ISetMachineMode>(device, OrvidaCommand::kSetMachineMode);
  // A command that cannot be made is handed back empty with kInvalidCommand in result, so callers
  // must look at result before they use the returned command.
  if (!machineMode) {
    result = nb::kInvalidCommand;
    return machineMode;
  }
  machineMode->SetMode(mode);
  // Without a sub mode the command keeps its own value, which is what EndMode relies on.
  if (subMode) machineMode->SetSubMode(*subMode);
  // Tests whether a duration was given, not whether it is above zero. A deep start passes 0 and
  // still sends durations 0 and 5 and parameter 0.5, while a poll or an end passes nothing and
  // sets neither.
  if (firstSeconds) {
    machineMode->SetDurations(*firstSeconds, kSecondDurationSeconds);
    machineMode->SetParameter(kCleaningParameter);
  }
  result = machineMode.Execute() ? nb::kSuccess : nb::kInvalidCommand;
  return machineMode;
}

// The go light flashes until both of those sensors are set.
int ShowCleaningSensors(RunningJob& interaction, BrivexDevice& device) {
  // Stays false when the sensor command cannot be made, fails or returns too few records, so the
  // go light then flashes as if a sensor were unset.
  bool bothSet = false;
  const auto sensors = CreateCapabilityCommand<IReadSensorStates>(device, OrvidaCommand::kReadSensorStates);
  if (sensors && sensors.Execute()) {
    nb::PBReadEdgeSensorCommand states;
    sensors->CopyResults(states);
    // The size test has to come first, because it guards the two indexed reads: with 9 records the
    // last index is 8, so record 9 does not exist and the answer is false.
    bothSet = states.results_size() > kSecondCleaningSensorRecord &&
              states.results(kFirstCleaningSensorRecord).result() != 0 &&
              states.results(kSecondCleaningSensorRecord).result() != 0;
  }
  return interaction.SetMachineState(kKeep, kOff, bothSet ? kOff : kFlashing, kOff, kOff, false);
}

// The lights change only once the machine has taken the mode; a refused start returns its error
// and leaves them as they were. For normal cleaning the machine gets mode 1, sub mode 0, durations
// 120 and 5.
int StartMode(RunningJob& interaction, BrivexDevice& device, int mode, int64_t firstSeconds) {
  int result = nb::kSuccess;
  RunMachineMode(device, mode, kStartSubMode, firstSeconds, result);
  if (result != nb::kSuccess) return result;
  return ShowCleaningSensors(interaction, device);
}

CleaningPoll PollMode(RunningJob& interaction, BrivexDevice& device, int mode) {
  CleaningPoll poll;
  // The command is kept because its reply is read below. Its result goes straight into
  // poll.result, replacing the default.
  const auto answer = RunMachineMode(device, mode, kPollSubMode, std::nullopt, poll.result);
  if (poll.result != nb::kSuccess) {
    poll.state = CleaningPoll::kPollFailed;
    return poll;
  }
  // Without the status flag the reply says nothing about progress: the poll keeps kNoReport with a
  // success code, and the lights stay untouched.
  if (!answer->StatusFlag()) return poll;
  // With the status flag set, an accepted mode means the cycle is still running and turns the go
  // light steady; a mode no longer accepted means it has ended, and the light follows the sensors
  // again.
  if (answer->ModeAccepted()) {
    // From here result is the outcome of setting the lights, so a poll can carry kRunning or
    // kFinished together with an error code; callers need to look at both fields.
    poll.result = interaction.SetMachineState(kKeep, kOff, kOn, kOff, kOff, false);
    poll.state = CleaningPoll::kRunning;
  } else {
    poll.result = ShowCleaningSensors(interaction, device);
    poll.state = CleaningPoll::kFinished;
  }
  return poll;
}

// Both kinds of cleaning end through mode 0, so nothing here needs to know which one was running.
// The go light goes out only after the machine took the command.
int EndMode(RunningJob& interaction, BrivexDevice& device) {
  int result = nb::kSuccess;
  RunMachineMode(device, kEndCleaningMode, std::nullopt, std::nullopt, result);
  if (result != nb::kSuccess) return result;
  return interaction.SetMachineState(kKeep, kOff, kOff, kOff, kOff, false);
}

}  // namespace

int full_cleaning_behavior::StartCleaning(RunningJob& interaction, BrivexDevice& device) {
  return StartMode(interaction, device, kNormalCleaningMode, kNormalCycleSeconds);
}

CleaningPoll full_cleaning_behavior::PollCleaning(RunningJob& interaction, BrivexDevice& device) {
  return PollMode(interaction, device, kNormalCleaningMode);
}

int full_cleaning_behavior::StopCleaning(RunningJob& interaction, BrivexDevice& device) {
  return EndMode(interaction, device);
}

int full_cleaning_behavior::StartCleaning2(RunningJob& interaction, BrivexDevice& device) {
  return StartMode(interaction, device, kDeepCleaningMode, kDeepCycleSeconds);
}

CleaningPoll full_cleaning_behavior::PollCleaning2(RunningJob& interaction, BrivexDevice& device) {
  return PollMode(interaction, device, kDeepCleaningMode);
}

int full_cleaning_behavior::StopCleaning2(RunningJob& interaction, BrivexDevice& device) {
  return EndMode(interaction, device);
}

int simulated_cleaning_behavior::Start() {
  // Normal and deep cleaning share this one start time, so starting either begins the 30 seconds
  // anew for both polls.
  mStarted = InteractionNow();
  return nb::kSuccess;
}

CleaningPoll simulated_cleaning_behavior::Poll() const {
  // The comparison is strict: 29 seconds after the start the cycle is running, at exactly 30
  // seconds it is finished.
  const bool running = InteractionNow() - mStarted < kCycle;
  return {nb::kSuccess, running ? CleaningPoll::kRunning : CleaningPoll::kFinished};
}

}  // namespace brivex::devices::behaviors
