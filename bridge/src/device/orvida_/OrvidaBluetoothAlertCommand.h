// Asks a machine reached over Bluetooth whether its bootloader or its application
// answers (opcode 0xE5, command id 42). The request is a whole 64-byte frame: a plain
// two-byte header for 62 bytes, 0xE5 and zeros. The application answers 0xE5 with 62
// bytes, the bootloader "e" with 2; the next byte tells: "W" or "Y" bootloader, "h" or
// 0x86 application; anything else is refused.
#pragma once

#include "device/CapabilityInterfaces.h"

class OrvidaBluetoothAlertCommand : public IBluetoothAlert {
 public:
  static constexpr const char* kUnexpectedReplyText =
      "OrvidaBluetoothAlertCommand - Unexpected response received from device!";

  explicit OrvidaBluetoothAlertCommand(BrivexDevice* device) : IBluetoothAlert(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xE5; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  bool Answer() const override { return mBootloader; }

 private:
  bool mBootloader = false;
};
