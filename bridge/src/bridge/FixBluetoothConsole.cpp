// The Bluetooth repair console.
#include "bridge/FixBluetoothConsole.h"

#include <iostream>
#include <memory>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "bridge/BridgeCallbacks.h"
#include "device/DeviceRegistry.h"
#include "device/operations/DeviceLifecycle.h"
#include "interaction/HostMethodActions.h"

namespace nb = NativeModel::Bridge;

bool RunFixBluetoothConsole() {
  nb::PBCommonBridge envelope;
  // Without a stored callback the envelope stays empty, and the routine leaves through the
  // no-device exit below.
  if (const auto enumerate = StoredBridgeCallbacks().enumerateDevices) enumerate(envelope);

  // The pointers refer into the envelope's device list, so that list must not change while they
  // are in use.
  std::vector<const nb::PBBrivexDeviceSerialized*> usbDevices;
  for (const nb::PBBrivexDeviceSerialized& device : envelope.device_list()) {
    if (device.connection_type() != nb::USB_CT) continue;
    // The size before the push is the index the device is about to get, so the number shown is the
    // one the pick selects.
    std::cout << usbDevices.size() << ":" << device.key() << "\n";
    usbDevices.push_back(&device);
  }
  if (usbDevices.empty()) {
    std::cout << "no usb device available, exiting..." << std::flush;
    return true;
  }

  size_t pick = 0;
  if (usbDevices.size() > 1) {
    std::cout << "pick a device from the list:\n" << std::flush;
    long answer = 0;
    // Unreadable input picks 0, the first device. A negative answer becomes the list size: -1 with
    // three devices gives 3, which the range check refuses.
    if (!(std::cin >> answer)) answer = 0;
    pick = answer < 0 ? usbDevices.size() : static_cast<size_t>(answer);
  }
  if (pick >= usbDevices.size()) {
    std::cout << "no device picked or available, exiting..." << std::flush;
    return true;
  }

  *envelope.mutable_device() = *usbDevices[pick];
  std::cout << "opening device " << envelope.device().key() << "\n" << std::flush;
  ReopenOrCloseDevice(envelope.device(), false, false);
  // Whether the opening worked is judged by the registry alone. The shared pointer keeps the
  // device alive during the repair.
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) {
    std::cout << "no device picked or available, exiting..." << std::flush;
    return true;
  }
  std::cout << (RepairBluetoothModule(*device) == 1 ? "all done!\n" : "error updating machine...\n") << std::flush;
  return false;
}
