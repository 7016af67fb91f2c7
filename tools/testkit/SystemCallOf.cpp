// The kernel's word on a thread's system call: /proc/self/task/<id>/syscall holds its
// number and arguments, or "running".
#include "testkit/SystemCallOf.h"

#include <fstream>
#include <string>

namespace testkit {

std::optional<SystemCall> SystemCallOf(pid_t thread) {
  std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
  SystemCall call;
  std::string first;
  if (!(file >> call.number >> first) || call.number < 0) return std::nullopt;
  try {
    call.firstArgument = std::stoul(first, nullptr, 16);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return call;
}

}  // namespace testkit
