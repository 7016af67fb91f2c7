// A Bluetooth module (machine type -99) through which the bridge reaches a machine of
// the base protocol. Opening the module asks the machine behind it what it is (its
// bootloader's hardware word, or its firmware's major version) and makes the device
// of that family, the inner device, which from then on stands for the machine: the
// registry hands it out in place of the module, the session key lives in it and
// closing the module closes it. The module's own few commands travel plain.
#pragma once

#include <memory>

#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"

class BluetoothModuleDevice : public BrivexDevice, public IInnerDeviceHolder {
 public:
  BluetoothModuleDevice();

  std::shared_ptr<BrivexDevice> GetInnerDevice() const override { return mInner; }
  void ReleaseInnerDevice() override { mInner.reset(); }

  void RefineIdentity() override {}
  // The key belongs to the inner device; without one there is nothing to key.
  void SetSessionKey(const uint8_t* key) override;
  // Over the module: zeros, then the Fenrik alert; an answered alert sets the flag.
  void DetectBootloaderState() override;
  // Opens the module and identifies the machine behind it (see the .cpp). 1, the
  // transport's or the identification's failure, or -2 for a machine of no known
  // family when no earlier opening identified one.
  int Open() override;
  int Initialize() override { return NativeModel::Bridge::kSuccess; }
  void Close(bool notify) override;
  using BrivexDevice::CreateCommand;
  // Firmware (3), session reset (4), bootloader status (23), zeros (35) and the alert
  // (42); nothing else.
  std::unique_ptr<ICommand> CreateCommand(int commandId) override;

  // The family that a machine-identifying number names: a bootloader's hardware word
  // or a firmware's major version. Null for a number that names none.
  static std::shared_ptr<BrivexDevice> MakeInnerDevice(int identifier);

 private:
  std::shared_ptr<BrivexDevice> mInner;
};
