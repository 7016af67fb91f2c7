// Elapsed-time readings against the start tick, and the log-line time stamp.
#include "util/DateUtil.h"

#include <chrono>
#include <cstdio>

namespace {

// Elapsed times are steady-clock readings minus one tick taken during static initialisation, so
// changes to the system clock don't move them. The log stamp joins two sources: its date is
// today's local date, but its hours to milliseconds count from that tick and aren't the time of
// day.
int64_t MonotonicMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

const int64_t DateUtil::mFirstTick = MonotonicMicroseconds();

// The division comes after the subtraction and truncates: 1,999 microseconds give 1.
int64_t DateUtil::GetTickCount_() { return (MonotonicMicroseconds() - mFirstTick) / 1000; }

int64_t DateUtil::GetTickSinceLaunch() { return GetTickCount_(); }

double DateUtil::GetMSSinceLaunch() { return static_cast<double>(GetTickCount_()); }

int64_t DateUtil::GetCurrentUnixTimestamp() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::tm DateUtil::LocalDateToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string DateUtil::FormatTimeStamp(const std::tm& localDate, int64_t elapsedMilliseconds) {
  // Whole days drop out: 90,061,007 ms is 25 hours, 1 minute, 1 second and 7 ms, printed as
  // 01:01:01.007.
  const int hours = static_cast<int>(elapsedMilliseconds / 3600000 % 24);
  const int minutes = static_cast<int>(elapsedMilliseconds / 60000 % 60);
  const int seconds = static_cast<int>(elapsedMilliseconds / 1000 % 60);
  const int milliseconds = static_cast<int>(elapsedMilliseconds % 1000);
  // Sized for the widest values the fields can hold, so nothing is ever cut.
  char text[64];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d.%03d", localDate.tm_mon + 1, localDate.tm_mday,
                localDate.tm_year + 1900, hours, minutes, seconds, milliseconds);
  return text;
}

std::string DateUtil::GetTimeStampString() { return FormatTimeStamp(LocalDateToday(), GetTickCount_()); }
