// The lock that keeps the sessions of one user from changing their store at the same
// time. The host may well run two sessions of one user (two windows, or a restart while
// the old process is still ending); each change of rows and files, and each recovery of
// a change cut short, runs while its session holds this lock, so that no session ever
// takes another's live transaction for one cut short by a crash.
//
// The lock is an flock on the file LocalData/{id}.lock beside the user folder, outside
// it so that deleting the user's folder cannot leave two sessions on two lock files.
// The kernel drops the lock with the process, so a session that crashed never blocks
// the next one. Sessions of earlier builds do not take it.
#pragma once

#include <chrono>
#include <string>

class StoreLock {
 public:
  // How long a session waits for the other session's change before it gives up: long
  // enough for any single change the host asks for, short enough that a wedged session
  // is reported instead of hanging its host.
  static constexpr std::chrono::milliseconds kOtherSessionWait{5000};

  explicit StoreLock(std::string lockFilePath);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  // Held while it lives. Holds nest within one session: the lock goes with the
  // outermost.
  class Held {
   public:
    explicit Held(StoreLock& lock);
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    StoreLock& mLock;
  };

 private:
  // Waits up to kOtherSessionWait; throws CommonError* status 2 (request timeout) when
  // the other session keeps the lock longer, status 3 when the lock file fails.
  void Acquire();
  void Release();

  std::string mPath;
  int mFd = -1;
  int mDepth = 0;
};
