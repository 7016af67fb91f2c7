// The process-wide table of open logs behind KelvoOutput2FILE.
//
// A log is shared: the table holds it while its name is registered, and every line
// being written holds it while it writes. Closing or re-opening a name takes the log
// out of the table and closes its stream under the log's own mutex; the mutex itself
// goes only with the last holder, so no thread ever locks a destroyed mutex or writes
// to a closed stream.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class KelvoLogFile {
 public:
  // `ownsStream`: whether closing the log closes the stream too.
  KelvoLogFile(FILE* stream, bool ownsStream);
  ~KelvoLogFile();
  KelvoLogFile(const KelvoLogFile&) = delete;
  KelvoLogFile& operator=(const KelvoLogFile&) = delete;

  // Writes and flushes one whole line; nothing once the log is closed.
  void Write(const std::string& text);
  // Flushes, closes an owned stream and lets no further line through.
  void Close();

  FILE* Stream() const;
  pthread_mutex_t* Mutex() const { return mMutex; }

 private:
  // Read without the mutex by the check whether a name has a log.
  std::atomic<FILE*> mStream;
  const bool mOwnsStream;
  pthread_mutex_t* const mMutex;
};

struct KelvoLogTable {
  // Never destroyed, so that a thread which outlives main still finds it.
  static KelvoLogTable& Instance();

  std::mutex mutex;
  std::map<std::string, std::shared_ptr<KelvoLogFile>> logs;
  std::string folder;  // the folder of the last OpenLogFile call
};

std::shared_ptr<KelvoLogFile> FindKelvoLogFile(const std::string& name);
// Makes `log` the name's log (null unregisters the name) and closes the one it
// replaces.
void RegisterKelvoLogFile(const std::string& name, std::shared_ptr<KelvoLogFile> log);
void SetKelvoLogFolder(const std::string& folder);

// The log files are opened close-on-exec ("e") so that child programs never inherit them.
inline constexpr char kKelvoLogAppendMode[] = "a+e";
// Makes `stream` the name's file with a fresh mutex. A name opened before gives up
// its earlier file, which is closed once no line is being written to it.
void RegisterKelvoLogStream(const std::string& name, FILE* stream);
// Writes one completed line to the name's log, whole, under the log's mutex.
void WriteKelvoLogLine(const std::string& name, const std::string& text);
