// The build-supplied key material of the last-user file and the user packet's outer
// layer (BRIVEX_LOCALDATA_ID_FILE_KEY, checked by the build to be Base64 of 48 bytes).
#include "StaticValues.h"

#include "util/Base64.h"

#ifndef BRIVEX_LOCALDATA_ID_FILE_KEY
#error "BRIVEX_LOCALDATA_ID_FILE_KEY must be supplied by the build"
#endif

namespace StaticValues {

const std::string Base64BrivexIDEncyptionKey = BRIVEX_LOCALDATA_ID_FILE_KEY;

std::vector<uint8_t> IDFileKeyBytes() {
  std::vector<uint8_t> bytes;
  Encoding::Base64::FromBase64(Base64BrivexIDEncyptionKey, bytes);
  return bytes;
}

}  // namespace StaticValues
