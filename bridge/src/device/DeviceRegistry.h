// The device registry: every machine the bridge knows, one device object per key (the
// name the host addresses it by), and at most one of them open as the current device.
// Interactions, method actions and device operations reach their machine only through
// GetCurrentDevice. Opening a device here also names its device-traffic log file. The
// list refresh (operations/DeviceListRefresh.h) fills and prunes the map; the registry
// selects, opens and closes.
//
// One lock guards the map, every walk and change of it, and the current device. It is
// never held while a device talks to its machine, so an interaction thread that asks
// for the current device never waits for another thread's exchange.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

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

// With `notify`, first closes the open transport through the frame; then closes every
// device (each with notify) and clears the current device. Always 1.
int CloseAllDevices(bool notify);

// Zeroes the byte counters and the traffic-log file number, then opens the device of
// this key and makes it current: -4 (kUnableToFindDevice) for an unknown key, else the
// open's result. A failed open (or a bridge stopped meanwhile) forgets the traffic-log
// file, closes every device and leaves none current. It does not close a device that
// is current: callers close all first.
int OpenDeviceByName(const std::string& name);

// Runs `change` under the registry lock with the map and the current device (the
// device as stored, never its inner machine). `change` must not talk to a machine.
void ChangeRegisteredDevices(
    const std::function<void(DeviceMap& devices, const std::shared_ptr<BrivexDevice>& current)>& change);

// Bridge shutdown: closes every device (notify), clears the current one and empties
// the registry.
void ShutdownDeviceRegistry();
