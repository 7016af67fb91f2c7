// The device registry: every machine the bridge knows, one device object per key (the
// name the host addresses it by), and at most one of them open as the current device.
// Interactions, method actions, device operations, behaviours and material loads reach
// their machine only through GetCurrentDevice. This is the registry's state and its
// accessors; opening a device by its key (which also names its device-traffic log
// file) and closing every device are above (operations/RegistryOpenClose.h), and the list
// refresh (operations/DeviceListRefresh.h) fills and prunes the map.
//
// One lock guards the map, every walk and change of it, and the current device. It is
// never held while a device talks to its machine, so an interaction thread that asks
// for the current device never waits for another thread's exchange.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BrivexDevice;

// Devices by key, in plain byte order of the keys: the order of every walk.
using DeviceMap = std::map<std::string, std::shared_ptr<BrivexDevice>>;

// A device that fronts another one: the machine's Bluetooth module, which only learns
// which machine is behind it once it has asked.
class IInnerDeviceHolder {
 public:
  virtual ~IInnerDeviceHolder() = default;
  // The machine behind the front; none until it is identified.
  virtual std::shared_ptr<BrivexDevice> GetInnerDevice() const = 0;
  // Forgets the machine behind the front (it is deleted once nobody holds it).
  virtual void ReleaseInnerDevice() = 0;
};

// The machine behind `device` when it is a Bluetooth module (machine type -99) that has
// identified one; null for a module that has not, and for every other device.
std::shared_ptr<BrivexDevice> IdentifiedInnerDevice(const BrivexDevice& device);

// The current device, or null. A current Bluetooth module (machine type -99) gives its
// identified machine instead, and null until it has one: the module itself is never
// handed out.
std::shared_ptr<BrivexDevice> GetCurrentDevice();
// Makes `device` current (null clears it).
void SetCurrentDevice(std::shared_ptr<BrivexDevice> device);

// The device stored under exactly this key, or null.
std::shared_ptr<BrivexDevice> FindDeviceByName(const std::string& name);

// Runs `change` under the registry lock with the map and the current device (the
// device as stored, never its inner machine). `change` must not talk to a machine.
void ChangeRegisteredDevices(
    const std::function<void(DeviceMap& devices, const std::shared_ptr<BrivexDevice>& current)>& change);

// Under the lock: clears the current device and, with `forget`, empties the map; the
// devices it held, in key order, so that they can be closed outside the lock.
std::vector<std::shared_ptr<BrivexDevice>> ReleaseRegisteredDevices(bool forget);
