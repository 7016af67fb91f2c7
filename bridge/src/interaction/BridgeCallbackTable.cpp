/*
 * Keeps one process-wide callback table in a function-local static, its entries null until a
 * store.
 */
#include "interaction/BridgeCallbackTable.h"

namespace {

BridgeCallbacks& Stored() {
  static BridgeCallbacks callbacks;
  return callbacks;
}

}  // namespace

const BridgeCallbacks& StoredBridgeCallbacks() { return Stored(); }

void StoreBridgeCallbacks(const BridgeCallbacks& callbacks) { Stored() = callbacks; }
