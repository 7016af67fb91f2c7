// The log as the image renderer's older build writes it: level texts as they are, the
// chattier levels indented, every line to standard error too, and one "log<name>.txt"
// file per name in a fixed place.
#include <sys/stat.h>

#include <cstdio>

#include "KelvoLogFile.h"
#include "KelvoLogForm.h"
#include "util/KelvoLog.h"
#include "util/PathUtil.h"

const char* kelvo_form::LevelText(TLogLevel level) {
  static const char* const kLevelTexts[] = {"ERROR", "WARNING", "INFO", "DEBUG", "TRACE", "VERBOSE"};
  return kLevelTexts[level];
}

const char* kelvo_form::TextIndent(TLogLevel level) {
  // The renderer's lines indent the chattier levels instead of padding level texts.
  if (level == TRACE) return "\t";
  if (level == VERBOSE) return "\t\t";
  return "";
}

void kelvo_form::WriteLine(const std::string& name, const std::string& text) { KelvoOutput2FILE::Output(name, text); }

void KelvoOutput2FILE::Output(const std::string& name, const std::string& text) {
  // Standard error stands in for the system log; standard output carries the
  // renderer's binary records and must never see a log line.
  std::fwrite(text.data(), 1, text.size(), stderr);
  WriteKelvoLogLine(name, text);
}

bool KelvoOutput2FILE::OpenLogFile(std::string name) {
  const std::string fileName = "log" + PathUtil::SanitizePathComponent(name) + ".txt";

  std::string desktop;
  if (PathUtil::GetUserDesktopFolder(desktop) && !desktop.empty()) {
    const std::string markerFolder = PathUtil::CombinePath(desktop, GetLogCheckName());
    struct stat info;
    if (PathUtil::GetFileStats(markerFolder, info) && S_ISDIR(info.st_mode)) {
      SetKelvoLogFolder(markerFolder);
      if (FILE* stream = std::fopen(PathUtil::CombinePath(markerFolder, fileName).c_str(), kKelvoLogAppendMode)) {
        RegisterKelvoLogStream(name, stream);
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
  FILE* stream = std::fopen(path.c_str(), kKelvoLogAppendMode);
  if (stream == nullptr) return false;
  struct stat info;
  if (::fstat(fileno(stream), &info) == 0 && info.st_size > kRendererLogLimit) {
    std::fclose(stream);
    stream = std::fopen(path.c_str(), "w+e");
    if (stream == nullptr) return false;
  }
  RegisterKelvoLogStream(name, stream);
  return true;
}
