// The log line class and the names' side of the table of open logs.
#include "util/KelvoLog.h"

#include <sys/stat.h>

#include <memory>
#include <mutex>

#include "KelvoLogFile.h"
#include "KelvoLogForm.h"
#include "util/DateUtil.h"
#include "util/PathUtil.h"
#include "util/ThreadUtil.h"

// A line is gathered in a KelvoLog object: Get stores the log's name and writes the prefix, the
// caller streams its text, and the destructor ends the line and passes it on whole. The functions
// taking a name go through the shared table, where an unregistered name writes nothing or yields
// null.
void WriteKelvoLogLine(const std::string& name, const std::string& text) {
  if (const std::shared_ptr<KelvoLogFile> log = FindKelvoLogFile(name)) log->Write(text);
}

FILE* KelvoOutput2FILE::LogStream(const std::string& name) {
  const std::shared_ptr<KelvoLogFile> log = FindKelvoLogFile(name);
  return log ? log->Stream() : nullptr;
}

pthread_mutex_t* KelvoOutput2FILE::LogMutex(const std::string& name) {
  const std::shared_ptr<KelvoLogFile> log = FindKelvoLogFile(name);
  return log ? log->Mutex() : nullptr;
}

// The copy is made before the lock is released.
std::string KelvoOutput2FILE::GetLogFolder() {
  KelvoLogTable& table = KelvoLogTable::Instance();
  std::lock_guard<std::mutex> lock(table.mutex);
  return table.folder;
}

// Passing false leaves stderr open when this log is closed or replaced.
void KelvoOutput2FILE::LogToStandardError(const std::string& name) {
  RegisterKelvoLogFile(name, std::make_shared<KelvoLogFile>(stderr, false));
}

// A line still holding the log afterwards finds its stream null and writes nothing.
void KelvoOutput2FILE::CloseLogFile(std::string name) { RegisterKelvoLogFile(name, nullptr); }

template <typename OutputPolicy>
int32_t& KelvoLog<OutputPolicy>::ReportingLevel() {
  static int32_t reportingLevel = ERROR;
  return reportingLevel;
}

template <typename OutputPolicy>
std::string KelvoLog<OutputPolicy>::ToString(TLogLevel level) {
  return kelvo_form::LevelText(level);
}

template <typename OutputPolicy>
std::ostringstream& KelvoLog<OutputPolicy>::Get(const std::string& name, TLogLevel level) {
  mName = name;
  mLine << " : " << ThreadUtil::GetCurrentThreadID() << " : " << DateUtil::GetTimeStampString() << " : "
        << ToString(level) << " : " << kelvo_form::TextIndent(level);
  return mLine;
}

template <typename OutputPolicy>
KelvoLog<OutputPolicy>::~KelvoLog() {
  mLine << '\n';
  mLine.flush();
  kelvo_form::WriteLine(mName, mLine.str());
}

template <typename OutputPolicy>
void KelvoLog<OutputPolicy>::InitReportingLevel(const std::string& folder) {
  const std::string marker = OutputPolicy::GetLogCheckName() + kelvo_form::MarkerSuffix();
  struct stat info;
  // Calling this again can lower the level back to ERROR.
  ReportingLevel() = PathUtil::GetFileStats(PathUtil::CombinePath(folder, marker), info) ? VERBOSE : ERROR;
}

// The members are defined in this source file, so another output policy needs its own
// instantiation here.
template class KelvoLog<KelvoOutput2FILE>;
