/*
 * Turns a scan reply into counts for KeepCounts and a flat coordinate list in FoundValues(), and
 * throws when the reply does not fit.
 */
#include "device/orvida_/OrvidaScanForEdgeFloatCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

namespace {

constexpr uint8_t kOrvidaScanForEdgeFloatOpcode = 0xE2;
constexpr int kMinimumLength = 4;

}  // namespace

void OrvidaScanForEdgeFloatCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  if (payload.empty() || reader.Byte() != kOrvidaScanForEdgeFloatOpcode || length < kMinimumLength)
    throw CommandError(kUnexpectedReplyText);
  const uint8_t scanStatus = reader.Byte();
  const uint8_t foundCount = reader.Byte();
  KeepCounts(foundCount, reader.Byte());
  // The counts are already kept when this returns early, while the list from FoundValues() is not
  // touched here.
  if (scanStatus != 0 || foundCount == 0) return;
  std::vector<double>& found = FoundValues();
  found.clear();
  // Two floats per edge: a count of 3 reads six values, x before y.
  for (int value = 0; value < 2 * foundCount; ++value) found.push_back(reader.BigEndianFloat());
}
