// The bridge's clock: which setting texts speed it up, and that a sped-up clock keeps
// its pauses and its "now" in step, so a loop that pauses and reads the time sees
// the pause it asked for.
#include <gtest/gtest.h>

#include <chrono>

#include "settings/BridgeClock.h"

using namespace std::chrono_literals;

namespace {

TEST(BridgeClockSetting, OnlyAFactorOfAtLeastOneSpeedsTheClockUp) {
  const struct {
    const char* text;
    double speed;
  } cases[] = {
      // clang-format off
      {nullptr, 1.0}, {"", 1.0},    {"fast", 1.0},  {"20x", 1.0},    {" 20", 1.0},  {"0.5", 1.0}, {"0", 1.0},
      {"-20", 1.0},   {"nan", 1.0}, {"inf", 1.0},   {"1e400", 1.0},  {"1", 1.0},    {"20", 20.0}, {"2.5", 2.5},
      {"1e2", 100.0}, {"0x14", 1.0},
      // clang-format on
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseTestClockSpeed(c.text), c.speed) << (c.text == nullptr ? "(unset)" : c.text);
  }
}

TEST(BridgeClockSetting, ABelowOneFactorHandedToTheClockRunsInRealTime) {
  EXPECT_EQ(ScaledClock(0.5).Speed(), 1.0);
  EXPECT_EQ(ScaledClock(0.5).RealLength(10ms), 10ms);
  EXPECT_EQ(ScaledClock(20).Speed(), 20.0);
}

// Rounded up: a pause never ends before the clock has passed it.
TEST(BridgeClock, APauseLastsItsLengthOverTheSpeed) {
  const ScaledClock clock(20);
  EXPECT_EQ(clock.RealLength(100ms), 5ms);
  EXPECT_EQ(clock.RealLength(10ms), 500us);
  EXPECT_EQ(clock.RealLength(std::chrono::nanoseconds(21)), std::chrono::nanoseconds(2));
  EXPECT_EQ(clock.RealLength(0ms), 0ms);
  EXPECT_EQ(ScaledClock(1).RealLength(100ms), 100ms);
}

// The bound is on the clock's own time, never on real time: a slow machine only makes
// the clock read more.
TEST(BridgeClock, APauseAdvancesNowByAtLeastThePause) {
  for (const double speed : {1.0, 20.0}) {
    const ScaledClock clock(speed);
    for (const auto pause : {0ms, 1ms, 7ms, 40ms}) {
      const auto before = clock.Now();
      clock.Pause(pause);
      EXPECT_GE(clock.Now() - before, pause) << "speed " << speed << ", pause " << pause.count() << " ms";
    }
  }
}

TEST(BridgeClock, ASpedUpClockRunsAheadOfTheSteadyClock) {
  const ScaledClock clock(20);
  // The real readings sit inside the clock's, so the real span is the shorter one.
  const auto start = clock.Now();
  const auto realStart = BridgeClockType::now();
  clock.Pause(200ms);
  const auto real = BridgeClockType::now() - realStart;
  const auto passed = clock.Now() - start;
  EXPECT_GE(passed, 200ms);
  // Twenty times the real time that passed, however long the pause took.
  EXPECT_GE(passed, real * 19);
}

TEST(BridgeClock, NowNeverGoesBack) {
  const ScaledClock clock(20);
  auto last = clock.Now();
  for (int reading = 0; reading < 1000; ++reading) {
    const auto now = clock.Now();
    ASSERT_GE(now, last);
    last = now;
  }
}

}  // namespace
