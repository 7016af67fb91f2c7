// Which system call a thread of this process is in, as the kernel reports it: a test that
// must act only once another thread waits (in a read of a pipe, in a poll) asks this
// instead of sleeping and hoping the thread got there.
#pragma once

#include <sys/types.h>

#include <optional>

namespace testkit {

struct SystemCall {
  long number = -1;                 // SYS_read, SYS_poll, ...
  unsigned long firstArgument = 0;  // a descriptor for a read
};

// The call `thread` (a thread id of this process) is in; none while it runs in user space
// or when the kernel does not say.
std::optional<SystemCall> SystemCallOf(pid_t thread);

}  // namespace testkit
