// The device of the base machine protocol (machine type 7): one-byte command codes, a
// one-byte length in front of every frame, over USB serial, USB HID and Bluetooth. Its
// command factory is the fallback of the families that derive from it: they answer the
// ids they replace and hand every other id here.
#pragma once

#include "device/BrivexDevice.h"

class UlmarDevice : public BrivexDevice {
 public:
  UlmarDevice();
  // A device for a record of the device list or the host.
  explicit UlmarDevice(const DeviceRecord& record);

  void RefineIdentity() override {}
  // Unit devices and firmware from 1.035 on mark their enciphered requests.
  bool MarksEncipheredRequests() const override;
  using BrivexDevice::CreateCommand;
  // A new command of the base protocol for ids 1 to 46 (see UlmarDevice.cpp); null for
  // an id the protocol lacks.
  std::unique_ptr<ICommand> CreateCommand(int commandId) override;
};
