// The disk-step seam (see DiskSteps.h).
#include "util/DiskSteps.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "util/ProcessUtil.h"

namespace disk_steps {
namespace {

// A hook, when installed, decides each step's outcome: zero lets it proceed, anything else is the
// error reported.
Hook installed = nullptr;

}  // namespace

void SetHook(Hook hook) { installed = hook; }

int Before(const char* step, int usualError) { return installed ? installed(step, usualError, 0, nullptr) : 0; }

int Write(const char* step, int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t partial = 0;
  const int refused = installed ? installed(step, ENOSPC, size, &partial) : 0;
  if (!refused) return ProcessUtil::WriteAllToDescriptor(fd, bytes, size);
  // With size 100 and partial 30, 30 bytes are written before the refusal is returned; min stops a
  // larger partial reading past the data.
  if (const int error = ProcessUtil::WriteAllToDescriptor(fd, bytes, std::min(partial, size))) return error;
  return refused;
}

}  // namespace disk_steps
