/*
 * Points the bridge's running callbacks at the process-wide flag, then sets that flag directly.
 */
#include "RunningFlagHook.h"

#include "base/BridgeRunning.h"

namespace {

bool ReadRunningFlag() { return BridgeRunningFlag().load(); }

}  // namespace

void InstallRunningFlag(bool running) {
  SetBridgeRunningCallbacks(&SetBridgeRunningFlag, &ReadRunningFlag);
  SetBridgeRunningFlag(running);
}
