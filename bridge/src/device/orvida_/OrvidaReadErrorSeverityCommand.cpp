/*
 * Reads the severity byte behind the echoed opcode and keeps it as an enum value.
 */
#include "device/orvida_/OrvidaReadErrorSeverityCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

void OrvidaReadErrorSeverityCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  if (reader.Byte() != 0x0B) throw CommandError(kUnexpectedReplyText);
  const uint8_t severity = reader.Byte();
  // A value beyond the enum's top is not cast; the severity held before stays.
  if (severity <= NativeModel::Bridge::CRITICAL_RES) mSeverity = static_cast<NativeModel::Bridge::PBSeverity>(severity);
}
