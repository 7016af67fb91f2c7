// Random byte vectors for keys, IVs and fillers.
#include <random>

#include "util/EncryptionUtil.h"

#if defined(BRIVEX_UTIL_CANVAS)
#include <tomcrypt.h>

#include "util/CommonError.h"
#endif

std::vector<uint8_t> EncryptionUtil::GenerateBytes(const unsigned long& count) {
  std::vector<uint8_t> bytes(count);
#if defined(BRIVEX_UTIL_CANVAS)
  // Short of bytes, the rest would silently stay zero: fail instead.
  if (count > 0 && rng_get_bytes(bytes.data(), count, nullptr) != count) {
    common_throw_error(kCommonStatusNativeLibraryCall, "rng_get_bytes failed", "");
  }
#else
  // A fresh device and engine per call: nothing is shared between threads.
  std::random_device device("/dev/urandom");
  std::mt19937 engine(device());
  std::uniform_int_distribution<int> distribution(0, 255);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(distribution(engine));
#endif
  return bytes;
}
