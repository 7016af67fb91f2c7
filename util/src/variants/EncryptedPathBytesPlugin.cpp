// The encrypted path envelope read from bytes (encrypted files), which only the plugin
// family and the renderer have.
#include <utility>

#include "EncryptionForms.h"
#include "PathEnvelope.h"
#include "util/EncryptionUtil.h"

bool EncryptionUtil::DecryptBytesWithDefaultKey(const std::vector<uint8_t>& input, const std::vector<uint8_t>& key,
                                                std::vector<uint8_t>& out) {
  path_envelope::RequireKeyMaterial(key, kEncryptionTexts.decryptKeyEmpty, kEncryptionTexts.decryptKeyLength);
  std::vector<uint8_t> bytes;
  if (!path_envelope::OpenEnvelope(input, key, bytes)) return false;
  out = std::move(bytes);
  return true;
}
