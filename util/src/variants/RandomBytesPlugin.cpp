// Random byte vectors for keys, IVs, session requests and fillers, from the kernel, in
// every build but the canvas's.
#include <sys/random.h>

#include <cerrno>

#include "util/CommonError.h"
#include "util/EncryptionUtil.h"

std::vector<uint8_t> EncryptionUtil::GenerateBytes(const unsigned long& count) {
  std::vector<uint8_t> bytes(count);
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
  return bytes;
}
