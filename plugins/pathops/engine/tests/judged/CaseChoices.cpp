// The two sources of choices and the shapes of number drawn from them.
#include "CaseChoices.h"

#include <cmath>

namespace pathops_judged {

namespace {

constexpr uint32_t kUniformSteps = 1u << 24;

}  // namespace

int CaseChoices::Integer(int low, int high) {
  return low + static_cast<int>(Below(static_cast<uint32_t>(high - low) + 1));
}

double CaseChoices::Uniform(double low, double high) {
  return low + (high - low) * (static_cast<double>(Below(kUniformSteps)) / kUniformSteps);
}

// Both bounds must be above 0, or their logarithms are not finite.
double CaseChoices::LogUniform(double low, double high) { return std::exp(Uniform(std::log(low), std::log(high))); }

bool CaseChoices::OneIn(uint32_t count) { return Below(count) == 0; }

uint32_t SeededChoices::Below(uint32_t count) {
  // The high half of the 64-bit product scales one draw into range: 2^31 with count 6 gives 3.
  return static_cast<uint32_t>((static_cast<uint64_t>(mRandom()) * count) >> 32);
}

uint32_t InputChoices::Below(uint32_t count) {
  uint64_t value = 0;
  // A count of 1 reads nothing, 257 two bytes; above 2^24 the span reaches 2^32, which 32 bits
  // would wrap to 0.
  for (uint64_t span = 1; span < count; span <<= 8) {
    value = (value << 8) | (mRead < mSize ? mData[mRead] : 0);
    if (mRead < mSize) ++mRead;
  }
  // The bytes can exceed the count: 200 with count 6 gives 2.
  return static_cast<uint32_t>(value % count);
}

}  // namespace pathops_judged
