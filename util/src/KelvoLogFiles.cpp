// Opening the numbered log files, and the daily name of the marker entry
// that switches verbose logging on.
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

// The log files are opened close-on-exec ("e") so that child programs never inherit them.
constexpr char kAppendMode[] = "a+e";

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Makes `stream` the name's file with a fresh mutex. A name opened before gives up
// its earlier file, which is closed once no line is being written to it.
void RegisterLogFile(const std::string& name, FILE* stream) {
  RegisterKelvoLogFile(name, std::make_shared<KelvoLogFile>(stream, true));
}

}  // namespace

std::string KelvoOutput2FILE::GetLogCheckNameFor(const std::tm& localDate) {
  return kMarkerHead + TwoDigits(localDate.tm_year % 100) + kMarkerMiddle + TwoDigits(localDate.tm_mon + 1) +
         kMarkerTail + TwoDigits(localDate.tm_mday);
}

std::string KelvoOutput2FILE::GetLogCheckName() { return GetLogCheckNameFor(DateUtil::LocalDateToday()); }

#if defined(BRIVEX_UTIL_RENDERER)

bool KelvoOutput2FILE::OpenLogFile(std::string name) {
  const std::string fileName = "log" + PathUtil::SanitizePathComponent(name) + ".txt";

  std::string desktop;
  if (PathUtil::GetUserDesktopFolder(desktop) && !desktop.empty()) {
    const std::string markerFolder = PathUtil::CombinePath(desktop, GetLogCheckName());
    struct stat info;
    if (PathUtil::GetFileStats(markerFolder, info) && S_ISDIR(info.st_mode)) {
      SetKelvoLogFolder(markerFolder);
      if (FILE* stream = std::fopen(PathUtil::CombinePath(markerFolder, fileName).c_str(), kAppendMode)) {
        RegisterLogFile(name, stream);
        return true;
      }
    }
  }

  std::string appData;
  // Without an application-data folder the path would be relative to wherever the
  // program was started; no log is better than a log in a stray place.
  if (!PathUtil::GetAppDataFolder(appData) || appData.empty()) return false;
  std::string folder = PathUtil::CombinePath(PathUtil::CombinePath(appData, "BrivexVellumo3"), "LOGS");
  PathUtil::CreateFolder(folder);
  SetKelvoLogFolder(folder);
  const std::string path = PathUtil::CombinePath(folder, fileName);
  FILE* stream = std::fopen(path.c_str(), kAppendMode);
  if (stream == nullptr) return false;
  struct stat info;
  if (::fstat(fileno(stream), &info) == 0 && info.st_size > kRendererLogLimit) {
    std::fclose(stream);
    stream = std::fopen(path.c_str(), "w+e");
    if (stream == nullptr) return false;
  }
  RegisterLogFile(name, stream);
  return true;
}

#else

bool KelvoOutput2FILE::OpenLogFile(std::string name, std::string folder) {
  PathUtil::CreateFolder(folder);
  const std::string safeName = PathUtil::SanitizePathComponent(name);
  std::string path;
  for (int counter = 0; counter <= 999 && path.empty(); ++counter) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%03d.log", counter);
    const std::string candidate = PathUtil::CombinePath(folder, safeName + suffix);
    if (!PathUtil::Exists(candidate)) path = candidate;
  }
  SetKelvoLogFolder(folder);
  if (path.empty()) return false;
  FILE* stream = std::fopen(path.c_str(), kAppendMode);
  if (stream == nullptr) return false;
  RegisterLogFile(name, stream);
  return true;
}

#endif
