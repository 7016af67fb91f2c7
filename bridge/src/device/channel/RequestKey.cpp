// Collecting the host-request key from its stored table.
#include "device/channel/RequestKey.h"

#include "settings/BridgeSecrets.h"

// An override key is returned as it is; otherwise 32 bytes are gathered by walking backwards
// through the table, which must hold at least 64.
std::vector<uint8_t> BuildRequestKey() {
  if (auto key = bridge_secrets::RequestKeyOverride()) return *key;
  const std::vector<uint8_t> table = bridge_secrets::RequestKeyTable();
  std::vector<uint8_t> key;
  key.reserve(32);
  for (int position = 63; position >= 1; position -= 2) key.push_back(table[static_cast<size_t>(position)]);
  return key;
}
