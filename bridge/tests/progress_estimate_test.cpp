// What a long job tells the host of its progress: the percentage of a count that is
// done, and the estimate of the time left from a percentage and the time it took.
#include <gtest/gtest.h>

#include <chrono>

#include "base/ProgressEstimate.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

TEST(ProgressEstimate, PercentCutToTwoDecimals) {
  EXPECT_DOUBLE_EQ(PercentOf(1, 3), 33.33);
  EXPECT_DOUBLE_EQ(PercentOf(2, 3), 66.66);
  EXPECT_EQ(PercentOf(0, 3), 0.0);
  EXPECT_EQ(PercentOf(-1, 3), 0.0);
  EXPECT_EQ(PercentOf(3, 3), 100.0);
  EXPECT_EQ(PercentOf(1, 0), 0.0) << "nothing to measure against";
}

TEST(ProgressEstimate, ExtrapolatesTheTimeLeft) {
  static Stopwatch::Clock::time_point now{};
  Stopwatch stopwatch([] { return now; });
  stopwatch.Start();
  now += 30s;
  nb::PBCommonBridge envelope;
  UpdateProgressEstimate(25, stopwatch, envelope);
  EXPECT_EQ(envelope.progress().current_percentage(), 25);
  EXPECT_EQ(envelope.progress().average_last_five_seconds(), 1);
  EXPECT_EQ(envelope.progress().elapsed_seconds(), 30);
  EXPECT_EQ(envelope.progress().estimated_seconds_left(), 90);
  EXPECT_EQ(envelope.progress().estimated_time_left_display(), "1:30");

  UpdateProgressEstimate(0, stopwatch, envelope);
  EXPECT_EQ(envelope.progress().estimated_seconds_left(), 0);
  EXPECT_EQ(envelope.progress().estimated_time_left_display(), "0:00");

  now += 570s;  // 600 s for 75 %: 8 s per percent, 200 s left
  UpdateProgressEstimate(75, stopwatch, envelope);
  EXPECT_EQ(envelope.progress().estimated_time_left_display(), "3:20");
}

}  // namespace
