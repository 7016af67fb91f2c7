// The fake computer of the tests that go through the program's callbacks.
#include "DeviceWorld.h"

#include "bridge/BridgeCallbacks.h"
#include "bridge/BridgeSetup.h"
#include "device/operations/RegistryOpenClose.h"
#include "interaction/BridgeCallbackTable.h"
#include "transport/TransportWorkers.h"

DeviceWorld::DeviceWorld(std::set<int> machineTypes) : mClasses(std::move(machineTypes)) {
  const BridgeCallbacks program = ProgramBridgeCallbacks();
  StoreBridgeCallbacks(program);
  InstallBridgeTransport(program);
}

DeviceWorld::~DeviceWorld() {
  // The registry closes its devices through the program's entries while they are in.
  ShutdownDeviceRegistry();
  CloseCurrentTransport();
  StoreBridgeCallbacks(BridgeCallbacks{});
  InstallBridgeTransport(BridgeCallbacks{});
}
