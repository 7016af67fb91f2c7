// Time since the program started, and the time stamp that heads every log line.
//
// Elapsed times come from a monotonic clock, so a change of the wall clock never
// makes them jump; only the date part of a stamp reads the calendar.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

class DateUtil {
 public:
  DateUtil() {}
  ~DateUtil() {}

  // Whole milliseconds since the program started.
  static int64_t GetTickCount_();
  static int64_t GetTickSinceLaunch();
  // The same whole-millisecond count, as the request frames stamp processing times.
  static double GetMSSinceLaunch();
  // Seconds since the Unix epoch, from the wall clock.
  static int64_t GetCurrentUnixTimestamp();

  // "MM/DD/YYYY HH:MM:SS.mmm": today's local date and the time elapsed since start,
  // its hours taken modulo 24. It is not the time of day.
  static std::string GetTimeStampString();
  // The stamp for a given local date and elapsed time; GetTimeStampString's formatter.
  static std::string FormatTimeStamp(const std::tm& localDate, int64_t elapsedMilliseconds);
  // Today's local calendar date (time-of-day fields as the calendar gives them).
  static std::tm LocalDateToday();

  // Monotonic microseconds, read while static objects are initialised, before main.
  static const int64_t mFirstTick;
};
