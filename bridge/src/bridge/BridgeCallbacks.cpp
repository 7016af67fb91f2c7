// The program's callback table and the entries the bridge core keeps for itself.
#include "bridge/BridgeCallbacks.h"

#include "bridge/BridgeWriter.h"
#include "device/BridgeRunning.h"

namespace {

BridgeCallbacks& Stored() {
  static BridgeCallbacks callbacks;
  return callbacks;
}

}  // namespace

void SetRunningCallback(bool running) { SetBridgeRunningFlag(running); }

bool IsRunningCallback() { return BridgeRunningFlag().load(); }

BridgeCallbacks ProgramBridgeCallbacks() {
  BridgeCallbacks callbacks;
  callbacks.sendToHost = &SendBridgeMessageToHost;
  callbacks.setRunning = &SetRunningCallback;
  callbacks.isRunning = &IsRunningCallback;
  return callbacks;
}

const BridgeCallbacks& StoredBridgeCallbacks() { return Stored(); }

void StoreBridgeCallbacks(const BridgeCallbacks& callbacks) { Stored() = callbacks; }
