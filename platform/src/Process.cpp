// Process facts from the kernel: the pid and /proc/self/exe.
#include "platform/Process.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace platform {

long CurrentProcessId() { return static_cast<long>(::getpid()); }

std::string ExecutablePath() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(length));
    // A path as long as the buffer may have been cut: try again with more room.
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform
