// The Fenrik2's form of the Bluetooth alert (opcode 0xE5, command id 42): the same
// 64-byte request, the reply tested from its raw first (length) byte: 02 E5 86
// application, 02 E5 55 bootloader; a 16-byte reply, or a 7-byte one starting 1 whose
// last byte is "H", is an application that does not know the alert. Anything else is
// refused.
#pragma once

#include "device/CapabilityInterfaces.h"

class Fenrik2BluetoothAlertCommand : public IBluetoothAlert {
 public:
  static constexpr const char* kUnexpectedReplyText =
      "Fenrik2BluetoothAlertCommand - Unexpected response received from device!";

  explicit Fenrik2BluetoothAlertCommand(BrivexDevice* device) : IBluetoothAlert(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xE5; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  bool Answer() const override { return mBootloader; }

 private:
  bool mBootloader = false;
};
