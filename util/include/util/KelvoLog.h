// The leveled logger: one line object per statement, written whole to the numbered
// log file of its log name.
//
//   KELVO_LOG(logId, INFO) << "::MAIN() Starting";
//
// A line is " : <thread id> : <MM/DD/YYYY HH:MM:SS.mmm> : <level text> : <text>\n".
// Lines above the reporting level, or for a name with no open log, are not even
// formatted. A program sets its reporting level before it starts other threads.
//
// Any thread may log, open, re-open or close a name at any time: each open log is
// shared by the table and by the lines being written to it, so closing or re-opening a
// name never destroys a stream or mutex a writing thread still holds (its line is then
// dropped), and the table itself is never destroyed, so a thread that outlives main
// finds it intact.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>

enum TLogLevel : int32_t {
  ERROR = 0,
  WARNING = 1,
  INFO = 2,
  DEBUG = 3,
  TRACE = 4,
  VERBOSE = 5,
};

// Where lines go: one open stdio stream and one recursive mutex per log name.
class KelvoOutput2FILE {
 public:
  // Opens the next free numbered file "<name>_NNN.log" (NNN from 000 to 999, gaps
  // filled first) in `folder`, creating the folder, and registers it under `name`.
  // False when no file could be opened; nothing is registered then. Characters of
  // the name that cannot stand in a file name are replaced in the file name only.
  // Every build but the renderer's.
  static bool OpenLogFile(std::string name, std::string folder);
  // The renderer's build instead: "log<name>.txt" in the marker folder on the desktop
  // when there is one, else in "BrivexVellumo3/LOGS" of the application-data folder,
  // where a file grown beyond kRendererLogLimit is emptied first.
  static bool OpenLogFile(std::string name);
  static constexpr long kRendererLogLimit = 0x1E00000;  // 30 MiB
  // The renderer's build only: hands the line to the system log, then writes it under
  // the name's mutex.
  static void Output(const std::string& name, const std::string& text);
  // Registers standard error as the name's log, for a program that has no folder to
  // log into; closing the name leaves standard error open.
  static void LogToStandardError(const std::string& name);
  // Flushes and closes the name's file and drops its stream and mutex.
  static void CloseLogFile(std::string name);
  // The folder of the last OpenLogFile call, also when that call failed.
  static std::string GetLogFolder();

  // Name of the entry whose presence in a folder switches verbose logging on: 36
  // characters shaped like a GUID, derived from today's local date, so it changes
  // daily and every program derives the same one on the same day.
  static std::string GetLogCheckName();
  static std::string GetLogCheckNameFor(const std::tm& localDate);

  // The stream and the mutex registered for the name, or null. They tell whether a
  // name has a log; lines are written only through KelvoLog, which keeps the log alive
  // while it writes.
  static FILE* LogStream(const std::string& name);
  static pthread_mutex_t* LogMutex(const std::string& name);
};

// One log line under construction. Get() writes the line's head and returns the
// stream for its text; the destructor writes the completed line.
template <typename OutputPolicy>
class KelvoLog {
 public:
  KelvoLog() {}
  virtual ~KelvoLog();
  KelvoLog(const KelvoLog&) = delete;
  KelvoLog& operator=(const KelvoLog&) = delete;

  std::ostringstream& Get(const std::string& name, TLogLevel level);

  // The highest level written; ERROR (only) until the program decides otherwise.
  static int32_t& ReportingLevel();
  static std::string ToString(TLogLevel level);
  // VERBOSE when the marker entry (file or folder) is in `folder`, else ERROR.
  static void InitReportingLevel(const std::string& folder);

 protected:
  std::ostringstream mLine;
  std::string mName;
};

extern template class KelvoLog<KelvoOutput2FILE>;

class KelvoFILELog : public KelvoLog<KelvoOutput2FILE> {
 public:
  ~KelvoFILELog() override {}

  // Whether a line of `level` for `name` would be written: the level test first, so
  // that a filtered statement costs one comparison.
  static bool Enabled(const std::string& name, TLogLevel level) {
    return level <= ReportingLevel() && KelvoOutput2FILE::LogStream(name) != nullptr;
  }
};

// Swallows the stream of a written log statement so that both branches of
// KELVO_LOG's conditional have type void.
struct KelvoLogVoidify {
  void operator&(std::ostream&) {}
};

// One log statement; the text after it is formatted only when the line is written.
// An expression, not an if/else, so it nests safely inside the caller's if.
#define KELVO_LOG(name, level) \
  !KelvoFILELog::Enabled((name), (level)) ? (void)0 : KelvoLogVoidify() & KelvoFILELog().Get((name), (level))
