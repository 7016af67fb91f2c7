// Traced recursive mutexes, kernel thread ids and the thread registry.
#include "util/ThreadUtil.h"

#include <unistd.h>

#include <cstdint>
#include <utility>

#include "util/KelvoLog.h"

namespace {

bool TracingOn() {
  return !ThreadUtil::LogID.empty() && KelvoFILELog::ReportingLevel() == VERBOSE &&
         KelvoOutput2FILE::LogStream(ThreadUtil::LogID) != nullptr;
}

void Trace(const std::string& text) {
  if (TracingOn()) KelvoFILELog().Get(ThreadUtil::LogID, VERBOSE) << text;
}

std::string MutexText(const char* operation, const pthread_mutex_t* mutex) {
  return std::string("ThreadUtil::") + operation + "() lMutex[" + std::to_string(reinterpret_cast<uintptr_t>(mutex)) +
         "]";
}

}  // namespace

// Defined in this order on purpose: creating the registry's mutex consults LogID, so
// LogID must be constructed first, and only one file can promise that.
std::string ThreadUtil::LogID;
std::map<uint64_t, pthread_t*> ThreadUtil::thread_ids;
pthread_mutex_t* ThreadUtil::thread_ids_mutex = ThreadUtil::CreateMutex_();

pthread_mutex_t* ThreadUtil::CreateMutex_() {
  Trace("ThreadUtil::CreateMutex_()");
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  auto* mutex = new pthread_mutex_t;
  pthread_mutex_init(mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  Trace(MutexText("CreateMutex_", mutex));
  return mutex;
}

void ThreadUtil::CloseMutex(pthread_mutex_t* mutex) {
  Trace(MutexText("CloseMutex", mutex));
  pthread_mutex_destroy(mutex);
  delete mutex;
}

void ThreadUtil::LockMutex(pthread_mutex_t* mutex, const std::string& caller) {
  Trace(MutexText("LockMutex", mutex));
  pthread_mutex_lock(mutex);
  Trace(MutexText("LockMutex", mutex) + " LOCKED IN " + caller);
}

void ThreadUtil::UnlockMutex(pthread_mutex_t* mutex, const std::string& caller) {
  Trace(MutexText("UnlockMutex", mutex));
  pthread_mutex_unlock(mutex);
  Trace(MutexText("UnlockMutex", mutex) + " UNLOCKED IN " + caller);
}

uint32_t ThreadUtil::GetCurrentThreadID() { return static_cast<uint32_t>(::gettid()); }

bool ThreadUtil::CreateThread(pthread_t*& handle, unsigned long& id, void* (*start)(void*), void* argument) {
  ScopedMutexLock lock(thread_ids_mutex, "CreateThread");
  handle = new pthread_t;
  if (pthread_create(handle, nullptr, start, argument) != 0) {
    delete handle;
    handle = nullptr;
    return false;
  }
  // The pthread id: the one other threads can name this thread by.
  id = static_cast<unsigned long>(*handle);
  thread_ids.emplace(id, handle);
  return true;
}

void ThreadUtil::CloseThread(pthread_t* handle) {
  ScopedMutexLock lock(thread_ids_mutex, "CloseThread");
  // Forgetting the cell here keeps the registry from ever pointing at freed memory.
  std::erase_if(thread_ids, [handle](const auto& entry) { return entry.second == handle; });
  delete handle;
}

bool ThreadUtil::WaitForThreadJoin_(pthread_t* handle) { return pthread_join(*handle, nullptr) == 0; }

bool ThreadUtil::ThreadExists(unsigned long id) {
  ScopedMutexLock lock(thread_ids_mutex, "ThreadExists");
  // Entries always hold a live cell: CloseThread removes a thread's entry with it.
  return thread_ids.count(id) != 0;
}

unsigned ThreadUtil::GetThreadCount() {
  ScopedMutexLock lock(thread_ids_mutex, "GetThreadCount");
  return static_cast<unsigned>(thread_ids.size());
}

ScopedMutexLock::ScopedMutexLock(pthread_mutex_t* mutex, std::string caller)
    : mMutex(mutex), mCaller(std::move(caller)) {
  ThreadUtil::LockMutex(mMutex, mCaller);
}

ScopedMutexLock::~ScopedMutexLock() { ThreadUtil::UnlockMutex(mMutex, mCaller); }
