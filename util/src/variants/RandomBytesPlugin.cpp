// Random byte vectors for keys, IVs, session requests and fillers.
#include "util/EncryptionUtil.h"

#if defined(BRIVEX_UTIL_CANVAS)
#include <tomcrypt.h>
#else
#include <sys/random.h>

#include <cerrno>
#endif

#include "util/CommonError.h"

std::vector<uint8_t> EncryptionUtil::GenerateBytes(const unsigned long& count) {
  std::vector<uint8_t> bytes(count);
#if defined(BRIVEX_UTIL_CANVAS)
  // Short of bytes, the rest would silently stay zero: fail instead.
  if (count > 0 && rng_get_bytes(bytes.data(), count, nullptr) != count) {
    common_throw_error(kCommonStatusNativeLibraryCall, "rng_get_bytes failed", "");
  }
#else
  // Straight from the kernel's generator: a seeded generator would make every byte
  // of a call follow from one 32-bit seed.
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got > 0) {
      filled += static_cast<size_t>(got);
    } else if (got < 0 && errno != EINTR) {
      common_throw_error(kCommonStatusNativeOSCall, "getrandom failed", "");
    }
  }
#endif
  return bytes;
}
