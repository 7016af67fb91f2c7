// Recursive mutexes that can trace every lock into a log, the calling thread's kernel
// id, and a small registry of started threads.
//
// Mutexes are heap-allocated recursive pthread mutexes; a mutex's address names it in
// trace lines. Tracing is on while `LogID` names an open log and the reporting level
// is VERBOSE; the trace lines then go to that log as VERBOSE lines.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <map>
#include <string>

class ThreadUtil {
 public:
  ThreadUtil() {}
  ~ThreadUtil() {}

  // A new recursive mutex; release it with CloseMutex.
  static pthread_mutex_t* CreateMutex_();
  static void CloseMutex(pthread_mutex_t* mutex);
  // Blocking lock and unlock; `caller` names the operation in the trace lines.
  static void LockMutex(pthread_mutex_t* mutex, const std::string& caller);
  static void UnlockMutex(pthread_mutex_t* mutex, const std::string& caller);

  // The kernel's id of the calling thread, as log lines carry it.
  static uint32_t GetCurrentThreadID();

  // Starts `start(argument)` on a new thread. On success `handle` owns a new handle
  // cell (release it with CloseThread) and `id` is the id the registry knows the
  // thread by; on failure `handle` is null. True when the thread started.
  static bool CreateThread(pthread_t*& handle, unsigned long& id, void* (*start)(void*), void* argument);
  // Frees the handle cell and forgets the thread in the registry.
  static void CloseThread(pthread_t* handle);
  // Joins the thread of the cell; true when the join succeeded.
  static bool WaitForThreadJoin_(pthread_t* handle);
  static bool ThreadExists(unsigned long id);
  static unsigned GetThreadCount();

  // The log that mutex trace lines go to; empty (the start value) turns tracing off.
  static std::string LogID;

  // Registered thread ids and their handle cells, guarded by thread_ids_mutex.
  static std::map<uint64_t, pthread_t*> thread_ids;
  static pthread_mutex_t* thread_ids_mutex;
};

// Holds a ThreadUtil mutex for one scope, through LockMutex/UnlockMutex so that the
// lock and unlock are traced under the caller's name.
class ScopedMutexLock {
 public:
  ScopedMutexLock(pthread_mutex_t* mutex, std::string caller);
  ~ScopedMutexLock();
  ScopedMutexLock(const ScopedMutexLock&) = delete;
  ScopedMutexLock& operator=(const ScopedMutexLock&) = delete;

 private:
  pthread_mutex_t* mMutex;
  std::string mCaller;
};
