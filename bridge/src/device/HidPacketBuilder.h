// The request packets of the bootloader's HID firmware commands: a fixed block of 64
// bytes over Bluetooth, else 65 with a report byte 0 in front. Body layout:
//   0      the HID command (2 status, 4 erase, 5 program, 8 reset, 9 set platform,
//          11 acknowledged program)
//   1..61  the command's data, the rest random filler
//   62..63 CRC-16/ARC of body bytes 0..61, low byte first
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// CRC-16/ARC: polynomial 0x8005 reflected, initial value 0, no final XOR.
uint16_t Crc16Arc(const uint8_t* bytes, size_t length);

class HidPacketBuilder {
 public:
  static constexpr size_t kBodyLength = 64;
  static constexpr size_t kDataLength = 61;

  HidPacketBuilder(bool bluetooth, uint8_t hidCommand);
  // Writes data at body offset 1 + `offset`; what does not fit in the data area is cut.
  void PutData(size_t offset, const uint8_t* data, size_t length);
  // The packet with its CRC.
  std::vector<uint8_t> Finish() const;

 private:
  std::vector<uint8_t> mPacket;
  size_t mBodyStart;
};
