/*
 * Turns counts into a percentage and projects the time left linearly, as if the rest went at the
 * average pace so far.
 */
#include "base/ProgressEstimate.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace nb = NativeModel::Bridge;

double PercentOf(double part, double whole) {
  // Nothing to measure against: no progress rather than an infinite one.
  if (part <= 0.0 || !(whole > 0.0)) return 0.0;
  // Truncates after scaling, so 1 of 3 becomes 3333 and then 33.33, and 99.999 percent never shows
  // as 100.
  return std::trunc(part / whole * 10000.0) / 100.0;
}

void UpdateProgressEstimate(int percentage, const Stopwatch& stopwatch, nb::PBCommonBridge& envelope) {
  const int64_t elapsed = stopwatch.ElapsedSeconds();
  double perPercent = 0.0;
  int64_t left = 0;
  if (percentage != 0) {
    perPercent = static_cast<double>(elapsed) / percentage;
    // At 25 percent after 50 seconds, perPercent is 2 and 150 seconds are left, displayed as
    // "2:30".
    left = static_cast<int64_t>(std::trunc((100 - percentage) * perPercent));
    // A percentage above 100 makes the projection negative.
    if (left < 0) left = 0;
  }
  nb::PBProgress& progress = *envelope.mutable_progress();
  progress.set_current_percentage(percentage);
  progress.set_average_last_five_seconds(std::trunc(perPercent));
  progress.set_elapsed_seconds(static_cast<double>(elapsed));
  progress.set_estimated_seconds_left(static_cast<double>(left));
  const int64_t seconds = left % 60;
  progress.set_estimated_time_left_display(std::to_string(left / 60) + ":" + (seconds <= 9 ? "0" : "") +
                                           std::to_string(seconds));
}
