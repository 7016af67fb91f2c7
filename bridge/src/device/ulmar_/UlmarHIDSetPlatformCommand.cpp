/*
 * Packs eight platform values into one 32-bit word and sends it as the four data bytes of a HID
 * packet.
 */
#include "device/ulmar_/UlmarHIDSetPlatformCommand.h"

#include "device/BrivexDevice.h"
#include "device/HidPacketBuilder.h"
#include "device/RequestBytes.h"

uint32_t UlmarHIDSetPlatformCommand::PlatformWord() const {
  const int32_t values[8] = {sequence.i_value_0(), sequence.i_value_1(), sequence.i_value_2(), sequence.i_value_3(),
                             sequence.i_value_4(), sequence.i_value_5(), sequence.i_value_6(), sequence.i_value_7()};
  uint32_t word = 0;
  // Values 1 and 2 in the first two places give 0x21. Nothing is masked, so a value above 15 runs
  // into the next place; the unsigned cast keeps the shift by 28 well defined.
  for (int i = 0; i < 8; ++i) word |= static_cast<uint32_t>(values[i]) << (4 * i);
  return word;
}

std::vector<uint8_t> UlmarHIDSetPlatformCommand::BuildRequest() {
  std::vector<uint8_t> data;
  AppendLittleEndian32(data, PlatformWord());
  HidPacketBuilder packet(Device() != nullptr && Device()->IsBluetoothConnection(), 9);
  packet.PutData(0, data.data(), data.size());
  return packet.Finish();
}
