// Asks the machine for a new session key (opcode 0xC7, command id 6) in the family's
// framing: a whole 51-byte frame (plain two-byte header for 49 bytes, 0xC7, a selector
// from 2 to 13, 47 random bytes). The reply must state 48 bytes in its two-byte header;
// header and payload (50 bytes) are kept for the negotiation.
#pragma once

#include "device/ulmar_/UlmarNewAESCommand.h"

class OrvidaNewAESCommand : public UlmarNewAESCommand {
 public:
  static constexpr const char* kWrongLengthText = "CBC AES - Unexpected response received from device!";
  static constexpr size_t kFamilyRequestLength = 51;

  explicit OrvidaNewAESCommand(BrivexDevice* device) : UlmarNewAESCommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  int GetHeaderSize() const override { return 2; }
};
