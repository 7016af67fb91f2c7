// The Fenrik family (machine type 8): a base-protocol machine with one-byte framing
// that asks, over Bluetooth, whether its bootloader answers before anything else, and
// that re-reads its identity over USB HID: a Fenrik identity whose serial does not
// start with "A" is a Fenrik2 machine (type 10) behind it. The Dastro and the cart
// adapter derive from it unchanged.
#pragma once

#include "device/ulmar_/UlmarDevice.h"

class FenrikDevice : public UlmarDevice {
 public:
  FenrikDevice();
  explicit FenrikDevice(const DeviceRecord& record);

  // Over HID: the machine's serial decides between type 8 and type 10. Commands then
  // travel without a session key.
  void RefineIdentity() override;
  // Over Bluetooth only: zeros, then the alert; the flag is the alert's answer, false
  // when the exchange failed.
  void DetectBootloaderState() override;
  int Initialize() override;
  using BrivexDevice::CreateCommand;
  std::unique_ptr<ICommand> CreateCommand(int commandId) override;
};
