// The installed transport entries, swapped whole so a reader never sees half a table.
#include "device/TransportAccess.h"

#include <mutex>

namespace {

std::mutex& TransportMutex() {
  static std::mutex mutex;
  return mutex;
}

// Starts with an empty table instead of null, so readers can test the entries without testing the
// pointer.
std::shared_ptr<const BridgeTransport>& InstalledTransport() {
  static std::shared_ptr<const BridgeTransport> transport = std::make_shared<const BridgeTransport>();
  return transport;
}

}  // namespace

void SetBridgeTransport(BridgeTransport transport) {
  // Built before locking, so the mutex is held only for the pointer swap.
  auto replacement = std::make_shared<const BridgeTransport>(std::move(transport));
  std::lock_guard<std::mutex> lock(TransportMutex());
  InstalledTransport() = std::move(replacement);
}

std::shared_ptr<const BridgeTransport> CurrentBridgeTransport() {
  std::lock_guard<std::mutex> lock(TransportMutex());
  return InstalledTransport();
}

// The close entry runs on a snapshot with the mutex released, so it may itself call into these
// functions.
void CloseBridgeTransport() {
  auto transport = CurrentBridgeTransport();
  if (transport->closeTransport) transport->closeTransport();
}
