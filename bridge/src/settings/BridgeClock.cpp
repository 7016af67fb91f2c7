// The bridge's clock and its test speed-up.
#include "settings/BridgeClock.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Strict reading of a decimal factor in the "C" locale: the whole text is the number,
// which starts with a digit (no blanks, signs or names such as "inf") and is not
// hexadecimal.
double ReadNumber(const char* text) {
  if (*text < '0' || *text > '9' || std::strpbrk(text, "xX") != nullptr) return NAN;
  static const locale_t cLocale = ::newlocale(LC_NUMERIC_MASK, "C", nullptr);
  char* end = nullptr;
  const double value = ::strtod_l(text, &end, cLocale);
  if (end == text || *end != '\0') return NAN;
  return value;
}

const ScaledClock& Installed() {
  static const ScaledClock clock(ParseTestClockSpeed(std::getenv(kTestClockSpeedVariable)));
  return clock;
}

}  // namespace

double ParseTestClockSpeed(const char* text) {
  if (text == nullptr || *text == '\0') return 1.0;
  const double value = ReadNumber(text);
  // NaN fails this test too; an infinite factor would make every pause vanish.
  if (!(value >= 1.0) || !std::isfinite(value)) return 1.0;
  return value;
}

ScaledClock::ScaledClock(double speed) : mSpeed(speed >= 1.0 ? speed : 1.0), mOrigin(BridgeClockType::now()) {}

BridgeClockType::time_point ScaledClock::Now() const {
  const BridgeClockType::time_point real = BridgeClockType::now();
  if (mSpeed == 1.0) return real;
  const auto passed = std::chrono::duration<double, BridgeClockType::period>(real - mOrigin) * mSpeed;
  return mOrigin + std::chrono::duration_cast<BridgeClockType::duration>(passed);
}

std::chrono::nanoseconds ScaledClock::RealLength(std::chrono::nanoseconds duration) const {
  if (mSpeed == 1.0 || duration <= std::chrono::nanoseconds::zero()) return duration;
  // Rounded up, so that Now() has advanced by at least `duration` when a pause ends.
  const double scaled = std::ceil(static_cast<double>(duration.count()) / mSpeed);
  return std::chrono::nanoseconds(static_cast<int64_t>(scaled));
}

void ScaledClock::Pause(std::chrono::nanoseconds duration) const {
  if (duration <= std::chrono::nanoseconds::zero()) return;
  std::this_thread::sleep_for(RealLength(duration));
}

double BridgeClockSpeed() { return Installed().Speed(); }

BridgeClockType::time_point BridgeNow() { return Installed().Now(); }

void BridgePause(std::chrono::nanoseconds duration) { Installed().Pause(duration); }

std::chrono::nanoseconds BridgePauseLength(std::chrono::nanoseconds duration) {
  return Installed().RealLength(duration);
}
