// The open logs and their table.
#include "KelvoLogFile.h"

#include <utility>

#include "util/ThreadUtil.h"

KelvoLogFile::KelvoLogFile(FILE* stream, bool ownsStream)
    : mStream(stream), mOwnsStream(ownsStream), mMutex(ThreadUtil::CreateMutex_()) {}

KelvoLogFile::~KelvoLogFile() {
  Close();
  ThreadUtil::CloseMutex(mMutex);
}

void KelvoLogFile::Write(const std::string& text) {
  // The mutex is taken directly: tracing it would log from inside the logger.
  pthread_mutex_lock(mMutex);
  if (FILE* stream = mStream.load()) {
    // A full disk loses the line; the program goes on regardless.
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
  }
  pthread_mutex_unlock(mMutex);
}

void KelvoLogFile::Close() {
  pthread_mutex_lock(mMutex);
  if (FILE* stream = mStream.exchange(nullptr)) {
    std::fflush(stream);
    if (mOwnsStream) std::fclose(stream);
  }
  pthread_mutex_unlock(mMutex);
}

FILE* KelvoLogFile::Stream() const { return mStream.load(); }

KelvoLogTable& KelvoLogTable::Instance() {
  // Never destroyed: a detached thread may still log while the process ends.
  static KelvoLogTable* const table = new KelvoLogTable;
  return *table;
}

std::shared_ptr<KelvoLogFile> FindKelvoLogFile(const std::string& name) {
  KelvoLogTable& table = KelvoLogTable::Instance();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto found = table.logs.find(name);
  return found == table.logs.end() ? nullptr : found->second;
}

void RegisterKelvoLogFile(const std::string& name, std::shared_ptr<KelvoLogFile> log) {
  KelvoLogTable& table = KelvoLogTable::Instance();
  std::shared_ptr<KelvoLogFile> earlier;
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    auto& slot = table.logs[name];
    earlier = std::exchange(slot, std::move(log));
    if (!slot) table.logs.erase(name);
  }
  // Closed outside the table's lock: its mutex may be held by a line being written,
  // and destroying it traces through the logger.
  if (earlier) earlier->Close();
}

void SetKelvoLogFolder(const std::string& folder) {
  KelvoLogTable& table = KelvoLogTable::Instance();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.folder = folder;
}
