/*
 * Decodes the two reply layouts by payload length. The version is cleared first, so a reply that
 * throws leaves it empty rather than stale.
 */
#include "device/ulmar_/UlmarCheckFirmwareCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"
#include "device/ulmar_/FirmwareHardwareWord.h"

namespace {

constexpr int kShortFormLength = 6;
constexpr int kLongFormLength = 8;

// Going through int16_t keeps the sign: 0xFFFF becomes -1, not 65535.
int32_t Signed16(uint16_t value) { return static_cast<int16_t>(value); }

}  // namespace

void UlmarCheckFirmwareCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  firmwareVersion.Clear();
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  // Only exactly six bytes select this layout, where the low firmware number comes before the high
  // one.
  if (length == kShortFormLength) {
    firmwareVersion.set_hardware_v2(Signed16(reader.BigEndian16()));
    firmwareVersion.set_firmware_lo(Signed16(reader.BigEndian16()));
    firmwareVersion.set_firmware_hi(Signed16(reader.BigEndian16()));
    return;
  }
  // Lengths below 6 and length 7 end here, before the reader touches the payload.
  if (length < kLongFormLength) throw CommandError(kUnexpectedReplyText);
  FillFromHardwareWord(reader.LittleEndian32(), firmwareVersion);
  // High comes before low here, the reverse of the short form.
  firmwareVersion.set_firmware_hi(Signed16(reader.BigEndian16()));
  firmwareVersion.set_firmware_lo(Signed16(reader.BigEndian16()));
}
