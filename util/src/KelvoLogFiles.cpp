// Registering an opened log file, and the daily name of the marker entry that switches
// verbose logging on. Which file a log name opens differs by family:
// variants/KelvoLogPlugin.cpp and variants/KelvoLogRenderer.cpp.
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "KelvoLogFile.h"
#include "util/DateUtil.h"
#include "util/KelvoLog.h"
#include "util/PathUtil.h"

namespace {

// The fixed pieces of the marker's name. The two-digit year, month and day fall
// between them, so the whole reads as a GUID (8-4-4-4-12 hexadecimal digits). Every
// program of the system must derive the name from these same pieces.
constexpr char kMarkerHead[] = "7f3a9c2e-4b1d-8e";  // then the year within the century
constexpr char kMarkerMiddle[] = "-c5";             // then the month
constexpr char kMarkerTail[] = "-d90a6b3f1e";       // then the day of the month
static_assert(sizeof kMarkerHead - 1 == 16 && sizeof kMarkerMiddle - 1 == 3 && sizeof kMarkerTail - 1 == 11);

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

void RegisterKelvoLogStream(const std::string& name, FILE* stream) {
  RegisterKelvoLogFile(name, std::make_shared<KelvoLogFile>(stream, true));
}

std::string KelvoOutput2FILE::GetLogCheckNameFor(const std::tm& localDate) {
  return kMarkerHead + TwoDigits(localDate.tm_year % 100) + kMarkerMiddle + TwoDigits(localDate.tm_mon + 1) +
         kMarkerTail + TwoDigits(localDate.tm_mday);
}

std::string KelvoOutput2FILE::GetLogCheckName() { return GetLogCheckNameFor(DateUtil::LocalDateToday()); }
