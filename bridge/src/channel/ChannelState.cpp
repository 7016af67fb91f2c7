// Storage of the channel's process-wide values.
#include "channel/ChannelState.h"

namespace {

// Starts at 1, so time-outs stay unscaled until a multiplier is set. As a function-local static it
// exists from its first use, whatever the order in which other statics are initialised.
std::atomic<int>& Multiplier() {
  static std::atomic<int> multiplier{1};
  return multiplier;
}

std::atomic<int32_t>& MachineError() {
  static std::atomic<int32_t> code{0};
  return code;
}

}  // namespace

int CommandTimeoutMultiplier() { return Multiplier().load(); }
void SetCommandTimeoutMultiplier(int multiplier) { Multiplier().store(multiplier); }

int32_t LastMachineError() { return MachineError().load(); }
void SetLastMachineError(int32_t code) { MachineError().store(code); }

namespace {
std::atomic<bool>& EndedByStop() {
  static std::atomic<bool> endedByStop{false};
  return endedByStop;
}
}  // namespace

bool CommandEndedByStop() { return EndedByStop().load(); }
void SetCommandEndedByStop(bool endedByStop) { EndedByStop().store(endedByStop); }

BridgeByteCounters& ByteCounters() {
  static BridgeByteCounters counters;
  return counters;
}

// The counters are cleared one after the other, not in a single step, so bytes counted on another
// thread meanwhile may survive in some of them.
void ResetByteCounters() {
  BridgeByteCounters& counters = ByteCounters();
  counters.requestBytes = 0;
  counters.writtenBytes = 0;
  counters.replyBytes = 0;
  counters.askedBytes = 0;
}
