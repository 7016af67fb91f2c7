/*
 * Requests the bootloader's status and decodes the raw packet by fixed positions, all shifted by
 * one offset.
 */
#include "device/ulmar_/UlmarHIDGetStatusCommand.h"

#include "device/BrivexDevice.h"
#include "device/HidPacketBuilder.h"
#include "device/ReplyPayload.h"
#include "device/SerialNumbers.h"
#include "device/ulmar_/FirmwareHardwareWord.h"

namespace {

constexpr uint8_t kHidStatusCommand = 2;
// The serial's 12 characters sit in 15 bytes: four groups of three, the first three
// groups each followed by a separator byte.
constexpr size_t kSerialSpan = 15;
constexpr size_t kSerialGroup = 4;

}  // namespace

std::vector<uint8_t> UlmarHIDGetStatusCommand::BuildRequest() {
  const bool bluetooth = Device() != nullptr && Device()->IsBluetoothConnection();
  return HidPacketBuilder(bluetooth, kHidStatusCommand).Finish();
}

void UlmarHIDGetStatusCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  // The placeholder stands until all the serial bytes have been read.
  mSerial = kUnknownSerial;
  // The fields start at index 2 when the second byte is 2, otherwise at index 1.
  const size_t offset = (reply.size() > 1 && reply[1] == 2) ? 1 : 0;
  PayloadReader reader(reply);
  reader.SetPosition(offset + 1);
  for (int32_t& word : mStatusWords) word = static_cast<int32_t>(reader.LittleEndian32());
  std::string serial;
  for (size_t i = 0; i < kSerialSpan; ++i) {
    const uint8_t byte = reader.Byte();
    // Drops bytes 3, 7 and 11 of the span, which leaves 12 characters.
    if (i % kSerialGroup != kSerialGroup - 1) serial.push_back(static_cast<char>(byte));
  }
  mSerial = serial;
  // The words and serial end at offset + 31; the byte at offset + 32 is passed over.
  reader.SetPosition(offset + 33);
  mHardwareWord = reader.LittleEndian32();
  FillFromHardwareWord(mHardwareWord, firmwareVersion);
}

void UlmarHIDGetStatusCommand::GetSerial(std::string& serial) const {
  // Before the first reply the stored serial is empty, so the placeholder is given.
  serial = mSerial.empty() ? kUnknownSerial : mSerial;
  TrimNonPrintable(serial);
}
