// The discover-and-pair job.
#include "interaction/DiscoverPairInteraction.h"

#include "base/BridgeRunning.h"
#include "interaction/BridgeCallbackTable.h"

namespace nb = NativeModel::Bridge;

// Alternates between a discovery pass and a wait for the host until the host picks a device, then
// hands that device to the frame's pairing callback. Both callbacks work on the job's own
// envelope, so the device list, the chosen device and the results travel through Message().
// OnInteractionUpdate only stores a request in the two flags, which the waiting loop reads. A
// failed discovery or pairing ends the job with riError.
DiscoverPairInteraction::DiscoverPairInteraction() : IInteraction(nb::riDISCOVERPAIR) {}

bool DiscoverPairInteraction::OnInteractionUpdate(const Envelope& update) {
  switch (static_cast<int>(update.status())) {
    case nb::riDISCOVERPAIRDiscover: mDiscoverAgain = true; return true;
    case nb::riDISCOVERPAIRPair:
      *Message().mutable_device() = update.device();
      // Set after the device is copied, because this flag ends the wait and the device's key is
      // read next.
      mPairRequested = true;
      return true;
    default: return false;
  }
}

int DiscoverPairInteraction::Discover() {
  Message().clear_device();
  Message().clear_device_list();
  const BridgeCallbacks& callbacks = StoredBridgeCallbacks();
  if (callbacks.discoverBluetooth == nullptr) return nb::kInvalidCommand;
  // The entry leaves `result` alone when it found nothing: a value the host's request
  // brought must not read as a success.
  Message().set_result(0);
  callbacks.discoverBluetooth(Message());
  Message().mutable_handle()->set_current_interaction(nb::riDISCOVERPAIR);
  return Message().result();
}

void DiscoverPairInteraction::WaitForTheHostsChoice() {
  // Both flags are cleared before the status goes out; clearing them afterwards could wipe out a
  // quick answer.
  mPairRequested = false;
  mDiscoverAgain = false;
  Message().clear_device();
  SendStatus(nb::riDISCOVERPAIRDiscover);
  while (IsBridgeRunning() && !mPairRequested && !mDiscoverAgain) PauseAndProcessUpdates();
}

void DiscoverPairInteraction::RunInteraction() {
  mPairRequested = false;
  mDiscoverAgain = false;
  Message().clear_device_list();
  int result = nb::kSuccess;
  while (IsBridgeRunning() && !mPairRequested) {
    result = Discover();
    if (result != nb::kSuccess) break;
    if (IsBridgeRunning()) WaitForTheHostsChoice();
  }
  if (result == nb::kSuccess && IsBridgeRunning()) {
    const BridgeCallbacks& callbacks = StoredBridgeCallbacks();
    if (!Message().device().key().empty() && callbacks.pairBluetooth != nullptr) {
      callbacks.pairBluetooth(Message());
      result = Message().result();
    }
    if (result == nb::kSuccess) SendStatus(nb::riDISCOVERPAIRPair);
  }
  if (result != nb::kSuccess || !IsBridgeRunning()) {
    // A stopped bridge still sends riError, but with kSuccess as its code, which tells a stop from
    // a failure.
    if (!IsBridgeRunning()) result = nb::kSuccess;
    Message().set_bridge_error(static_cast<nb::PBBridgeError>(result));
    SendStatus(nb::riError);
  }
  Finish();
}
