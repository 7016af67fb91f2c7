// The log line class and the names' side of the table of open logs.
#include "util/KelvoLog.h"

#include <sys/stat.h>

#include <memory>
#include <mutex>

#include "KelvoLogFile.h"
#include "util/DateUtil.h"
#include "util/PathUtil.h"
#include "util/ThreadUtil.h"

namespace {

// Writes one completed line to the name's log, whole, under the log's mutex.
void WriteToLogFile(const std::string& name, const std::string& text) {
  if (const std::shared_ptr<KelvoLogFile> log = FindKelvoLogFile(name)) log->Write(text);
}

}  // namespace

FILE* KelvoOutput2FILE::LogStream(const std::string& name) {
  const std::shared_ptr<KelvoLogFile> log = FindKelvoLogFile(name);
  return log ? log->Stream() : nullptr;
}

pthread_mutex_t* KelvoOutput2FILE::LogMutex(const std::string& name) {
  const std::shared_ptr<KelvoLogFile> log = FindKelvoLogFile(name);
  return log ? log->Mutex() : nullptr;
}

std::string KelvoOutput2FILE::GetLogFolder() {
  KelvoLogTable& table = KelvoLogTable::Instance();
  std::lock_guard<std::mutex> lock(table.mutex);
  return table.folder;
}

void KelvoOutput2FILE::LogToStandardError(const std::string& name) {
  RegisterKelvoLogFile(name, std::make_shared<KelvoLogFile>(stderr, false));
}

void KelvoOutput2FILE::CloseLogFile(std::string name) { RegisterKelvoLogFile(name, nullptr); }

#if defined(BRIVEX_UTIL_RENDERER)
void KelvoOutput2FILE::Output(const std::string& name, const std::string& text) {
  // Standard error stands in for the system log; standard output carries the
  // renderer's binary records and must never see a log line.
  std::fwrite(text.data(), 1, text.size(), stderr);
  WriteToLogFile(name, text);
}
#endif

template <typename OutputPolicy>
int32_t& KelvoLog<OutputPolicy>::ReportingLevel() {
  static int32_t reportingLevel = ERROR;
  return reportingLevel;
}

template <typename OutputPolicy>
std::string KelvoLog<OutputPolicy>::ToString(TLogLevel level) {
#if defined(BRIVEX_UTIL_RENDERER)
  static const char* const kLevelTexts[] = {"ERROR", "WARNING", "INFO", "DEBUG", "TRACE", "VERBOSE"};
#else
  static const char* const kLevelTexts[] = {"ERROR  ", "WARNING", "INFO   ", "DEBUG  ", "TRACE  ", "VERBOSE"};
#endif
  return kLevelTexts[level];
}

template <typename OutputPolicy>
std::ostringstream& KelvoLog<OutputPolicy>::Get(const std::string& name, TLogLevel level) {
  mName = name;
  os << " : " << ThreadUtil::GetCurrentThreadID() << " : " << DateUtil::GetTimeStampString() << " : " << ToString(level)
     << " : ";
#if defined(BRIVEX_UTIL_RENDERER)
  // The renderer's lines indent the chattier levels instead of padding level texts.
  if (level == TRACE) os << '\t';
  if (level == VERBOSE) os << "\t\t";
#endif
  return os;
}

template <typename OutputPolicy>
KelvoLog<OutputPolicy>::~KelvoLog() {
  os << '\n';
  os.flush();
#if defined(BRIVEX_UTIL_RENDERER)
  OutputPolicy::Output(mName, os.str());
#else
  WriteToLogFile(mName, os.str());
#endif
}

template <typename OutputPolicy>
void KelvoLog<OutputPolicy>::InitReportingLevel(const std::string& folder) {
  std::string marker = OutputPolicy::GetLogCheckName();
#if defined(BRIVEX_UTIL_CANVAS)
  marker += ".txt";
#endif
  struct stat info;
  ReportingLevel() = PathUtil::GetFileStats(PathUtil::CombinePath(folder, marker), info) ? VERBOSE : ERROR;
}

template class KelvoLog<KelvoOutput2FILE>;
