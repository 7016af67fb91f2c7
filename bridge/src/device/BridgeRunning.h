// The process-wide bridge running flag. Clearing it tells every device, transport and
// interaction loop to wind down; the command channel clears it after a command failed
// for good.
#pragma once

#include <atomic>

// The flag itself, read by the transports and waiting loops on any thread.
std::atomic<bool>& BridgeRunningFlag();
void SetBridgeRunningFlag(bool running);

// How the bridge core reads and writes the flag: through the frame's "is running" and
// "set running" callbacks once the frame installs them. Without a reader the bridge
// counts as running; without a writer setting does nothing.
using BridgeRunningReader = bool (*)();
using BridgeRunningWriter = void (*)(bool running);
void SetBridgeRunningCallbacks(BridgeRunningWriter writer, BridgeRunningReader reader);

bool IsBridgeRunning();
void SetBridgeRunning(bool running);
