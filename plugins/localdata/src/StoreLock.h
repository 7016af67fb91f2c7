// The lock that keeps the sessions of one user from changing their store at the same
// time. The host may well run two sessions of one user (two windows, or a restart while
// the old process is still ending); each change of rows and files, and each recovery of
// a change cut short, runs while its session holds this lock, so that no session ever
// takes another's live transaction for one cut short by a crash.
//
// The lock is two flocks, taken in this order and held together:
//   - on the file LocalData/{id}.lock beside the user folder, outside it so that
//     deleting the user's folder cannot leave two sessions on two locks;
//   - on the user folder LocalData/{id} itself, so that removing the lock file (a
//     clean-up tool, a tree deleted and made again) cannot leave two sessions on two
//     lock files: the folder cannot be removed without the store in it.
// After each flock the locked file or folder must still be the one at its path (same
// device and inode); when it is not, the lock is taken again on what is there now, so
// that a session that opened the lock before it was removed meets the sessions that
// opened it afterwards. A symbolic link at the lock file's path is not followed.
// The kernel drops both locks with the process, so a session that crashed never blocks
// the next one. Sessions of earlier builds do not take them.
#pragma once

#include <chrono>
#include <string>

class StoreLock {
 public:
  // How long a session waits for the other session's change before it gives up: long
  // enough for any single change the host asks for, short enough that a wedged session
  // is reported instead of hanging its host.
  static constexpr std::chrono::milliseconds kOtherSessionWait{5000};

  StoreLock(std::string lockFilePath, std::string userFolderPath);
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

  // One of the two things locked: its path, and the descriptor that holds its flock.
  struct Entry {
    std::string path;
    bool isFolder = false;
    int fd = -1;
  };

 private:
  // Waits up to kOtherSessionWait in all; throws CommonError* status 2 (request
  // timeout) when the other session keeps the lock longer, status 3 when the lock
  // file or the user folder fails.
  void Acquire();
  void Release();

  Entry mLockFile;
  Entry mUserFolder;
  int mDepth = 0;
};
