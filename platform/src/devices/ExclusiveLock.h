// The advisory lock by which the programs keep a machine's device node to one user at
// a time (serial ports and HID nodes alike).
#pragma once

namespace platform {

enum class ExclusiveLock { kTaken, kHeldElsewhere, kFailed };

// Takes an exclusive flock on the open descriptor without waiting.
ExclusiveLock LockExclusively(int fd);

}  // namespace platform
