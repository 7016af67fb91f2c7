// Exclusive advisory locks on device nodes.
#include "ExclusiveLock.h"

#include <sys/file.h>

#include <cerrno>

namespace platform {

ExclusiveLock LockExclusively(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return ExclusiveLock::kTaken;
  return errno == EWOULDBLOCK ? ExclusiveLock::kHeldElsewhere : ExclusiveLock::kFailed;
}

}  // namespace platform
