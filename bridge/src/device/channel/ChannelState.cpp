// Storage of the channel's process-wide values.
#include "device/channel/ChannelState.h"

namespace {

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
// Each thread asks about its own last command: a host request's command must not read
// what the running job's last command did.
thread_local bool tEndedByStop = false;
}  // namespace

bool CommandEndedByStop() { return tEndedByStop; }
void SetCommandEndedByStop(bool endedByStop) { tEndedByStop = endedByStop; }

BridgeByteCounters& ByteCounters() {
  static BridgeByteCounters counters;
  return counters;
}

void ResetByteCounters() {
  BridgeByteCounters& counters = ByteCounters();
  counters.requestBytes = 0;
  counters.writtenBytes = 0;
  counters.replyBytes = 0;
  counters.askedBytes = 0;
}
