// The log line class and the process-wide tables of open log files.
#include "util/KelvoLog.h"

#include <sys/stat.h>

#include <map>
#include <mutex>

#include "util/DateUtil.h"
#include "util/PathUtil.h"
#include "util/ThreadUtil.h"

namespace {

// Lookups may meet a name for the first time, which inserts into the tables; this
// keeps two threads doing so at once from corrupting them. Slots, once made, stay
// where they are, so the references handed out outlive the lock.
std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}

// Writes one completed line to the name's file, whole, under the name's mutex. The
// mutex is taken directly: tracing it would log from inside the logger.
void WriteToLogFile(const std::string& name, const std::string& text) {
  FILE* stream = KelvoOutput2FILE::LogStream(name);
  pthread_mutex_t* mutex = KelvoOutput2FILE::LogMutex(name);
  if (stream == nullptr || mutex == nullptr) return;
  pthread_mutex_lock(mutex);
  // A full disk loses the line; the program goes on regardless.
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
  pthread_mutex_unlock(mutex);
}

}  // namespace

std::string KelvoOutput2FILE::mLogFolder;

FILE*& KelvoOutput2FILE::LogStream(const std::string& name) {
  static std::map<std::string, FILE*> FileStreams;
  std::lock_guard<std::mutex> lock(TableMutex());
  return FileStreams[name];
}

pthread_mutex_t*& KelvoOutput2FILE::LogMutex(const std::string& name) {
  static std::map<std::string, pthread_mutex_t*> FileMutex;
  std::lock_guard<std::mutex> lock(TableMutex());
  return FileMutex[name];
}

std::string KelvoOutput2FILE::GetLogFolder() { return mLogFolder; }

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
