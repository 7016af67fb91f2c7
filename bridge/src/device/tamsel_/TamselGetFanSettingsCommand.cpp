/*
 * Turns the fan reply into a speed fraction and two time-outs in seconds. The fields are read
 * strictly in wire order through one reader, so the reads must not be reordered.
 */
#include "device/tamsel_/TamselGetFanSettingsCommand.h"

#include "device/ReplyPayload.h"
#include "device/tamsel_/TamselRequestFields.h"

namespace {

// Echo, speed and two durations of three bytes: 1 + 1 + 3 + 3.
constexpr size_t kTamselGetFanSettingsReplyLength = 8;

// Advances the reader by three bytes; 1, 30, 15 gives 3600 + 1800 + 15 = 5415 seconds.
int64_t TakeDuration(PayloadReader& reader) {
  const int64_t hours = reader.Byte();
  const int64_t minutes = reader.Byte();
  const int64_t seconds = reader.Byte();
  return hours * 3600 + minutes * 60 + seconds;
}

}  // namespace

void TamselGetFanSettingsCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  if (payload.size() < kTamselGetFanSettingsReplyLength || !EchoesOpcode(payload, 0x8A)) return;
  PayloadReader reader(payload);
  reader.Skip(1);
  // The percent byte becomes a fraction, 75 giving 0.75; a byte above 100 is not limited.
  speed = static_cast<float>(reader.Byte()) / 100.0f;
  materialAbsentSeconds = TakeDuration(reader);
  inactivitySeconds = TakeDuration(reader);
}
