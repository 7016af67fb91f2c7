// Set-up, request entry and shutdown of the bridge.
#include "bridge/BridgeSetup.h"

#include <google/protobuf/stubs/common.h>

#include <chrono>
#include <mutex>

#include "base/BridgeRunning.h"
#include "cutpath/CutPathServices.h"
#include "device/SimulatedMachineStatus.h"
#include "device/TransportAccess.h"
#include "device/channel/BridgeNotice.h"
#include "device/channel/UnitDeviceRecording.h"
#include "device/log/DeviceTrafficLog.h"
#include "device/operations/RegistryOpenClose.h"
#include "interaction/InteractionManager.h"
#include "settings/BridgeClock.h"

namespace nb = NativeModel::Bridge;

namespace {

std::mutex& BridgeMutex() {
  static std::mutex mutex;
  return mutex;
}

bool& Initialized() {
  static bool initialized = false;
  return initialized;
}

nb::PBCommonBridge CloseRequest() {
  nb::PBCommonBridge close;
  close.set_status(nb::riCloseInteraction);
  close.mutable_handle()->set_current_interaction(nb::riCloseInteraction);
  return close;
}

// The device layer's notices go out like every other message.
void PostNoticeThroughManager(const nb::PBCommonBridge& message) {
  if (InteractionManager* manager = InteractionManager::Instance()) manager->PostUpdate(message);
}

}  // namespace

void InstallBridgeTransport(const BridgeCallbacks& callbacks) {
  BridgeTransport transport;
  if (callbacks.flushInput) transport.flushInput = callbacks.flushInput;
  if (callbacks.read) transport.read = callbacks.read;
  if (callbacks.write) transport.write = callbacks.write;
  if (callbacks.openTransport) transport.openTransport = callbacks.openTransport;
  if (callbacks.closeTransport) transport.closeTransport = callbacks.closeTransport;
  SetBridgeTransport(std::move(transport));
}

void InitializeBridge(const BridgeCallbacks& callbacks) {
  if (Initialized()) return;
  std::lock_guard<std::mutex> lock(BridgeMutex());
  GOOGLE_PROTOBUF_VERIFY_VERSION;
  SetUnitDevicesState(nb::UDS_DISABLE);
  ResetSimulatedMachineStatus();
  Initialized() = true;

  auto* manager = new InteractionManager();  // lives until the process ends
  InteractionManager::SetInstance(manager);
  StoreBridgeCallbacks(callbacks);
  InstallBridgeTransport(callbacks);
  SetBridgeRunningCallbacks(callbacks.setRunning, callbacks.isRunning);
  // A started bridge is running: without this the manager would drop every answer
  // until the first device or interaction set the flag.
  SetBridgeRunning(true);
  if (callbacks.sendToHost) manager->SetHostSend(callbacks.sendToHost);
  SetBridgeNoticeSink(&PostNoticeThroughManager);
  InstallCutPathServices();
  ClearTrafficLogPaths();
}

int HandleBridgeRequest(const nb::PBCommonBridge& request) {
  InteractionManager* manager = InteractionManager::Instance();
  if (request.method_action() == nb::STOP_BRIDGE_MA) {
    if (manager != nullptr) manager->OnInteractionUpdate(CloseRequest());
    BridgePause(std::chrono::milliseconds(100));
    ShutdownBridge();
    return 1;
  }
  if (manager == nullptr) return 0;
  std::lock_guard<std::mutex> lock(BridgeMutex());
  return manager->OnInteractionUpdate(request);
}

void ShutdownBridge() {
  if (!Initialized()) return;
  HandleBridgeRequest(CloseRequest());
  ShutdownDeviceRegistry();
  // The protocol-buffer runtime is left up: an interaction that outlived the close
  // wait may still be sending, and the schemas must stay usable until the process
  // ends.
}
