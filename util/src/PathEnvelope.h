// The encrypted path string's envelope without its Base64 layer, for the readers of
// encrypted files (layout in EncryptionUtil.h).
#pragma once

#include <cstdint>
#include <vector>

namespace path_envelope {

// Throws CommonError status 10 with `emptyMessage` for empty key material, with
// `lengthMessage` for material that is not 48 bytes.
void RequireKeyMaterial(const std::vector<uint8_t>& key, const char* emptyMessage, const char* lengthMessage);
// The decrypted text of the envelope, trailing zero bytes dropped; false for an
// envelope that is malformed.
bool OpenEnvelope(const std::vector<uint8_t>& envelope, const std::vector<uint8_t>& key, std::vector<uint8_t>& out);

}  // namespace path_envelope
