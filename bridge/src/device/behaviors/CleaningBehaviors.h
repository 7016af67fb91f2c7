// How a machine is cleaned. A cleaning cycle is started, polled until it reports its
// end, and stopped; the second set of operations runs the deep cleaning. Machines
// without cleaning accept every call; the sensor-loading families drive the machine's
// cleaning mode; unit devices simulate a 30-second cycle on the interaction clock.
#pragma once

#include "base/InteractionClock.h"

class BrivexDevice;
class RunningJob;

namespace brivex::devices::behaviors {

// What a poll answers: a PBBridgeError value and the cleaning's state.
struct CleaningPoll {
  static constexpr int kPollFailed = 0;
  static constexpr int kNoReport = 1;
  static constexpr int kRunning = 2;
  static constexpr int kFinished = 3;

  int result = 1;
  int state = kNoReport;
};

class cleaning_behavior {
 public:
  virtual ~cleaning_behavior() = default;
  virtual int StartCleaning(RunningJob& interaction, BrivexDevice& device) = 0;
  virtual CleaningPoll PollCleaning(RunningJob& interaction, BrivexDevice& device) = 0;
  virtual int StopCleaning(RunningJob& interaction, BrivexDevice& device) = 0;
  virtual int StartCleaning2(RunningJob& interaction, BrivexDevice& device) = 0;
  virtual CleaningPoll PollCleaning2(RunningJob& interaction, BrivexDevice& device) = 0;
  virtual int StopCleaning2(RunningJob& interaction, BrivexDevice& device) = 0;
};

// Machines that cannot clean: every call succeeds and a poll never reports progress.
class no_cleaning_behavior : public cleaning_behavior {
 public:
  int StartCleaning(RunningJob&, BrivexDevice&) override { return 1; }
  CleaningPoll PollCleaning(RunningJob&, BrivexDevice&) override { return {}; }
  int StopCleaning(RunningJob&, BrivexDevice&) override { return 1; }
  int StartCleaning2(RunningJob&, BrivexDevice&) override { return 1; }
  CleaningPoll PollCleaning2(RunningJob&, BrivexDevice&) override { return {}; }
  int StopCleaning2(RunningJob&, BrivexDevice&) override { return 1; }
};

// The machine's own cleaning mode (command 53), with the lights telling the user what
// to do: mode 1 cleans normally, mode 2 deeply, mode 0 ends either.
class full_cleaning_behavior : public cleaning_behavior {
 public:
  int StartCleaning(RunningJob& interaction, BrivexDevice& device) override;
  CleaningPoll PollCleaning(RunningJob& interaction, BrivexDevice& device) override;
  int StopCleaning(RunningJob& interaction, BrivexDevice& device) override;
  int StartCleaning2(RunningJob& interaction, BrivexDevice& device) override;
  CleaningPoll PollCleaning2(RunningJob& interaction, BrivexDevice& device) override;
  int StopCleaning2(RunningJob& interaction, BrivexDevice& device) override;
};

// A cleaning that runs for 30 seconds after its last start.
class simulated_cleaning_behavior : public cleaning_behavior {
 public:
  static constexpr std::chrono::seconds kCycle{30};

  int StartCleaning(RunningJob&, BrivexDevice&) override { return Start(); }
  CleaningPoll PollCleaning(RunningJob&, BrivexDevice&) override { return Poll(); }
  int StopCleaning(RunningJob&, BrivexDevice&) override { return 1; }
  int StartCleaning2(RunningJob&, BrivexDevice&) override { return Start(); }
  CleaningPoll PollCleaning2(RunningJob&, BrivexDevice&) override { return Poll(); }
  int StopCleaning2(RunningJob&, BrivexDevice&) override { return 1; }

 private:
  int Start();
  CleaningPoll Poll() const;

  InteractionClockType::time_point mStarted{};
};

}  // namespace brivex::devices::behaviors
