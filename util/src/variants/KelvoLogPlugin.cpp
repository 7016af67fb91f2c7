// The log as the plugin family, the device bridge and the canvas write it: level texts
// padded to one width, lines only to the log's file, numbered files in a folder the
// caller names.
#include <cstdio>

#include "KelvoLogFile.h"
#include "KelvoLogForm.h"
#include "util/KelvoLog.h"
#include "util/PathUtil.h"

const char* kelvo_form::LevelText(TLogLevel level) {
  static const char* const kLevelTexts[] = {"ERROR  ", "WARNING", "INFO   ", "DEBUG  ", "TRACE  ", "VERBOSE"};
  return kLevelTexts[level];
}

const char* kelvo_form::TextIndent(TLogLevel /*level*/) { return ""; }

void kelvo_form::WriteLine(const std::string& name, const std::string& text) { WriteKelvoLogLine(name, text); }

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
  FILE* stream = std::fopen(path.c_str(), kKelvoLogAppendMode);
  if (stream == nullptr) return false;
  RegisterKelvoLogStream(name, stream);
  return true;
}
