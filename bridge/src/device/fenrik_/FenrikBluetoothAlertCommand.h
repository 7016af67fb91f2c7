// Asks a Fenrik-family machine reached over Bluetooth whether its bootloader or its
// application answers (opcode 0xE5, command id 42). The request is a whole 64-byte
// frame: the length byte 63, 0xE5 and zeros. Read from the reply's payload: E5 86
// application, E5 55 bootloader; an application that does not know the alert answers
// with a plain reply of 7 or 8 bytes starting 1, or with 16 bytes, and is not in its
// bootloader either. Anything else is refused.
#pragma once

#include "device/CapabilityInterfaces.h"

class FenrikBluetoothAlertCommand : public IBluetoothAlert {
 public:
  static constexpr const char* kUnexpectedReplyText =
      "FenrikBluetoothAlertCommand - Unexpected response received from device!";

  explicit FenrikBluetoothAlertCommand(BrivexDevice* device) : IBluetoothAlert(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xE5; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  bool Answer() const override { return mBootloader; }

  // The whole request frame both Fenrik alerts send.
  static std::vector<uint8_t> AlertFrame();

 private:
  bool mBootloader = false;
};
