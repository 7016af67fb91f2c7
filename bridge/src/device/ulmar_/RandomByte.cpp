/*
 * Supplies single random bytes straight from EncryptionUtil, and random doubles and points from
 * one shared Mersenne Twister engine. That engine is seeded once from EncryptionUtil and used
 * under its own mutex, so the two sources stay apart.
 */
#include "device/ulmar_/RandomByte.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <random>

#include "util/EncryptionUtil.h"

namespace {

// Made once; the lock keeps two threads from drawing the same state.
struct RangeGenerator {
  std::mutex mutex;
  std::mt19937 engine;
  // The engine gets its seed here, before any caller can reach it through Generator().
  RangeGenerator() {
    const std::vector<uint8_t> seed = EncryptionUtil::GenerateBytes(sizeof(uint32_t));
    uint32_t value = 0;
    std::memcpy(&value, seed.data(), sizeof(value));
    engine.seed(value);
  }
};

// Built at the first call; the language makes that initialization thread-safe, so the mutex need
// only guard the draws.
RangeGenerator& Generator() {
  static RangeGenerator generator;
  return generator;
}

}  // namespace

uint8_t RandomByte() { return EncryptionUtil::GenerateBytes(1)[0]; }

double RandomDoubleInRange(double a, double b) {
  const double low = std::min(a, b);
  const double high = std::max(a, b);
  // Written as a negation so that NaN bounds return here too, as equal bounds do; the distribution
  // needs ordered bounds.
  if (!(low < high)) return low;
  RangeGenerator& generator = Generator();
  std::lock_guard<std::mutex> lock(generator.mutex);
  return std::uniform_real_distribution<double>(low, high)(generator.engine);
}

void RandomPointsOnLine(const _POINTDOUBLE& start, const _POINTDOUBLE& end, double low, double high, int count,
                        std::vector<_POINTDOUBLE>& out) {
  const double minX = std::min(start.x, end.x);
  const double maxX = std::max(start.x, end.x);
  // Bounds outside the segment move to its nearest end: for x from 0 to 10, bounds 20 and 30 both
  // become 10, and every point lies at x = 10.
  low = std::clamp(low, minX, maxX);
  high = std::clamp(high, minX, maxX);
  for (int i = 0; i < count; ++i) {
    _POINTDOUBLE point;
    if (start.x == end.x) {
      // No slope to follow: take the point along the segment's y range instead of
      // dividing by zero.
      point.x = start.x;
      point.y = RandomDoubleInRange(start.y, end.y);
    } else {
      point.x = RandomDoubleInRange(low, high);
      // Follows the line from its end point: from (0,0) to (10,20), x = 4 gives 20 + (4 - 10) * 20
      // / 10 = 8.
      point.y = end.y + (point.x - end.x) * (end.y - start.y) / (end.x - start.x);
    }
    out.push_back(point);
  }
}
