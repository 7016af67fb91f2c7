/*
 * Packs one block of firmware into a HID packet, with or without a reply from the bootloader.
 */
#include "device/ulmar_/UlmarHIDProgramCommand.h"

#include "device/BrivexDevice.h"
#include "device/CommandError.h"
#include "device/HidPacketBuilder.h"

UlmarHIDProgramCommand::UlmarHIDProgramCommand(BrivexDevice* device) : IProgramFirmware(device) {
  SetExpectsReply(false);
}

void UlmarHIDProgramCommand::SetAcknowledged(bool acknowledged) {
  // The reply expectation and the packet command change together: 11 is answered, 5 is not.
  SetExpectsReply(acknowledged);
  mPacketCommand = acknowledged ? 11 : 5;
}

std::vector<uint8_t> UlmarHIDProgramCommand::BuildRequest() {
  if (mLength < 0 || mLength > kMaximumBlockLength) throw CommandError(kBlockTooLongText);
  HidPacketBuilder packet(Device() != nullptr && Device()->IsBluetoothConnection(), mPacketCommand);
  // The last of the five header bytes is the block length.
  const uint8_t header[5] = {0, 0, 0, 0, static_cast<uint8_t>(mLength)};
  packet.PutData(0, header, sizeof(header));
  // The data follows at offset 5; an empty block sends the header alone.
  if (mData != nullptr && mLength > 0) packet.PutData(sizeof(header), mData, static_cast<size_t>(mLength));
  return packet.Finish();
}
