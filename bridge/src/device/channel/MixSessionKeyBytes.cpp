// Placement of source bytes into a machine's session key while it is being derived.
#include "device/channel/MixSessionKeyBytes.h"

#include <cstddef>
#include <iterator>

namespace {

// Fixed one-to-one placement, the same for every build and device: source byte
// kSourcePositions[i] goes to key byte kKeyPositions[i]. Changing either table changes
// every derived key.
constexpr int kSourcePositions[5] = {1, 4, 6, 9, 11};
constexpr int kKeyPositions[5] = {3, 10, 17, 24, 30};
constexpr int kMinimumKeyLength = 32;
constexpr int kMinimumSourceLength = 12;

}  // namespace

void MixSessionKeyBytes(unsigned char* key, int keyLength, const unsigned char* source, int sourceLength) {
  if (keyLength < kMinimumKeyLength || sourceLength < kMinimumSourceLength) return;
  for (size_t i = 0; i < std::size(kKeyPositions); ++i) key[kKeyPositions[i]] = source[kSourcePositions[i]];
}
