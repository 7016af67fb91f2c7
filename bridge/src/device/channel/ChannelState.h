// Process-wide values of the command channel, read and written from the main thread
// and the interaction thread.
#pragma once

#include <atomic>
#include <cstdint>

// Every command time-out is multiplied by this (1 at start; the host sets 1, 2 or 4).
int CommandTimeoutMultiplier();
void SetCommandTimeoutMultiplier(int multiplier);

// The error code of the last machine-status reply; kCommandFailedForGood after a command
// failed for good.
int32_t LastMachineError();
inline constexpr int32_t kCommandFailedForGood = -1;
void SetLastMachineError(int32_t code);

// Whether the calling thread's last command that ExecuteCommand left undone was ended
// by a stop (quietly: the host closed the job) rather than failing for good. Steps that
// end quietly on a close ask this when a command returns false; a final failure always
// stands.
bool CommandEndedByStop();
void SetCommandEndedByStop(bool endedByStop);

// Byte totals since the current device was opened.
struct BridgeByteCounters {
  std::atomic<uint64_t> requestBytes{0};  // plain request frames as built
  std::atomic<uint64_t> writtenBytes{0};  // bytes handed to the transport
  std::atomic<uint64_t> replyBytes{0};    // reply frames accepted for delivery
  std::atomic<uint64_t> askedBytes{0};    // bytes asked of the transport
};
BridgeByteCounters& ByteCounters();
void ResetByteCounters();
