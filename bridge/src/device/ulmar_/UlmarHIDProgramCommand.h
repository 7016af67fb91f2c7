// Programs one firmware block (command 25, HID firmware packet 5, or 11 when the
// bootloader is to acknowledge it): four zero bytes, the length and the data. The data
// stays the caller's until the exchange has ended.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarHIDProgramCommand : public IProgramFirmware {
 public:
  // What fits behind the length byte in a packet.
  static constexpr int32_t kMaximumBlockLength = 56;
  static constexpr const char* kBlockTooLongText = "HID Program - block does not fit in one packet!";

  explicit UlmarHIDProgramCommand(BrivexDevice* device);
  // Throws CommandError for a length that does not fit: a block cut short would
  // program a broken firmware.
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 5; }
  int TimeoutSeconds() const override { return 600; }
  void SetData(const uint8_t* data) override { mData = data; }
  void SetLength(int32_t length) override { mLength = length; }
  void SetAcknowledged(bool acknowledged) override;

 private:
  const uint8_t* mData = nullptr;  // not owned
  int32_t mLength = 16;
  uint8_t mPacketCommand = 5;
};
