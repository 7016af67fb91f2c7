// The bridge's own layer between the process frame and the interaction manager:
// the one-time set-up, the entry of every host request, and the shutdown.
#pragma once

#include "NativeModel.Bridge.pb.h"
#include "bridge/BridgeCallbacks.h"

// Creates the process's interaction manager and takes the callback table, with unit
// devices off and the simulated machine an initialised, idle one; a second call does
// nothing.
void InitializeBridge(const BridgeCallbacks& callbacks);

// Hands one request to the manager under the bridge mutex and returns its result;
// 0 before the set-up. The stop action closes the running interaction, shuts the
// bridge down and returns 1.
int HandleBridgeRequest(const NativeModel::Bridge::PBCommonBridge& request);

// Closes the running interaction (waiting for it), then closes every registered device
// (notifying, so its transport closes too) and empties the registry, which deletes them.
void ShutdownBridge();

// Makes the table's flush, read, write, open and close entries the device layer's
// transport (InitializeBridge does this with its table).
void InstallBridgeTransport(const BridgeCallbacks& callbacks);
