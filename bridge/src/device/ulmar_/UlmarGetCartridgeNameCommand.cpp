/*
 * Decodes the cartridge answer into a validity flag and a name.
 */
#include "device/ulmar_/UlmarGetCartridgeNameCommand.h"

#include <algorithm>
#include <cstddef>

#include "device/ReplyPayload.h"

void UlmarGetCartridgeNameCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  // Cleared first so that each early return reports no valid name; mName itself keeps its earlier
  // text.
  mValid = false;
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  if (payload.empty()) return;
  // Byte 0 says whether a cartridge is in; byte 1, when present, must be 0.
  const bool present = payload[0] != 0;
  const bool accepted = payload.size() < 2 || payload[1] == 0;
  if (!present || !accepted) return;
  mValid = true;
  // The min keeps the start inside a one-byte payload, which then gives an empty text.
  std::vector<uint8_t> text(payload.begin() + std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(payload.size())),
                            payload.end());
  mName = TakeLeadingText(text);
}
