// The canvas build's random byte vectors, from LibTomCrypt's generator.
#include <tomcrypt.h>

#include "util/CommonError.h"
#include "util/EncryptionUtil.h"

std::vector<uint8_t> EncryptionUtil::GenerateBytes(const unsigned long& count) {
  std::vector<uint8_t> bytes(count);
  // Short of bytes, the rest would silently stay zero: fail instead.
  if (count > 0 && rng_get_bytes(bytes.data(), count, nullptr) != count) {
    common_throw_error(kCommonStatusNativeLibraryCall, "rng_get_bytes failed", "");
  }
  return bytes;
}
