// Building HID firmware packets.
#include "device/HidPacketBuilder.h"

#include <algorithm>
#include <cstdlib>

uint16_t Crc16Arc(const uint8_t* bytes, size_t length) {
  uint16_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    // A set low bit is shifted out and 0xA001, which is 0x8005 with its bits reversed, is folded
    // into what remains.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

HidPacketBuilder::HidPacketBuilder(bool bluetooth, uint8_t hidCommand)
    : mPacket(bluetooth ? kBodyLength : kBodyLength + 1), mBodyStart(bluetooth ? 0 : 1) {
  // The filler needs no quality: the bootloader ignores it.
  for (uint8_t& byte : mPacket) byte = static_cast<uint8_t>(std::rand() & 0xFF);
  // Over Bluetooth the body starts at index 0, so the command must be stored after this zero or it
  // would be wiped.
  mPacket[0] = 0;
  mPacket[mBodyStart] = hidCommand;
}

void HidPacketBuilder::PutData(size_t offset, const uint8_t* data, size_t length) {
  if (data == nullptr || offset >= kDataLength) return;
  // At offset 60 with four bytes, min(4, 61 - 60) writes one, so the CRC bytes are never reached.
  const size_t take = std::min(length, kDataLength - offset);
  std::copy(data, data + take, mPacket.begin() + static_cast<std::ptrdiff_t>(mBodyStart + 1 + offset));
}

std::vector<uint8_t> HidPacketBuilder::Finish() const {
  std::vector<uint8_t> packet = mPacket;
  // The sum starts at the command, leaving the report byte out.
  const uint16_t crc = Crc16Arc(packet.data() + mBodyStart, kDataLength + 1);
  packet[mBodyStart + kDataLength + 1] = static_cast<uint8_t>(crc & 0xFF);
  packet[mBodyStart + kDataLength + 2] = static_cast<uint8_t>(crc >> 8);
  return packet;
}
